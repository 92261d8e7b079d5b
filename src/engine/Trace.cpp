/*
 * Turns each Write into one JSON line and sends it to the open file, to an in-memory list, or to
 * both. SetFrame stores the number that later lines begin with. The first successful Open also
 * hooks the log, so log lines come in through Write; the hook stays registered after Close and has
 * no effect while neither target is active.
 */
#include "engine/Trace.hpp"

#include "engine/Log.hpp"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

namespace {
std::unique_ptr<std::ofstream> file;
uint64_t frame = 0;
int logObserver = 0;
bool capturing = false;
bool writeFailed = false;
std::vector<std::string> captured;

std::string Number(double n) {
    // Whole values below 1e15 keep all their digits: 1234567 stays 1234567, where %.6g would give
    // 1.23457e+06. The limit also keeps the cast to long long in range.
    if (std::isfinite(n) && n == std::floor(n) && std::fabs(n) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", (long long)n);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", n);
    return buf;
}
} // namespace

namespace Trace {
std::string JsonEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    // Unsigned, so that UTF-8 bytes from 0x80 up are not negative and do not pass the test for
    // control characters below.
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

bool Open(const std::string& path) {
    auto f = std::make_unique<std::ofstream>(path, std::ios::trunc);
    if (!*f) return false;
    // The old file is replaced only once the new one has opened, so a failed Open leaves a running
    // trace as it was.
    file = std::move(f);
    writeFailed = false;
    if (!logObserver)
        logObserver = Log::AddObserver([](LogLevel level, std::string_view text) {
            Write({{"log", LogLevelName(level)}, {"text", text}});
        });
    return true;
}

void Close() {
    if (file && !writeFailed && !file->flush())
        std::fprintf(stderr, "bitcave: the trace file could not be written completely\n");
    file.reset();
}

bool Active() { return file || capturing; }
void SetFrame(uint64_t f) { frame = f; }

void Write(std::initializer_list<std::pair<std::string_view, Value>> fields) {
    if (!Active()) return;
    std::string line = "{\"frame\":" + Number(double(frame));
    for (auto& [key, value] : fields) {
        line += ",\"";
        line += JsonEscape(key);
        line += "\":";
        switch (value.kind) {
        case Value::Kind::Text: line += "\"" + JsonEscape(value.text) + "\""; break;
        case Value::Kind::Number: line += Number(value.number); break;
        case Value::Kind::Bool: line += value.number != 0 ? "true" : "false"; break;
        }
    }
    line += "}";
    if (file && !writeFailed) {
        *file << line << '\n';
#ifdef __EMSCRIPTEN__
        file->flush(); // the page reads it while the game runs, and main never returns there
#endif
        if (!*file) {
            writeFailed = true; // set first: the error line comes back here through the log
            Log::Error("trace: cannot write the trace file (disk full?); tracing stops");
        }
    }
    if (capturing) captured.push_back(line);
}

void CaptureStart() {
    capturing = true;
    captured.clear();
}
// Leaves the list empty while capturing goes on.
std::vector<std::string> CaptureTake() { return std::exchange(captured, {}); }
void CaptureStop() {
    capturing = false;
    captured.clear();
}
} // namespace Trace
