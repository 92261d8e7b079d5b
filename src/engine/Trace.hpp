#pragma once
// Run trace: one JSON object per line, each with the frame number, for the headless
// checks (round events, state changes, sounds, log lines). A no-op until opened.

#include "engine/Result.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Trace {
// Also starts tracing every log line. The file is written with FileWrite's care: under a
// temporary name, renamed into place by Close.
Result<void> Open(const std::string& path);
// Every line written and the file in place, or the first write error (the run must fail).
Result<void> Close();
bool Active();
void SetFrame(uint64_t frame);

// A field value: text is quoted and escaped, numbers and booleans are written bare.
struct Value {
    enum class Kind { Text, Number, Bool } kind;
    std::string text;
    double number = 0;
    Value(const char* t) : kind(Kind::Text), text(t) {}
    Value(std::string t) : kind(Kind::Text), text(std::move(t)) {}
    Value(std::string_view t) : kind(Kind::Text), text(t) {}
    Value(double n) : kind(Kind::Number), number(n) {}
    Value(float n) : kind(Kind::Number), number(n) {}
    Value(int n) : kind(Kind::Number), number(n) {}
    Value(int64_t n) : kind(Kind::Number), number(double(n)) {}
    Value(bool b) : kind(Kind::Bool), number(b ? 1 : 0) {}
};
// {"frame":F,"key1":v1,...}
void Write(std::initializer_list<std::pair<std::string_view, Value>> fields);

// For tests: every line written since the last call, also when no file is open.
void CaptureStart();
std::vector<std::string> CaptureTake();
void CaptureStop();

std::string JsonEscape(std::string_view text);
} // namespace Trace
