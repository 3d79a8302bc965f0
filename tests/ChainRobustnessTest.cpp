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

    // With every parameter in its range the wet signal before the DC blocker stays within
    // 1 (held values, the reconstruction blend of them, a makeup gain of at most 1) plus
    // the loudest noise (-24 dB x 1.7) and crackle (2 x 0.004). The DC blocker's impulse
    // response sums to 2 in magnitude, the crossfade, mix and power blends stay between
    // their ends, and the output level adds at most +12 dB.
    const float wetBound = 2.0f * (1.0f + std::pow (10.0f, -24.0f / 20.0f) * 1.7f + 2.0f * 0.004f);
    const float maximumOutputGain = std::pow (10.0f, 12.0f / 20.0f);
    constexpr float roundingRoom = 1.001f;

    for (bool allowBadValues : { false, true })
        for (double sampleRate : { 44100.0, 96000.0 })
            for (int channels : { 1, 2 })
            {
                VYKAudioProcessor p;
                Signals::prepare (p, sampleRate, channels, 512, 77u);
                juce::MidiBuffer midi;

                for (int block = 0; block < 300; ++block)
                {
                    automate (p, random, allowBadValues);
                    const int n = 1 + static_cast<int> (random() % 700);
                    auto buffer = Signals::bufferOf (Signals::noise (n, 1.5f, static_cast<std::uint32_t> (block)), channels);

                    for (int c = 0; c < channels; ++c)
                        for (int i = 0; i < n; ++i)
                            if (random() % 50 == 0)
                                buffer.setSample (c, i, hostile[random() % std::size (hostile)]);

                    const auto input = buffer;
                    p.processBlock (buffer, midi);

                    for (int c = 0; c < channels; ++c)
                        for (int i = 0; i < n; ++i)
                        {
                            const float y = buffer.getSample (c, i);
                            ASSERT_TRUE (std::isfinite (y)) << "block " << block << ", sample " << i;

                            // Parameters that are not numbers or far out of range have no
                            // sound to bound; finite output is what they must keep.
                            if (! allowBadValues)
                            {
                                const float dry = std::isfinite (input.getSample (c, i)) ? std::abs (input.getSample (c, i)) : 0.0f;
                                ASSERT_LE (std::abs (y), maximumOutputGain * std::max (dry, wetBound) * roundingRoom)
                                    << "block " << block << ", sample " << i << ", input " << dry;
                            }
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

TEST (ChainRobustness, DeclickCrossfadeSoftensEveryDiscreteSwitch)
{
    // Each switch lands on a crest of a slow tone, where the old and the new setting give
    // levels far apart and the tone itself barely moves. A twin processor from the same
    // state takes the new setting without a crossfade (its last-block values already
    // hold it): its output jumps. The declick crossfade must cut the energy of the
    // sample-to-sample steps over its first half by at least eight times (a plain level
    // jump is cut about 400 times, a burst of dither noise about 17 times).
    struct Discrete
    {
        int character, bits, quantize;
        bool dither;
    };
    struct Case
    {
        const char* name;
        Discrete from, to;
        float amplitude;
    };
    enum { clean = 0, dac = 4, broken = 5, roundMode = 0, truncMode = 1, shiftMode = 2 };
    const Case cases[] {
        { "Clean to Broken", { clean, 24, roundMode, false }, { broken, 24, roundMode, false }, 0.45f },
        { "DAC to Clean", { dac, 24, roundMode, false }, { clean, 24, roundMode, false }, 0.45f },
        { "24 to 2 bits", { clean, 24, roundMode, false }, { clean, 2, roundMode, false }, 0.45f },
        { "2 to 24 bits", { clean, 2, roundMode, false }, { clean, 24, roundMode, false }, 0.45f },
        { "Round to Shift", { clean, 2, roundMode, false }, { clean, 2, shiftMode, false }, 0.9f },
        { "Trunc to Round", { clean, 2, truncMode, false }, { clean, 2, roundMode, false }, 0.9f },
        { "dither on", { clean, 2, roundMode, false }, { clean, 2, roundMode, true }, 0.45f },
    };
    constexpr double sampleRate = 44100.0;
    constexpr int declick = 265;
    constexpr double toneHz = 25.0;
    constexpr int switchAt = 10 * 1764 + 441; // a crest of the 25 Hz tone
    constexpr int total = switchAt + 2 * declick;
    constexpr double requiredCut = 8.0;

    auto setDiscrete = [] (VYKAudioProcessor& p, const Discrete& d)
    {
        Signals::setRaw (p.characterParameter, static_cast<float> (d.character));
        Signals::setRaw (p.bitsParameter, static_cast<float> (d.bits));
        Signals::setRaw (p.quantizeParameter, static_cast<float> (d.quantize));
        Signals::setRaw (p.ditherParameter, d.dither ? 1.0f : 0.0f);
    };

    // Energy of the steps from sample start - 1 up to end - 1.
    auto stepEnergy = [] (const juce::AudioBuffer<float>& b, int start, int end)
    {
        double sum = 0.0;
        for (int i = start; i < end; ++i)
            sum += std::pow (static_cast<double> (b.getSample (0, i)) - static_cast<double> (b.getSample (0, i - 1)), 2.0);
        return sum;
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VYKAudioProcessor declicked, undeclicked;
        auto withCrossfade = Signals::bufferOf (Signals::sine (total, toneHz, sampleRate, c.amplitude), 1);
        auto withoutCrossfade = withCrossfade;

        for (auto* p : { &declicked, &undeclicked })
        {
            Signals::setRaw (p->rateParameter, 96000.0f); // a new held value every sample
            Signals::setRaw (p->aliasParameter, 100.0f);  // the held value itself, no reconstruction blend
            setDiscrete (*p, c.from);
            Signals::prepare (*p, sampleRate, 1, 512, 1u);
        }

        auto run = [&] (VYKAudioProcessor& p, juce::AudioBuffer<float>& buffer, int start, int end)
        {
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), 1, start, end - start);
            Signals::processInBlocks (p, part, 512);
        };

        run (declicked, withCrossfade, 0, switchAt);
        run (undeclicked, withoutCrossfade, 0, switchAt);
        setDiscrete (declicked, c.to);
        setDiscrete (undeclicked, c.to);
        undeclicked.lastCharacter = c.to.character;
        undeclicked.lastBits = c.to.bits;
        undeclicked.lastQuantize = c.to.quantize;
        undeclicked.lastDither = c.to.dither;
        run (declicked, withCrossfade, switchAt, total);
        run (undeclicked, withoutCrossfade, switchAt, total);
        EXPECT_EQ (undeclicked.crossfadeLength, 0) << "the twin never crossfades";

        const double beforeSwitch = stepEnergy (withCrossfade, switchAt - declick / 2, switchAt);
        const double declickedSwitch = stepEnergy (withCrossfade, switchAt, switchAt + declick / 2);
        const double undeclickedSwitch = stepEnergy (withoutCrossfade, switchAt, switchAt + declick / 2);

        EXPECT_GT (undeclickedSwitch, requiredCut * beforeSwitch) << "the switch makes a click to soften";
        EXPECT_LT (declickedSwitch * requiredCut, undeclickedSwitch)
            << "with the crossfade " << declickedSwitch << ", without " << undeclickedSwitch;

        // Once the crossfade is over, both give the new setting's output again.
        for (int i = switchAt + declick; i < total; ++i)
            ASSERT_NEAR (withCrossfade.getSample (0, i), withoutCrossfade.getSample (0, i), 1.0e-6f) << "sample " << i;
    }
}
