#pragma once
// ClipSynthesizer: turns recipes into clips without holding up a scene's start. On a worker
// thread where there are threads; without threads (the browser build), a slice at a time on
// the caller's thread, between frames, in Poll. Finished clips are handed over on the caller's
// thread by Poll, in the order they were asked for. When not asked to work in the background
// (headless runs and tests, which must be the same every time), each clip is made and handed
// over inside Add.

#include "engine/Result.hpp"
#include "engine/audio/PcmClip.hpp"
#include "engine/audio/SynthRecipe.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class ClipSynthesizer {
  public:
    using Done = std::function<void(Result<PcmClip>)>;
    enum class Mode {
        AtOnce, // inside Add
        Worker, // on a worker thread (where there is none: Slices)
        Slices, // in Poll, on the caller's thread, for about sliceBudget a call
    };

    explicit ClipSynthesizer(bool background); // Worker, or AtOnce
    explicit ClipSynthesizer(Mode mode);
    ~ClipSynthesizer(); // waits for the clip being made; the rest are dropped
    ClipSynthesizer(const ClipSynthesizer&) = delete;
    ClipSynthesizer& operator=(const ClipSynthesizer&) = delete;

    // What makes one clip; run on the worker thread, so it must touch nothing shared.
    using Make = std::function<Result<PcmClip>()>;
    // Makes one clip a part at a time: each call does a little and answers the clip once it is
    // made. Also run on the worker thread.
    using Slice = std::function<std::optional<Result<PcmClip>>()>;

    void Add(SynthRecipe recipe, Done done);
    void Add(MusicRecipe recipe, Done done);
    void Add(Make make, Done done);
    void AddSliced(Slice slice, Done done);
    // Hands over every clip finished so far (in order: a later one waits for an earlier one).
    // Slices: first makes more, for about sliceBudget (at least one slice).
    void Poll();
    // Blocks until every clip asked for is made and handed over.
    void Finish();
    bool background() const;
    Mode mode() const { return mode_; }
    bool idle() const; // nothing waiting to be handed over

    // Slices: how long one Poll may work (a fraction of a frame).
    std::chrono::steady_clock::duration sliceBudget = std::chrono::milliseconds(2);

  private:
    struct Job {
        Slice slice;
        Done done;
    };
    struct Worker;
    Mode mode_;
    std::deque<Job> slices_;         // Slices: in order, the front one being made
    std::unique_ptr<Worker> worker_; // Worker
};
