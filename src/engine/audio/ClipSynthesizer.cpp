/*
 * Runs jobs, each a slice function paired with a completion callback, in one of three ways: inside
 * the call, on one worker thread, or piecemeal in Poll. The Add overloads narrow down to
 * AddSliced, which picks the route by mode_. In the worker's queue the mutex guards jobs,
 * nextToMake and stopping, while callbacks run with it released, on the thread that calls Poll or
 * Finish.
 */
#include "engine/audio/ClipSynthesizer.hpp"

#include "engine/audio/Synth.hpp"

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BITCAVE_NO_THREADS 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {
// An error is an answer too and ends the loop; only an empty optional means "call again".
Result<PcmClip> RunToEnd(const ClipSynthesizer::Slice& slice) {
    for (;;)
        if (auto made = slice()) return std::move(*made);
}

ClipSynthesizer::Mode Available(ClipSynthesizer::Mode mode) {
#ifdef BITCAVE_NO_THREADS
    if (mode == ClipSynthesizer::Mode::Worker) return ClipSynthesizer::Mode::Slices;
#endif
    return mode;
}
} // namespace

#ifdef BITCAVE_NO_THREADS
// Lets the shared code compile without threads; Available turns Mode::Worker into Slices here, so
// no job is ever put in it.
struct ClipSynthesizer::Worker {
    void Add(Job) {}
    bool Poll() { return false; }
    void Finish() {}
    bool idle() const { return true; }
};
#else
struct ClipSynthesizer::Worker {
    struct Made {
        Job job;
        std::optional<Result<PcmClip>> made;
    };
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<Made> jobs; // in order; the worker fills made front to back
    // Jobs before this index are made and wait for Poll; the one at it is being made or comes
    // next.
    size_t nextToMake = 0;
    bool stopping = false;
    // Declared last: Run starts at once and needs the mutex, the condition and the queue already
    // constructed.
    std::thread thread;

    Worker() : thread([this] { Run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        thread.join();
    }
    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return stopping || nextToMake < jobs.size(); });
            if (stopping) return;
            Slice slice = jobs[nextToMake].job.slice; // a copy: the queue may grow meanwhile
            lock.unlock();
            Result<PcmClip> clip = RunToEnd(slice);
            lock.lock();
            // Poll may have popped made jobs while the lock was off, but it lowered nextToMake by
            // as many, so the index still means this job.
            jobs[nextToMake++].made = std::move(clip);
            changed.notify_all();
        }
    }
    void Add(Job job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back({std::move(job), std::nullopt});
        }
        changed.notify_all();
    }
    // Hands over the front clip if it is made; false when there was none.
    bool Poll() {
        Made done;
        {
            std::lock_guard lock(mutex);
            if (jobs.empty() || !jobs.front().made) return false;
            done = std::move(jobs.front());
            jobs.pop_front();
            --nextToMake;
        }
        done.job.done(std::move(*done.made)); // outside the lock: it may add more
        return true;
    }
    void Finish() {
        for (;;) {
            {
                std::unique_lock lock(mutex);
                if (jobs.empty()) return;
                // The test reads jobs.front(), so no other thread may call Poll during this wait
                // and empty the queue.
                changed.wait(lock, [&] { return jobs.front().made.has_value(); });
            }
            while (Poll()) {
            }
        }
    }
    bool idle() const {
        std::lock_guard lock(mutex);
        return jobs.empty();
    }
};
#endif

ClipSynthesizer::ClipSynthesizer(bool background)
    : ClipSynthesizer(background ? Mode::Worker : Mode::AtOnce) {}

ClipSynthesizer::ClipSynthesizer(Mode mode) : mode_(Available(mode)) {
    if (mode_ == Mode::Worker) worker_ = std::make_unique<Worker>();
}

// Defaulted here because unique_ptr needs the complete Worker type to delete it.
ClipSynthesizer::~ClipSynthesizer() = default;

void ClipSynthesizer::AddSliced(Slice slice, Done done) {
    switch (mode_) {
    case Mode::AtOnce:
        done(RunToEnd(slice));
        return;
    case Mode::Worker:
        worker_->Add({std::move(slice), std::move(done)});
        return;
    case Mode::Slices:
        slices_.push_back({std::move(slice), std::move(done)});
        return;
    }
}

void ClipSynthesizer::Add(Make make, Done done) {
    // The whole clip becomes a single slice, so in Slices mode one Poll makes it in one go,
    // however long it takes.
    AddSliced([make = std::move(make)]() -> std::optional<Result<PcmClip>> { return make(); },
              std::move(done));
}

void ClipSynthesizer::Add(SynthRecipe recipe, Done done) {
    Add(Make([recipe = std::move(recipe)] { return Synth::Synthesize(recipe); }), std::move(done));
}

void ClipSynthesizer::Add(MusicRecipe recipe, Done done) {
    Add(Make([recipe = std::move(recipe)] { return Synth::Synthesize(recipe); }), std::move(done));
}

void ClipSynthesizer::Poll() {
    if (mode_ == Mode::Worker) {
        while (worker_->Poll()) {
        }
        return;
    }
    const auto end = std::chrono::steady_clock::now() + sliceBudget;
    while (!slices_.empty()) {
        // An unfinished job stays at the front and goes on from there on the next turn or the next
        // Poll.
        if (auto made = slices_.front().slice()) {
            Done done = std::move(slices_.front().done);
            slices_.pop_front();
            done(std::move(*made)); // after taking it off: it may add more
        }
        if (std::chrono::steady_clock::now() >= end) return;
    }
}

void ClipSynthesizer::Finish() {
    if (mode_ == Mode::Worker) return worker_->Finish();
    while (!slices_.empty()) {
        Job job = std::move(slices_.front());
        slices_.pop_front();
        // A front job that Poll had begun is finished from where its slice stands.
        job.done(RunToEnd(job.slice));
    }
}

bool ClipSynthesizer::background() const {
    return mode_ != Mode::AtOnce;
}

bool ClipSynthesizer::idle() const {
    if (mode_ == Mode::Worker) return worker_->idle();
    return slices_.empty();
}
