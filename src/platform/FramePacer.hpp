#pragma once
// FramePacer: the desktop loop's cadence. Frame n is due at start + n * period, so one late
// frame does not push every later one back (sleeping "a period from now" drifts and jitters);
// after a stall of more than a frame the cadence starts again from now instead of racing to
// catch up. The first frames run unpaced to see whether the display's vsync already holds
// them to the period, steadily; if it does the pacer steps aside, otherwise it paces and the
// caller should switch vsync off so the two clocks do not fight.

#include <array>
#include <chrono>
#include <optional>

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kProbeFrames = 30;

    // Called as a frame ends at now; returns when the next should begin, or nothing to begin it
    // at once (vsync paces it, it is already late, or the probe is still looking).
    std::optional<Clock::time_point> FrameEnded(Clock::time_point now, Clock::duration period);

    bool decided() const { return decided_; }
    bool vsyncPaces() const { return decided_ && vsync_; }
    int resyncs() const { return resyncs_; } // stalls after which the cadence began again

    // Sleeps until the time: the system's sleep for all but the last fraction of a millisecond
    // (it tends to wake a little late), then yields.
    static void WaitUntil(Clock::time_point when);

  private:
    bool SteadyAtPeriod() const;

    Clock::duration period_{};
    Clock::time_point next_{};
    std::array<Clock::time_point, kProbeFrames> probe_{};
    int probed_ = 0;
    bool decided_ = false, vsync_ = false;
    int resyncs_ = 0;
};
