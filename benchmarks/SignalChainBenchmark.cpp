#include "processor/VYKAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Times processBlock at 48 kHz, stereo, 512-sample blocks, for every character, in three
// settings: the parameters' defaults (no jitter, noise or dither); a busy setting with
// jitter, noise, dither and drive, held steady; and the busy setting with its values moving
// every block, so every smoother keeps ramping. Reports nanoseconds per sample frame, CPU
// seconds per second of audio and the real-time factor (audio seconds per CPU second).

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int numChannels = 2;

void setRaw (std::atomic<float>* parameter, float value) { parameter->store (value); }

/** A busy but typical setting: jitter, noise and dither on, so every stage does its work. */
void applySetting (VYKAudioProcessor& processor, int character, bool alternate)
{
    setRaw (processor.characterParameter, static_cast<float> (character));
    setRaw (processor.bitsParameter, 10.0f);
    setRaw (processor.ditherParameter, 1.0f);
    setRaw (processor.rateParameter, alternate ? 6000.0f : 14000.0f);
    setRaw (processor.jitterParameter, alternate ? 10.0f : 40.0f);
    setRaw (processor.aliasParameter, alternate ? 30.0f : 70.0f);
    setRaw (processor.driveParameter, alternate ? 3.0f : 9.0f);
    setRaw (processor.noiseParameter, alternate ? -70.0f : -50.0f);
    setRaw (processor.mixParameter, alternate ? 80.0f : 100.0f);
    setRaw (processor.outputParameter, alternate ? -3.0f : 0.0f);
}

enum Setting
{
    defaults = 0,
    busySteady = 1,
    busyRamping = 2
};

void processBlock (benchmark::State& state)
{
    const int character = static_cast<int> (state.range (0));
    const auto setting = static_cast<Setting> (state.range (1));
    const bool ramping = setting == busyRamping;

    VYKAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);

    if (setting == defaults)
        setRaw (processor.characterParameter, static_cast<float> (character));
    else
        applySetting (processor, character, false);

    processor.prepareToPlay (sampleRate, blockSize);
    processor.setRandomState (1u);

    juce::AudioBuffer<float> input (numChannels, blockSize);
    juce::Random random (2);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (c, i, 0.5f * std::sin (0.0577f * static_cast<float> (i + 7 * c)) + 0.1f * (random.nextFloat() - 0.5f));

    juce::AudioBuffer<float> buffer (numChannels, blockSize);
    juce::MidiBuffer midi;
    bool alternate = false;

    for (auto _ : state)
    {
        if (ramping)
        {
            alternate = ! alternate;
            applySetting (processor, character, alternate);
        }

        for (int c = 0; c < numChannels; ++c)
            buffer.copyFrom (c, 0, input, c, 0, blockSize);

        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    const double frames = static_cast<double> (blockSize);
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.counters["s_per_frame"] = benchmark::Counter (frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["cpu_s_per_audio_s"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["realtime_factor"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsIterationInvariantRate);

    static const char* const names[] { "Clean", "Sampler", "8-Bit", "16-Bit", "DAC", "Broken" };
    static const char* const settings[] { "defaults", "busy, steady", "busy, ramping" };
    state.SetLabel (std::string (names[character]) + ", " + settings[setting]);
}
} // namespace

BENCHMARK (processBlock)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { defaults, busySteady, busyRamping } })->ArgNames ({ "character", "setting" });

int main (int argc, char** argv)
{
    // The processor's parameter state starts a message-thread timer, so the framework must be up.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
