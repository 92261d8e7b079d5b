/*
 * Runs clip-making functions and hands each result to its callback. With a worker, Add puts a job
 * at the back of a deque, the worker fills in results from front to back, and Poll pops finished
 * jobs off the front and calls back on its caller's thread. One mutex guards the deque, nextToMake
 * and stopping; one condition variable wakes both the worker and Finish. Without a worker, Add
 * does everything itself.
 */
#include "engine/audio/ClipSynthesizer.hpp"

#include "engine/audio/Synth.hpp"

#include <deque>
#include <optional>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define BITCAVE_NO_THREADS 1
#else
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace {
Result<PcmClip> MakeClip(const std::function<Result<PcmClip>()>& make) { return make(); }
} // namespace

#ifdef BITCAVE_NO_THREADS
struct ClipSynthesizer::Worker {};

ClipSynthesizer::ClipSynthesizer(bool) {}
ClipSynthesizer::~ClipSynthesizer() = default;
void ClipSynthesizer::Add(Recipe recipe, Done done) { done(MakeClip(recipe)); }
void ClipSynthesizer::Poll() {}
void ClipSynthesizer::Finish() {}
bool ClipSynthesizer::idle() const { return true; }
#else
struct ClipSynthesizer::Worker {
    struct Job {
        Recipe recipe;
        Done done;
        // Empty until the worker has run the recipe; an error result counts as made too.
        std::optional<Result<PcmClip>> made;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs; // in order; the worker fills made front to back
    size_t nextToMake = 0;
    bool stopping = false;
    // Declared last: members are built in order, and Run uses the mutex and the queue as soon as
    // the thread starts.
    std::thread thread;

    Worker() : thread([this] { Run(); }) {}
    ~Worker() {
        {
            // Set under the lock, or the worker could miss it between testing its condition and
            // going to sleep.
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
            Recipe recipe = jobs[nextToMake].recipe; // a copy: the queue may grow meanwhile
            lock.unlock();
            Result<PcmClip> clip = MakeClip(recipe);
            lock.lock();
            // nextToMake is read afresh under the lock, since Poll may have popped jobs meanwhile.
            // While job 1 is being made, popping job 0 lowers nextToMake from 1 to 0, which is
            // where job 1 now lies.
            jobs[nextToMake++].made = std::move(clip);
            changed.notify_all();
        }
    }
};

ClipSynthesizer::ClipSynthesizer(bool background)
    : worker_(background ? std::make_unique<Worker>() : nullptr) {}

ClipSynthesizer::~ClipSynthesizer() = default;

void ClipSynthesizer::Add(Recipe recipe, Done done) {
    if (!worker_) {
        done(MakeClip(recipe));
        return;
    }
    {
        std::lock_guard lock(worker_->mutex);
        worker_->jobs.push_back({std::move(recipe), std::move(done), std::nullopt});
    }
    worker_->changed.notify_all();
}

void ClipSynthesizer::Poll() {
    if (!worker_) return;
    for (;;) {
        Worker::Job job;
        {
            std::lock_guard lock(worker_->mutex);
            if (worker_->jobs.empty() || !worker_->jobs.front().made) return;
            job = std::move(worker_->jobs.front());
            worker_->jobs.pop_front();
            // Finished jobs all lie before nextToMake, so it is at least 1 here.
            --worker_->nextToMake;
        }
        job.done(std::move(*job.made)); // outside the lock: it may add more
    }
}

void ClipSynthesizer::Finish() {
    if (!worker_) return;
    for (;;) {
        {
            std::unique_lock lock(worker_->mutex);
            if (worker_->jobs.empty()) return;
            // The worker never removes jobs, so the front one stays in place during the wait.
            worker_->changed.wait(lock, [&] { return worker_->jobs.front().made.has_value(); });
        }
        // A callback may add jobs, so the loop looks at the queue again afterwards.
        Poll();
    }
}

bool ClipSynthesizer::idle() const {
    if (!worker_) return true;
    std::lock_guard lock(worker_->mutex);
    return worker_->jobs.empty();
}
#endif

void ClipSynthesizer::Add(SynthRecipe recipe, Done done) {
    // The function object owns the recipe, so it lives as long as the job.
    Add(Make([recipe = std::move(recipe)] { return Synth::Synthesize(recipe); }), std::move(done));
}
void ClipSynthesizer::Add(MusicRecipe recipe, Done done) {
    Add(Make([recipe = std::move(recipe)] { return Synth::Synthesize(recipe); }), std::move(done));
}
bool ClipSynthesizer::background() const { return worker_ != nullptr; }
