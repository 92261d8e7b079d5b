/*
 * Passes each log line to the registered observers and then prints it to stderr. The enabled flag
 * is consulted only after the observers have run, so they also get lines that are not printed.
 * LogCapture is such an observer: it registers on construction, stores copies of the lines and
 * unregisters on destruction.
 */
#include "engine/Log.hpp"

#include <cstdio>
#include <map>
#include <string>

namespace {
bool enabled = true;
int nextId = 1;
// Built on first use, so static objects elsewhere can register during startup.
std::map<int, Log::Observer>& Observers() {
    static std::map<int, Log::Observer> observers;
    return observers;
}
} // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    }
    return "info";
}

namespace Log {
void Write(LogLevel level, std::string_view text) {
    // Copy so an observer may add or remove observers.
    auto observers = Observers();
    // Runs in id order, which is registration order. An observer removed during this loop still
    // gets the current line.
    for (auto& [id, observer] : observers) observer(level, text);
    // The switch silences information only: a failure the player may lose progress to is
    // always told.
    if (enabled || level != LogLevel::Info)
        std::fprintf(stderr, "[%s] %.*s\n", LogLevelName(level), int(text.size()), text.data());
}
void Info(std::string_view text) { Write(LogLevel::Info, text); }
void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Error(std::string_view text) { Write(LogLevel::Error, text); }
void SetEnabled(bool on) { enabled = on; }
bool Enabled() { return enabled; }
int AddObserver(Observer observer) {
    int id = nextId++;
    Observers()[id] = std::move(observer);
    return id;
}
void RemoveObserver(int id) { Observers().erase(id); }
} // namespace Log

LogCapture::LogCapture()
    : id_(Log::AddObserver([this](LogLevel level, std::string_view text) {
          lines_.push_back({level, std::string(text)});
      })) {}
LogCapture::~LogCapture() { Log::RemoveObserver(id_); }
bool LogCapture::Contains(std::string_view text) const {
    for (auto& line : lines_)
        if (line.text.find(text) != std::string::npos) return true;
    return false;
}
