#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

std::atomic<float>* parameterAt (VYKAudioProcessor& p, size_t index)
{
    std::atomic<float>* all[] { p.powerParameter, p.characterParameter, p.bitsParameter, p.rateParameter,
                                p.jitterParameter, p.aliasParameter, p.driveParameter, p.noiseParameter,
                                p.quantizeParameter, p.ditherParameter, p.mixParameter, p.outputParameter };
    return all[index % 12];
}

// Plain-value ranges of the 12 parameters, in layout order.
constexpr float lowest[] { 0, 0, 1, 250, 0, 0, 0, -96, 0, 0, 0, -24 };
constexpr float highest[] { 1, 5, 24, 96000, 100, 100, 24, -24, 2, 1, 100, 12 };

/** Sets every parameter to a random value: mostly in range, sometimes far outside it or not finite. */
void automate (VYKAudioProcessor& p, std::mt19937& random, bool allowBadValues)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const float bad[] { notANumber, infinity, -infinity, 1.0e30f, -1.0e30f, 1.0e-40f };

    for (size_t i = 0; i < 12; ++i)
    {
        float value = lowest[i] + unit (random) * (highest[i] - lowest[i]);
        if (allowBadValues && unit (random) < 0.15f)
            value = bad[random() % std::size (bad)];
        Signals::setRaw (parameterAt (p, i), value);
    }
}
} // namespace

TEST (ChainRobustness, RandomAutomationAndHostileInputStayFiniteAndBounded)
{
    std::mt19937 random (20261212u);
    const float hostile[] { notANumber, infinity, -infinity, 1.0e30f, -1.0e30f, 1.0e-40f, -1.0e-42f, 3.0e38f };

    for (double sampleRate : { 44100.0, 96000.0 })
        for (int channels : { 1, 2 })
        {
            VYKAudioProcessor p;
            Signals::prepare (p, sampleRate, channels, 512, 77u);
            juce::MidiBuffer midi;

            for (int block = 0; block < 300; ++block)
            {
                automate (p, random, true);
                const int n = 1 + static_cast<int> (random() % 700);
                auto buffer = Signals::bufferOf (Signals::noise (n, 1.5f, static_cast<std::uint32_t> (block)), channels);
                float largestInput = 0.0f;

                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < n; ++i)
                    {
                        if (random() % 50 == 0)
                            buffer.setSample (c, i, hostile[random() % std::size (hostile)]);
                        const float x = buffer.getSample (c, i);
                        if (std::isfinite (x))
                            largestInput = std::max (largestInput, std::abs (x));
                    }

                p.processBlock (buffer, midi);

                // The wet path is bounded (held values in -1..1, at most +12 dB and the
                // DC blocker's transient); the dry share can only scale the input.
                const float bound = 4.0f * (largestInput + 16.0f);
                for (int c = 0; c < channels; ++c)
                    for (int i = 0; i < n; ++i)
                    {
                        const float y = buffer.getSample (c, i);
                        ASSERT_TRUE (std::isfinite (y)) << "block " << block << ", sample " << i;
                        ASSERT_LE (std::abs (y), bound) << "block " << block << ", sample " << i;
                    }
                ASSERT_TRUE (std::isfinite (p.holdCounter));
            }
        }
}

TEST (ChainRobustness, RecoversWithinTheRampOnceBadValuesStop)
{
    std::mt19937 random (7u);

    for (int trial = 0; trial < 20; ++trial)
    {
        VYKAudioProcessor p;
        Signals::prepare (p, 48000.0, 2, 256, 3u + static_cast<std::uint32_t> (trial));
        juce::MidiBuffer midi;

        for (int block = 0; block < 20; ++block)
        {
            automate (p, random, true);
            auto buffer = Signals::bufferOf (Signals::noise (256, 1.0f, 5u), 2);
            buffer.setSample (0, 10, notANumber);
            buffer.setSample (1, 20, infinity);
            buffer.setSample (0, 30, 1.0e30f);
            p.processBlock (buffer, midi);
        }

        // Back to sane values and a clean tone: after the 30 ms ramps the tone comes out as
        // it does from a processor that never saw anything bad.
        const float sane[] { 1, static_cast<float> (trial % 6), 12, 12000, 0, 55, 0, -96, 0, 0, 100, 0 };
        VYKAudioProcessor fresh;
        for (size_t i = 0; i < 12; ++i)
        {
            Signals::setRaw (parameterAt (p, i), sane[i]);
            Signals::setRaw (parameterAt (fresh, i), sane[i]);
        }
        Signals::prepare (fresh, 48000.0, 2, 256, 3u);

        auto buffer = Signals::bufferOf (Signals::sine (4800, 1000.0, 48000.0, 0.5f), 2);
        auto expected = buffer;
        Signals::processInBlocks (p, buffer, 256);
        Signals::processInBlocks (fresh, expected, 256);

        for (int c = 0; c < 2; ++c)
            EXPECT_NEAR (juce::Decibels::gainToDecibels (Signals::rms (buffer, c, 2400, 4800) / Signals::rms (expected, c, 2400, 4800)), 0.0f, 0.5f)
                << "trial " << trial << ", channel " << c;
    }
}

