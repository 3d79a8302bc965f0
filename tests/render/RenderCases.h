#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

/** The fixed renders that compare the Linux and the Windows module: test signals made
    without the math library (so both platforms feed the same bits), the cases, and the
    raw float files they are written to. Shared by the module render (through the
    framework's VST3 hosting) and the shared-code render (random state fixed). */
namespace RenderCases
{
constexpr double sampleRate = 48000.0;
constexpr int numChannels = 2;
constexpr int caseSamples = 24000;
constexpr int defaultBlockSize = 512;

// Normalised values of the parameters, in the processor's parameter order.
enum ParameterIndex { power, character, bits, rate, jitter, alias, drive, noise, quantize, dither, mix, output, numParameters };

// Character choices and the normalised value of choice n of six.
constexpr float characterValue (int choice) { return static_cast<float> (choice) / 5.0f; }
constexpr float quantizeValue (int choice) { return static_cast<float> (choice) / 2.0f; }
constexpr float bitsValue (int bitsCount) { return static_cast<float> (bitsCount - 1) / 23.0f; }

using Settings = std::array<float, numParameters>;

/** Default settings with no random draw: no jitter, the noise floor off, no dither. */
constexpr Settings quietDefaults { 1.0f, 0.0f, bitsValue (12), 0.4f, 0.0f, 0.55f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 2.0f / 3.0f };

enum class Signal { sine, sweep, silence, impulses, nonFinite, noiseBurst, loudSine };

/** Moves one parameter linearly from its value in the settings to `to` over the case,
    block by block, as automation does. */
struct Ramp
{
    int parameter = -1;
    float to = 0.0f;
};

struct Case
{
    juce::String name;
    Signal signal;
    Settings settings;
    Ramp ramp {};
    int blockSize = defaultBlockSize;
    juce::String factoryPreset {}; // when set, loading this factory preset replaces the settings
};

/** A sine without the math library: range reduction and a Taylor series in double,
    exact to well below a float's step and the same bits on every platform. */
inline double portableSine (double x)
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double twoPi = 2.0 * pi;
    const auto turns = static_cast<double> (static_cast<std::int64_t> (x / twoPi));
    x -= turns * twoPi;
    if (x > pi)
        x -= twoPi;
    if (x < -pi)
        x += twoPi;

    double term = x;
    double sum = x;
    for (int n = 1; n < 20; ++n)
    {
        term *= -x * x / static_cast<double> ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

inline std::vector<float> makeSignal (Signal signal, int numSamples)
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double toneHz = 997.0;
    constexpr double sweepStartHz = 20.0;
    constexpr double sweepEndHz = 20000.0;
    constexpr int impulseSpacing = 4801;
    constexpr std::int64_t noiseSeed = 0x6b6f7276;

    std::vector<float> samples (static_cast<size_t> (numSamples), 0.0f);
    juce::Random random (noiseSeed);
    double phase = 0.0;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = static_cast<double> (i) / static_cast<double> (numSamples);
        auto& s = samples[static_cast<size_t> (i)];

        switch (signal)
        {
            case Signal::sine:       s = static_cast<float> (0.5 * portableSine (twoPi * toneHz * i / sampleRate)); break;
            case Signal::loudSine:   s = static_cast<float> (4.0 * portableSine (twoPi * toneHz * i / sampleRate)); break;
            case Signal::sweep:
                phase += twoPi * (sweepStartHz + (sweepEndHz - sweepStartHz) * t * t) / sampleRate;
                s = static_cast<float> (0.7 * portableSine (phase));
                break;
            case Signal::silence:    break;
            case Signal::impulses:   s = (i % impulseSpacing == 0) ? 1.0f : 0.0f; break;
            case Signal::noiseBurst: s = (t > 0.25 && t < 0.5) ? 0.8f * (random.nextFloat() * 2.0f - 1.0f) : 0.0f; break;
            case Signal::nonFinite:
            {
                constexpr std::array<float, 4> spoilers { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                                          -std::numeric_limits<float>::infinity(), 1.0e30f };
                s = (i % 997 == 0) ? spoilers[static_cast<size_t> ((i / 997) % 4)]
                                   : static_cast<float> (0.5 * portableSine (twoPi * toneHz * i / sampleRate));
                break;
            }
        }
    }

    return samples;
}

inline Settings with (Settings settings, std::initializer_list<std::pair<int, float>> changes)
{
    for (const auto& [index, value] : changes)
        settings[static_cast<size_t> (index)] = value;
    return settings;
}

