#pragma once
// Developer log: three levels, one global switch, and observers that see every line.

#include <functional>
#include <string_view>

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level); // "info", "warning", "error"

namespace Log {
void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

// The switch only silences printing of information lines (warnings and errors always reach
// stderr); observers (trace, tests) see every line.
void SetEnabled(bool enabled);
bool Enabled();

using Observer = std::function<void(LogLevel, std::string_view)>;
int AddObserver(Observer observer); // returns an id for RemoveObserver
void RemoveObserver(int id);
} // namespace Log

// Collects log lines while alive; for tests.
#include <string>
#include <vector>
class LogCapture {
  public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    void Clear() { lines_.clear(); }

  private:
    std::vector<Line> lines_;
    int id_;
};
