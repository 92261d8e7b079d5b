#pragma once
// Timed routines as C++20 coroutines. A routine is owned by a node, runs its first step
// inside the call that starts it, is resumed at most once per frame, and ends when its
// node is deactivated. Write routines as member functions or free functions that take
// their parameters by value, never as capturing lambdas (the closure dies first).

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class Node;
struct RoutineState;

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineState* state = nullptr;              // the root routine this frame runs under
        std::coroutine_handle<> continuation;       // the routine awaiting this one, if any
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return bool(handle_); }
    Handle handle() const { return handle_; }

    // co_await on a routine runs it as a child: the parent goes on when the child ends. The
    // hand-over between them goes through the state's trampoline (RoutineState::Resume), not
    // through a returned handle: that would need tail calls, which not every WebAssembly
    // engine has.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle parent) noexcept;
    void await_resume() noexcept {}

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, Until };

// One started routine; shared between the scheduler, its node and its handle.
struct RoutineState {
    Routine root;
    std::coroutine_handle<> leaf; // the innermost suspended coroutine
    std::coroutine_handle<> next; // the coroutine to run next in this step (child or parent)
    WaitKind wait = WaitKind::None;
    double remaining = 0;
    std::unique_ptr<std::function<bool()>> until;
    Node* owner = nullptr;
    uint64_t lastFrame = 0;
    bool running = false;
    bool finished = false; // ran to its end, or was stopped

    void Resume(uint64_t frame);
    void Stop(); // ends the routine; safe from inside itself (it ends after the current step)
};

// A handle that can stop one routine; move-only.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state_(std::move(s)) {}
    RoutineHandle(RoutineHandle&&) noexcept = default;
    RoutineHandle& operator=(RoutineHandle&&) noexcept = default;
    RoutineHandle(const RoutineHandle&) = delete;
    RoutineHandle& operator=(const RoutineHandle&) = delete;

    bool IsRunning() const;
    void Stop();

  private:
    std::weak_ptr<RoutineState> state_;
};

// Awaitables.
struct WaitSeconds {
    double seconds; // game time: stands still while the time scale is 0
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
// Tested at once, then once per frame. GCC 12 can destroy a co_await operand twice, which
// is harmless only for objects with trivial destructors: so the predicate may capture only
// pointers and plain values (checked here), and the awaiter holds it through a pointer,
// freed exactly once.
struct WaitUntil {
    template <typename F>
    requires std::is_invocable_r_v<bool, F&>
    WaitUntil(F f) : predicate(new std::function<bool()>(std::move(f))) {
        static_assert(std::is_trivially_destructible_v<F>,
                      "WaitUntil predicates capture only pointers and plain values");
    }
    std::function<bool()>* predicate;

    bool await_ready() {
        if ((*predicate)()) {
            Release();
            return true;
        }
        return false;
    }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}

  private:
    void Release() {
        delete predicate;
        predicate = nullptr;
    }
};