TEST (ChainRobustness, RateThatIsNotANumberKeepsTheWetSignalAlive)
{
    // A rate that is not a number used to stop the hold for good: the wet output froze.
    VYKAudioProcessor p;
    Signals::setRaw (p.aliasParameter, 100.0f);
    Signals::prepare (p, 44100.0, 2);
    Signals::setRaw (p.rateParameter, notANumber);

    auto buffer = Signals::bufferOf (Signals::sine (44100, 440.0, 44100.0, 0.5f), 2);
    Signals::processInBlocks (p, buffer, 512);

    EXPECT_TRUE (std::isfinite (p.holdCounter));
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (Signals::rms (buffer, c, 22050, 44100), 0.5f / std::sqrt (2.0f), 0.03f);
}

TEST (ChainRobustness, DenormalInputLeavesNoDenormalState)
{
    VYKAudioProcessor p;
    Signals::setRaw (p.characterParameter, 1.0f);
    Signals::setRaw (p.bitsParameter, 24.0f);
    Signals::prepare (p, 44100.0, 2);

    auto buffer = Signals::bufferOf (Signals::sine (2000, 100.0, 44100.0, 0.5f), 2);
    Signals::processInBlocks (p, buffer, 512);
    auto tiny = Signals::bufferOf (std::vector<float> (44100, 1.0e-39f), 2);
    Signals::processInBlocks (p, tiny, 512);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 44100; ++i)
            ASSERT_NE (std::fpclassify (tiny.getSample (c, i)), FP_SUBNORMAL) << i;

    for (float s : { p.antiAliasState1[0], p.antiAliasState2[1], p.reconstructionState[0], p.dcLastOutput[1], p.lastOutput[0] })
        EXPECT_NE (std::fpclassify (s), FP_SUBNORMAL);
}

TEST (ChainRobustness, DiscreteSwitchesMakeNoClick)
{
    // A switch during a steady tone may not jump further than the tone's own largest step
    // on either side of the switch (before it, and after the 6 ms crossfade), plus a margin
    // for the crossfade's own slope.
    struct Case
    {
        const char* name;
        size_t parameter; // index in layout order
        float from, to;
    };
    const Case cases[] {
        { "Clean to Broken", 1, 0, 5 },
        { "Sampler to DAC", 1, 1, 4 },
        { "12 to 4 bits", 2, 12, 4 },
        { "4 to 12 bits", 2, 4, 12 },
        { "Round to Shift at 5 bits", 8, 0, 2 },
        { "Trunc to Round at 4 bits", 8, 1, 0 },
        { "dither on at 6 bits", 9, 0, 1 },
    };
    constexpr float margin = 0.02f;
    constexpr double sampleRate = 44100.0;
    constexpr int declick = 265;

    for (const auto& c : cases)
    {
        VYKAudioProcessor p;
        Signals::setRaw (p.rateParameter, 22000.0f);
        Signals::setRaw (p.bitsParameter, c.parameter == 8 ? (c.from == 0 ? 5.0f : 4.0f) : c.parameter == 9 ? 6.0f : 12.0f);
        Signals::setRaw (parameterAt (p, c.parameter), c.from);
        Signals::prepare (p, sampleRate, 1, 441, 1u);

        constexpr int switchAt = 8820;
        constexpr int total = 17640;
        // The switch lands on a crest of the tone, where a change of level would jump most.
        auto buffer = Signals::bufferOf (Signals::sine (total, 220.0, sampleRate, 0.45f, Signals::twoPi / 4.0), 1);
        juce::MidiBuffer midi;

        for (int start = 0; start < total; start += 441)
        {
            if (start == switchAt)
                Signals::setRaw (parameterAt (p, c.parameter), c.to);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 1, start, 441);
            p.processBlock (block, midi);
        }

        const float before = Signals::largestStep (buffer, 0, switchAt - 4000, switchAt);
        const float after = Signals::largestStep (buffer, 0, switchAt + declick + 100, total);
        const float during = Signals::largestStep (buffer, 0, switchAt, switchAt + declick + 100);
        EXPECT_LE (during, std::max (before, after) + margin)
            << c.name << ": before " << before << ", after " << after;
    }
}
