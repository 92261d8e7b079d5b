#pragma once
// ClipSynthesizer: turns recipes into clips on a worker thread where there are threads, so a
// scene's start does not wait for the music; finished clips are handed over on the caller's
// thread by Poll, in the order they were asked for. Without threads (the browser build), or
// when not asked to work in the background (headless runs and tests, which must be the same
// every time), each clip is made and handed over inside Add.

#include "engine/Result.hpp"
#include "engine/audio/PcmClip.hpp"
#include "engine/audio/SynthRecipe.hpp"

#include <functional>
#include <memory>
#include <variant>

class ClipSynthesizer {
  public:
    using Done = std::function<void(Result<PcmClip>)>;

    explicit ClipSynthesizer(bool background);
    ~ClipSynthesizer(); // waits for the clip being made; the rest are dropped
    ClipSynthesizer(const ClipSynthesizer&) = delete;
    ClipSynthesizer& operator=(const ClipSynthesizer&) = delete;

    // What makes one clip; run on the worker thread, so it must touch nothing shared.
    using Make = std::function<Result<PcmClip>()>;

    void Add(SynthRecipe recipe, Done done);
    void Add(MusicRecipe recipe, Done done);
    void Add(Make make, Done done);
    // Hands over every clip finished so far (in order: a later one waits for an earlier one).
    void Poll();
    // Blocks until every clip asked for is made and handed over.
    void Finish();
    bool background() const;
    bool idle() const; // nothing waiting to be handed over

  private:
    using Recipe = Make;
    struct Worker;
    std::unique_ptr<Worker> worker_; // null: everything at once
};
