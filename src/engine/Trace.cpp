#include "engine/Trace.hpp"

#include "engine/FileWrite.hpp"
#include "engine/Log.hpp"

#include <cmath>
#include <cstdio>
#include <optional>

#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
// Written under a temporary name and renamed into place at Close; a killed run leaves what it
// traced under that name. The page reads the file while the game runs (and main never returns
// there), so the browser build writes each line straight into it.
std::optional<NewFile> file;
#ifdef __EMSCRIPTEN__
int directFd = -1;
#endif
std::string pending; // lines not yet handed to the file
std::string failure; // the first write error; tracing stops there
#ifndef __EMSCRIPTEN__
constexpr size_t kFlushAt = 64 * 1024;
#endif
uint64_t frame = 0;
int logObserver = 0;
bool capturing = false;
std::vector<std::string> captured;

bool FileOpen() {
#ifdef __EMSCRIPTEN__
    if (directFd >= 0) return true;
#endif
    return file.has_value();
}

void Flush() {
    if (pending.empty() || !failure.empty()) return;
    Result<void> r;
#ifdef __EMSCRIPTEN__
    if (directFd >= 0) {
        size_t done = 0;
        while (done < pending.size()) {
            const ssize_t n = ::write(directFd, pending.data() + done, pending.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                r = MakeError(std::string("cannot write the trace: ") + std::strerror(errno));
                break;
            }
            done += size_t(n);
        }
    }
#endif
    if (file) r = file->Write(pending);
    pending.clear();
    if (!r) {
        failure = r.error(); // set first: the error line comes back here through the log
        Log::Error("trace: " + failure + "; tracing stops");
    }
}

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

Result<void> Open(const std::string& path) {
    (void)Close(); // a second Open starts afresh
    failure.clear();
#ifdef __EMSCRIPTEN__
    directFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (directFd < 0) return MakeError(path + ": " + std::strerror(errno));
#else
    auto made = NewFile::Create(path);
    if (!made) return MakeError(made.error());
    file.emplace(std::move(*made));
#endif
    if (!logObserver)
        logObserver = Log::AddObserver([](LogLevel level, std::string_view text) {
            Write({{"log", LogLevelName(level)}, {"text", text}});
        });
    return {};
}

Result<void> Close() {
    if (!FileOpen()) return {};
    Flush();
    Result<void> r = failure.empty() ? Result<void>() : MakeError(failure);
#ifdef __EMSCRIPTEN__
    if (directFd >= 0 && ::close(directFd) != 0 && r) r = MakeError(std::strerror(errno));
    directFd = -1;
#endif
    if (file) {
        if (r) r = file->Commit();
        file.reset(); // an unfinished file is removed
    }
    return r;
}

bool Active() {
    return FileOpen() || capturing;
}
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
    if (FileOpen() && failure.empty()) {
        pending += line;
        pending += '\n';
#ifdef __EMSCRIPTEN__
        Flush(); // the page reads it while the game runs
#else
        if (pending.size() >= kFlushAt) Flush();
#endif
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
