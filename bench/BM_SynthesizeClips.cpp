// Start-up cost of synthesizing every sound effect and the music.
#include "engine/audio/Synth.hpp"
#include "game/audio/SoundRecipes.hpp"

#include <benchmark/benchmark.h>

// Recipes are fetched before the timed loop, so an iteration measures synthesis alone; the second
// benchmark leaves the music out, so the gap between the two times is roughly the music's share.
static void BM_SynthesizeClips(benchmark::State& state) {
    const std::vector<SoundRecipe> effects = DefaultSoundRecipes();
    const MusicRecipe music = DefaultMusicRecipe();
    for (auto _ : state) {
        size_t samples = 0;
        for (const SoundRecipe& effect : effects)
            samples += Synth::Synthesize(effect.recipe)->samples.size();
        samples += Synth::Synthesize(music)->samples.size();
        // Handing over the summed sample counts gives the synthesis a used result, so the
        // optimizer cannot discard it.
        benchmark::DoNotOptimize(samples);
    }
}
BENCHMARK(BM_SynthesizeClips)->Unit(benchmark::kMillisecond);

static void BM_SynthesizeEffects(benchmark::State& state) {
    const std::vector<SoundRecipe> effects = DefaultSoundRecipes();
    for (auto _ : state)
        for (const SoundRecipe& effect : effects)
            benchmark::DoNotOptimize(Synth::Synthesize(effect.recipe)->samples.data());
}
BENCHMARK(BM_SynthesizeEffects)->Unit(benchmark::kMillisecond);
