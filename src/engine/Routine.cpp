#include "engine/Routine.hpp"

#include "engine/Log.hpp"

#include <exception>
#include <string>

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.continuation && p.state && !p.state->finished) return p.continuation;
    if (p.state && !p.continuation) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown error";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("routine failed: " + what);
    if (state) state->finished = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    auto& p = handle_.promise();
    p.state = parent.promise().state;
    p.continuation = parent;
    return handle_; // run the child's first step now
}

void RoutineState::Resume(uint64_t frame) {
    if (finished || !leaf) return;
    lastFrame = frame;
    wait = WaitKind::None;
    until = nullptr;
    running = true;
    auto h = leaf;
    leaf = {};
    h.resume();
    running = false;
    if (finished) root = Routine(); // destroys the whole chain of frames
}

void RoutineState::Stop() {
    if (finished) return;
    finished = true;
    if (!running) root = Routine();
    // When running, Resume destroys the frames once the current step suspends.
}

bool RoutineHandle::IsRunning() const {
    auto s = state_.lock();
    return s && !s->finished;
}

void RoutineHandle::Stop() {
    if (auto s = state_.lock()) s->Stop();
}

namespace {
void Park(Routine::Handle h, WaitKind kind, double remaining) {
    RoutineState* s = h.promise().state;
    s->leaf = h;
    s->wait = kind;
    s->remaining = remaining;
}
} // namespace

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    Park(h, WaitKind::Seconds, seconds);
}
void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    Park(h, WaitKind::RealSeconds, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const noexcept { Park(h, WaitKind::NextFrame, 0); }
void WaitUntil::await_suspend(Routine::Handle h) {
    Park(h, WaitKind::Until, 0);
    h.promise().state->until.reset(predicate); // freed by the state, once
    predicate = nullptr;
}
