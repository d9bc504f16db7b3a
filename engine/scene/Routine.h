// Routines: timed behaviour written as C++20 coroutines.
//
// A component starts a routine with Component::startRoutine(someRoutine()). The first step runs at
// once, inside that call, up to the first wait. Waits are stored as data in the promise:
//   co_await nextFrame();   resumes in the next frame
//   co_await seconds(s);    resumes in the first frame at which s seconds of scaled game time have
//                           passed since the wait began (time scale 0 freezes it)
// Every wait lasts at least until the next frame. Routines are resumed once per frame, after the
// per-frame calls and before the after-all calls, in the order in which they began to wait.
// A routine belongs to the component that started it: it ends when that component's object is
// destroyed or deactivated, and when the screen changes. Disabling the component does not end it.
// An exception escaping a routine is caught, written to the debug log, and ends the routine.
#pragma once

#include <exception>
#include <utility>

#include "engine/scene/Coro.h"

namespace eng {

// What a suspended routine waits for.
struct Wait {
    // True: the next frame; false: `seconds` of scaled game time.
    bool nextFrame = true;
    double seconds = 0;
};

// Awaitable for "wait one frame".
struct NextFrameAwait {
    Wait wait;
};
// Awaitable for "wait N seconds of scaled game time".
struct SecondsAwait {
    Wait wait;
};

// co_await nextFrame(): resume in the next frame.
inline NextFrameAwait nextFrame() { return {{true, 0}}; }
// co_await seconds(s): resume once s seconds of scaled game time have passed.
inline SecondsAwait seconds(double s) { return {{false, s}}; }

// A move-only owner of one coroutine; the engine's scheduler takes it over when it is started.
class Routine {
public:
    struct promise_type {
        Wait wait;
        bool failed = false;
        std::exception_ptr error;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {
            failed = true;
            error = std::current_exception();
        }

        struct Awaiter {
            promise_type* promise;
            Wait wait;
            bool await_ready() const noexcept { return false; }
            void await_suspend(coro::coroutine_handle<promise_type>) noexcept { promise->wait = wait; }
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrameAwait a) noexcept { return {this, a.wait}; }
        Awaiter await_transform(SecondsAwait a) noexcept { return {this, a.wait}; }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // Gives up ownership of the coroutine (to the scheduler).
    Handle release() { return std::exchange(handle_, {}); }
    // Destroys the coroutine frame, if any.
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

private:
    Handle handle_;
};

}  // namespace eng
