#include "engine/Routine.hpp"

#include "engine/Log.hpp"

#include <exception>
#include <string>

void Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (!p.state) return;
    if (p.continuation && !p.state->finished)
        p.state->next = p.continuation;
    else if (!p.continuation)
        p.state->finished = true;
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

void Routine::await_suspend(Handle parent) noexcept {
    auto& p = handle_.promise();
    p.state = parent.promise().state;
    p.continuation = parent;
    if (p.state) p.state->next = handle_; // the child's first step runs now, from Resume
}

void RoutineState::Resume(uint64_t frame) {
    if (finished || !leaf) return;
    lastFrame = frame;
    wait = WaitKind::None;
    until = nullptr;
    running = true;
    auto h = leaf;
    leaf = {};
    // Each coroutine returns here when it suspends; one that hands over to a child, or a child
    // that ends and hands back to its parent, names the next in `next`. The stack stays flat.
    while (h) {
        next = {};
        h.resume();
        h = std::exchange(next, {});
    }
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