/** Cases without random draws, rendered through the module itself. */
inline std::vector<Case> moduleCases()
{
    std::vector<Case> cases;
    const char* characterNames[] { "clean", "sampler", "8bit", "16bit", "dac" };

    for (int c = 0; c < 5; ++c)
        for (const auto signal : { Signal::sine, Signal::sweep, Signal::impulses })
        {
            const char* signalName = signal == Signal::sine ? "sine" : signal == Signal::sweep ? "sweep" : "impulses";
            cases.push_back ({ juce::String (characterNames[c]) + "-" + signalName, signal,
                               with (quietDefaults, { { character, characterValue (c) } }) });
        }

    cases.push_back ({ "silence", Signal::silence, quietDefaults });
    cases.push_back ({ "non-finite", Signal::nonFinite, with (quietDefaults, { { character, characterValue (1) } }) });
    cases.push_back ({ "noise-burst-input", Signal::noiseBurst, with (quietDefaults, { { character, characterValue (4) } }) });
    cases.push_back ({ "low-bits-trunc", Signal::sine, with (quietDefaults, { { bits, bitsValue (3) }, { quantize, quantizeValue (1) } }) });
    cases.push_back ({ "shift", Signal::sweep, with (quietDefaults, { { bits, bitsValue (6) }, { quantize, quantizeValue (2) } }) });
    cases.push_back ({ "low-rate", Signal::sweep, with (quietDefaults, { { rate, 0.02f } }) });
    cases.push_back ({ "high-drive", Signal::loudSine, with (quietDefaults, { { drive, 1.0f }, { character, characterValue (2) } }) });
    cases.push_back ({ "block-1", Signal::sine, with (quietDefaults, { { character, characterValue (3) } }), {}, 1 });
    cases.push_back ({ "block-4096", Signal::sweep, with (quietDefaults, { { character, characterValue (1) } }), {}, 4096 });
    cases.push_back ({ "ramp-drive", Signal::sine, quietDefaults, { drive, 1.0f } });
    cases.push_back ({ "ramp-bits", Signal::sweep, quietDefaults, { bits, bitsValue (2) } });
    cases.push_back ({ "ramp-rate", Signal::sweep, with (quietDefaults, { { rate, 1.0f } }), { rate, 0.0f } });
    cases.push_back ({ "ramp-mix-output", Signal::sine, quietDefaults, { mix, 0.0f } });
    cases.push_back ({ "ramp-output", Signal::sine, quietDefaults, { output, 1.0f } });
    return cases;
}

/** Cases with random draws, rendered through the shared code with the random state fixed. */
inline std::vector<Case> seededCases (const juce::StringArray& factoryPresets)
{
    std::vector<Case> cases;
    cases.push_back ({ "broken-sine", Signal::sine, with (quietDefaults, { { character, characterValue (5) } }) });
    cases.push_back ({ "jitter-sweep", Signal::sweep, with (quietDefaults, { { jitter, 0.6f } }) });
    cases.push_back ({ "noise-silence", Signal::silence, with (quietDefaults, { { noise, 1.0f } }) });
    cases.push_back ({ "dither-sine", Signal::sine, with (quietDefaults, { { dither, 1.0f }, { bits, bitsValue (6) } }) });
    cases.push_back ({ "ramp-jitter", Signal::sweep, with (quietDefaults, { { character, characterValue (5) } }), { jitter, 1.0f } });

    for (int preset = 0; preset < factoryPresets.size(); ++preset)
        for (const auto signal : { Signal::sine, Signal::noiseBurst })
            cases.push_back ({ "factory-" + juce::String (preset) + (signal == Signal::sine ? "-sine" : "-noise-burst"),
                               signal, quietDefaults, {}, defaultBlockSize, factoryPresets[preset] });

    return cases;
}

/** Renders one case from a fresh prepare and writes the interleaved output as raw
    little-endian floats to <folder>/<name>.f32. False when the file cannot be written. */
inline bool render (juce::AudioProcessor& processor, const Case& renderCase, const juce::File& folder,
                    const std::function<void()>& beforeRendering = {},
                    const std::function<void (const juce::String&)>& loadFactoryPreset = {})
{
    auto& parameters = processor.getParameters();

    for (int i = 0; i < numParameters && i < parameters.size(); ++i)
        parameters[i]->setValueNotifyingHost (renderCase.settings[static_cast<size_t> (i)]);
    if (renderCase.factoryPreset.isNotEmpty() && loadFactoryPreset)
        loadFactoryPreset (renderCase.factoryPreset);

    processor.setPlayConfigDetails (numChannels, numChannels, sampleRate, renderCase.blockSize);
    processor.prepareToPlay (sampleRate, renderCase.blockSize);
    if (beforeRendering)
        beforeRendering();

    const auto input = makeSignal (renderCase.signal, caseSamples);
    std::vector<float> interleaved (static_cast<size_t> (caseSamples * numChannels));
    juce::AudioBuffer<float> buffer (numChannels, renderCase.blockSize);
    juce::MidiBuffer midi;
    const auto rampFrom = renderCase.ramp.parameter >= 0 ? renderCase.settings[static_cast<size_t> (renderCase.ramp.parameter)] : 0.0f;

    for (int start = 0; start < caseSamples; start += renderCase.blockSize)
    {
        const int n = juce::jmin (renderCase.blockSize, caseSamples - start);

        if (renderCase.ramp.parameter >= 0)
        {
            const auto t = static_cast<float> (start) / static_cast<float> (caseSamples);
            parameters[renderCase.ramp.parameter]->setValueNotifyingHost (rampFrom + (renderCase.ramp.to - rampFrom) * t);
        }

        buffer.setSize (numChannels, n, false, false, true);
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, input[static_cast<size_t> (juce::jmax (0, start + i - 3 * c))]);

        processor.processBlock (buffer, midi);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < n; ++i)
                interleaved[static_cast<size_t> ((start + i) * numChannels + c)] = buffer.getSample (c, i);
    }

    processor.releaseResources();

    auto file = folder.getChildFile (renderCase.name + ".f32");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;
    for (const auto sample : interleaved)
        stream.writeFloat (sample);
    stream.flush();
    return stream.getStatus().wasOk();
}
} // namespace RenderCases
