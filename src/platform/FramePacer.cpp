#include "platform/FramePacer.hpp"

#include <algorithm>
#include <thread>

bool FramePacer::SteadyAtPeriod() const {
    std::array<Clock::duration, kProbeFrames - 1> gaps;
    for (int i = 1; i < kProbeFrames; ++i)
        gaps[size_t(i - 1)] = probe_[size_t(i)] - probe_[size_t(i - 1)];
    std::sort(gaps.begin(), gaps.end());
    const Clock::duration median = gaps[gaps.size() / 2];
    // A display's refresh is within a fraction of a percent of its rate; a loose timer is not.
    if (median < period_ * 98 / 100 || median > period_ * 102 / 100) return false;
    // Nine in ten within a millisecond of the period.
    const auto ms = std::chrono::milliseconds(1);
    long steady = std::count_if(gaps.begin(), gaps.end(), [&](Clock::duration g) {
        return g > period_ - ms && g < period_ + ms;
    });
    return steady * 10 >= long(gaps.size()) * 9;
}

std::optional<FramePacer::Clock::time_point> FramePacer::FrameEnded(Clock::time_point now,
                                                                    Clock::duration period) {
    if (period <= Clock::duration::zero()) return std::nullopt;
    if (period != period_) { // a new rate: look again
        period_ = period;
        probed_ = 0;
        decided_ = vsync_ = false;
    }
    if (!decided_) {
        probe_[size_t(probed_++)] = now;
        if (probed_ < kProbeFrames) return std::nullopt;
        decided_ = true;
        vsync_ = SteadyAtPeriod();
        next_ = now;
    }
    if (vsync_) return std::nullopt;
    next_ += period;
    if (now > next_ + period) { // more than a frame behind: start over from here
        next_ = now;
        ++resyncs_;
        return std::nullopt;
    }
    return next_;
}

void FramePacer::WaitUntil(Clock::time_point when) {
    constexpr auto kSpin = std::chrono::microseconds(200);
    if (Clock::now() + kSpin < when) std::this_thread::sleep_until(when - kSpin);
    while (Clock::now() < when)
        std::this_thread::yield();
}
