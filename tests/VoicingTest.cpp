#include "helpers/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

enum Character { clean, sampler, eightBit, sixteenBit, dac, broken };

// Saturation normalises by tanh (k), k = 3.5 x saturation + 1.
double saturate (double x, double saturation)
{
    const double k = saturation * 3.5 + 1.0;
    return std::tanh (k * x) / std::tanh (k);
}
} // namespace

TEST (Voicing, CharacterTableHoldsEveryNumber)
{
    // The voicing table as the sound was designed, written out here once more so that a
    // changed number in the processor's copy shows: each value is the float nearest to it.
    struct Row
    {
        const char* name;
        float preFilterRatio, reconstructionRatio, reconstructionBlend, jitterScale, noiseScale,
            saturation, asymmetry, curve, glitchChance;
    };
    const Row rows[] {
        { "Clean", 0.455f, 0.46f, 0.04f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f },
        { "Sampler", 0.36f, 0.38f, 0.30f, 1.15f, 1.15f, 0.12f, 0.0f, 0.18f, 0.0f },
        { "8-Bit", 0.32f, 0.34f, 0.18f, 1.35f, 1.35f, 0.08f, 0.016f, 0.0f, 0.0f },
        { "16-Bit", 0.41f, 0.43f, 0.14f, 0.80f, 0.72f, 0.055f, 0.0f, 0.0f, 0.0f },
        { "DAC", 0.44f, 0.30f, 0.58f, 1.40f, 1.10f, 0.18f, 0.0f, 0.08f, 0.0f },
        { "Broken", 0.48f, 0.46f, 0.08f, 2.0f, 1.7f, 0.22f, 0.03f, 0.0f, 0.026f },
    };

    for (int c = clean; c <= broken; ++c)
    {
        const auto& row = rows[c];
        const auto got = VYKAudioProcessor::getCharacterSettings (c);
        SCOPED_TRACE (row.name);
        EXPECT_EQ (got.preFilterRatio, row.preFilterRatio);
        EXPECT_EQ (got.reconstructionRatio, row.reconstructionRatio);
        EXPECT_EQ (got.reconstructionBlend, row.reconstructionBlend);
        EXPECT_EQ (got.jitterScale, row.jitterScale);
        EXPECT_EQ (got.noiseScale, row.noiseScale);
        EXPECT_EQ (got.saturation, row.saturation);
        EXPECT_EQ (got.asymmetry, row.asymmetry);
        EXPECT_EQ (got.curve, row.curve);
        EXPECT_EQ (got.glitchChance, row.glitchChance);
    }

    // An index outside the table gives the nearest row.
    const auto cleanRow = VYKAudioProcessor::getCharacterSettings (clean);
    const auto brokenRow = VYKAudioProcessor::getCharacterSettings (broken);
    const auto below = VYKAudioProcessor::getCharacterSettings (-1);
    const auto above = VYKAudioProcessor::getCharacterSettings (9);
    EXPECT_EQ (std::memcmp (&below, &cleanRow, sizeof (CharacterSettings)), 0);
    EXPECT_EQ (std::memcmp (&above, &brokenRow, sizeof (CharacterSettings)), 0);
}

TEST (Voicing, ShapesSamplesPerCharacter)
{
    struct Case
    {
        const char* name;
        int character;
        float input;
        double expected;
    };

    const double brokenUp = saturate (1.03, 0.22);
    const double brokenDown = saturate (-0.97, 0.22);

    const Case cases[] {
        { "Clean passes 0.37", clean, 0.37f, 0.37 },
        { "Clean passes -1.5", clean, -1.5f, -1.5 },
        { "Clean NaN gives 0", clean, notANumber, 0.0 },
        { "Clean infinity gives 0", clean, infinity, 0.0 },
        { "Broken NaN gives 0", broken, notANumber, 0.0 },
        // Broken: asymmetry 1.03 / 0.97, tanh with k = 1.77, then v + 0.025 v^3.
        { "Broken +1", broken, 1.0f, brokenUp + 0.025 * brokenUp * brokenUp * brokenUp },
        { "Broken -1", broken, -1.0f, brokenDown + 0.025 * brokenDown * brokenDown * brokenDown },
        // Sampler: exponent 1 - 0.38 x 0.18 = 0.9316, then k = 1.42.
        { "Sampler 0.5", sampler, 0.5f, saturate (std::pow (0.5, 0.9316), 0.12) },
        { "Sampler -0.25", sampler, -0.25f, -saturate (std::pow (0.25, 0.9316), 0.12) },
        // DAC: exponent 0.9696, then k = 1.63.
        { "DAC 0.5", dac, 0.5f, saturate (std::pow (0.5, 0.9696), 0.18) },
        { "8-Bit 0.5", eightBit, 0.5f, saturate (0.5 * 1.016, 0.08) },
        { "8-Bit -0.5", eightBit, -0.5f, saturate (-0.5 * 0.984, 0.08) },
        { "16-Bit 0.5", sixteenBit, 0.5f, saturate (0.5, 0.055) },
        // Full scale stays full scale where nothing tilts it.
        { "Sampler +1", sampler, 1.0f, 1.0 },
        { "DAC -1", dac, -1.0f, -1.0 },
        { "16-Bit +1", sixteenBit, 1.0f, 1.0 },
    };

    for (const auto& c : cases)
    {
        const auto settings = VYKAudioProcessor::getCharacterSettings (c.character);
        const float got = VYKAudioProcessor::shapeSample (c.input, settings, c.character);
        EXPECT_NEAR (got, c.expected, 2.0e-6) << c.name;
    }

    for (int character = clean; character <= broken; ++character)
        for (float x : { infinity, -infinity, notANumber, 1.0e30f, -1.0e30f })
            EXPECT_TRUE (std::isfinite (VYKAudioProcessor::shapeSample (x, VYKAudioProcessor::getCharacterSettings (character), character)))
                << character << " " << x;
}

TEST (Voicing, FilterCoefficientIsClamped)
{
    // The largest pole the filters accept is 1 - 2^-23; a negative one, or one that is not
    // finite, passes the input straight through.
    struct Case { const char* name; float coefficient; float actsAs; };
    const Case cases[] {
        { "1.5 acts as 0.9999999", 1.5f, 0.9999999f },
        { "1 acts as 0.9999999", 1.0f, 0.9999999f },
        { "-0.2 passes through", -0.2f, 0.0f },
        { "NaN passes through", notANumber, 0.0f },
        { "+infinity passes through", infinity, 0.0f },
        { "-infinity passes through", -infinity, 0.0f },
        { "0.5 stays", 0.5f, 0.5f },
    };

    for (const auto& c : cases)
    {
        VYKAudioProcessor processor;
        const float out = processor.antiAliasFilter (1.0f, 0, c.coefficient);
        EXPECT_EQ (processor.antiAliasState1[0], 1.0f - c.actsAs) << c.name;
        EXPECT_EQ (out, processor.antiAliasState2[0]) << c.name;
        EXPECT_EQ (processor.reconstructionFilter (1.0f, 1, c.coefficient), 1.0f - c.actsAs) << c.name;
        EXPECT_EQ (processor.reconstructionState[1], 1.0f - c.actsAs) << c.name;
        EXPECT_EQ (processor.reconstructionState[0], 0.0f) << "slot 0 untouched";
    }
}

TEST (Voicing, FiltersRecoverFromOverflow)
{
    // Two opposite extremes overflow the difference inside a stage; the state restarts
    // from 0 instead of staying infinite or not a number.
    VYKAudioProcessor processor;
    processor.antiAliasFilter (3.0e38f, 0, 0.9f);
    processor.antiAliasFilter (-3.0e38f, 0, 0.9f);
    processor.reconstructionFilter (3.0e38f, 0, 0.9f);
    processor.reconstructionFilter (-3.0e38f, 0, 0.9f);

    float out = 0.0f;
    for (int i = 0; i < 2000; ++i)
        out = processor.antiAliasFilter (0.25f, 0, 0.9f);

    EXPECT_NEAR (out, 0.25f, 1.0e-5f);
    EXPECT_TRUE (std::isfinite (processor.reconstructionFilter (0.25f, 0, 0.9f)));
}

TEST (Voicing, ChannelSlotsAreClamped)
{
    VYKAudioProcessor processor;
    processor.antiAliasFilter (1.0f, -3, 0.0f);
    processor.reconstructionFilter (1.0f, 7, 0.0f);
    processor.dcBlocker (1.0f, 5);
    EXPECT_EQ (processor.antiAliasState1[0], 1.0f);
    EXPECT_EQ (processor.reconstructionState[1], 1.0f);
    EXPECT_EQ (processor.dcLastInput[1], 1.0f);
}

TEST (Voicing, NoiseColourOnlyForSamplerAndDac)
{
    struct Case { int character; float factor; };
    const Case cases[] { { clean, 0.0f }, { sampler, 0.14f }, { eightBit, 0.0f },
                         { sixteenBit, 0.0f }, { dac, 0.08f }, { broken, 0.0f } };

    for (const auto& c : cases)
    {
        VYKAudioProcessor processor;
        const float first = processor.colourNoise (0.5f, c.character, 1);
        const float second = processor.colourNoise (-0.5f, c.character, 1);

        if (c.factor == 0.0f)
        {
            EXPECT_EQ (first, 0.5f) << c.character;
            EXPECT_EQ (second, -0.5f) << c.character;
            EXPECT_EQ (processor.noiseColourState[1], 0.0f) << c.character << " leaves the state alone";
        }
        else
        {
            const float expectedFirst = 0.5f * c.factor;
            EXPECT_FLOAT_EQ (first, expectedFirst) << c.character;
            EXPECT_FLOAT_EQ (second, (-0.5f - expectedFirst) * c.factor + expectedFirst) << c.character;
            EXPECT_EQ (processor.noiseColourState[1], second);
            EXPECT_EQ (processor.noiseColourState[0], 0.0f);
        }
    }
}

TEST (Voicing, DcBlockerRemovesOffsetAndKeepsAudio)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        VYKAudioProcessor processor;
        processor.prepareToPlay (sampleRate, 512);
        // A pole at 2 pi x 5 Hz, worked out in double precision; a few ULP of room for expf.
        EXPECT_NEAR (processor.dcCoefficient, std::exp (-Signals::twoPi * 5.0 / sampleRate), 2.0e-7) << sampleRate;

        const int oneSecond = static_cast<int> (sampleRate);
        const auto tone = Signals::sine (oneSecond, 1000.0, sampleRate, 0.5f);
        float peak = 0.0f, offset = 0.0f;

        for (int i = 0; i < oneSecond; ++i)
        {
            offset = processor.dcBlocker (0.5f, 0);
            const float t = processor.dcBlocker (tone[static_cast<size_t> (i)], 1);
            if (i > oneSecond / 2)
                peak = std::max (peak, std::abs (t));
        }

        EXPECT_LT (std::abs (offset), 1.0e-4f) << sampleRate;
        EXPECT_NEAR (peak, 0.5f, 0.001f) << sampleRate;
    }

    VYKAudioProcessor processor;
    processor.dcBlocker (3.0e38f, 0);
    EXPECT_EQ (processor.dcBlocker (-3.0e38f, 0), 0.0f) << "an overflowing output is 0";
    EXPECT_EQ (processor.dcLastOutput[0], 0.0f);
    EXPECT_EQ (processor.dcLastInput[0], -3.0e38f);
}

TEST (Voicing, DcBlockerCornerSitsAt5Hz)
{
    // The whole chain set to pass its input ("Clean", 24 bits, a hold every sample, full
    // alias so no reconstruction blend) leaves the DC blocker as the only filter. Its -3 dB
    // point, found by bisection on sines, must lie at 5 Hz: a pole off by its square moves
    // it to about 10 Hz.
    auto gainDb = [] (double sampleRate, double frequencyHz)
    {
        VYKAudioProcessor processor;
        Signals::setRaw (processor.rateParameter, 96000.0f);
        Signals::setRaw (processor.aliasParameter, 100.0f);
        Signals::setRaw (processor.bitsParameter, 24.0f);
        Signals::prepare (processor, sampleRate, 1);

        // One second to settle (over 30 time constants), then whole periods to measure.
        const int settle = static_cast<int> (sampleRate);
        const int measured = static_cast<int> (std::round (std::ceil (2.0 * frequencyHz) * sampleRate / frequencyHz));
        const auto input = Signals::bufferOf (Signals::sine (settle + measured, frequencyHz, sampleRate, 0.5f), 1);
        auto output = input;
        Signals::processInBlocks (processor, output, 4096);
        return juce::Decibels::gainToDecibels (static_cast<double> (Signals::rms (output, 0, settle, settle + measured))
                                               / static_cast<double> (Signals::rms (input, 0, settle, settle + measured)));
    };

    constexpr double halfPowerDb = -3.0103;
    constexpr double toleranceHz = 0.1;

    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        double low = 2.5, high = 10.0;
        ASSERT_LT (gainDb (sampleRate, low), halfPowerDb);
        ASSERT_GT (gainDb (sampleRate, high), halfPowerDb);

        for (int step = 0; step < 10; ++step)
        {
            const double middle = 0.5 * (low + high);
            (gainDb (sampleRate, middle) < halfPowerDb ? low : high) = middle;
        }

        EXPECT_NEAR (0.5 * (low + high), 5.0, toleranceHz) << sampleRate;
    }
}

TEST (Voicing, CutoffsFollowRateAndCharacter)
{
    // One sample of a step from silence leaves each one-pole stage at its input x (1 - c),
    // so the coefficient the chain used is read back from the states; the expected cutoffs
    // are ratio x rate, kept within 20 Hz .. 0.49 x the sample rate.
    struct Case
    {
        const char* name;
        double sampleRate;
        int character;
        float rateHz;
        float preCutoffHz;
        float reconstructionCutoffHz;
    };

    const Case cases[] {
        { "Clean at 12 kHz", 44100.0, clean, 12000.0f, 5460.0f, 5520.0f },
        { "8-Bit at 250 Hz", 44100.0, eightBit, 250.0f, 80.0f, 85.0f },
        { "Broken at the sample rate", 44100.0, broken, 96000.0f, 21168.0f, 20286.0f },
        { "Clean at the sample rate", 44100.0, clean, 44100.0f, 20065.5f, 20286.0f },
        { "rate below 250 Hz", 48000.0, sixteenBit, 10.0f, 102.5f, 107.5f },
        { "ceiling at a 100 Hz sample rate", 100.0, clean, 12000.0f, 49.0f, 49.0f },
    };

    for (const auto& c : cases)
    {
        VYKAudioProcessor processor;
        Signals::prepare (processor, c.sampleRate, 1);
        Signals::setRaw (processor.characterParameter, static_cast<float> (c.character));
        Signals::setRaw (processor.rateParameter, c.rateHz);
        Signals::setRaw (processor.aliasParameter, 100.0f);
        Signals::setRaw (processor.bitsParameter, 24.0f);
        processor.prepareToPlay (c.sampleRate, 512);

        juce::AudioBuffer<float> buffer (1, 1);
        buffer.setSample (0, 0, 0.5f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        // The second stage took one sample of the first stage's output: its share (1 - c)
        // gives the coefficient without knowing what the shaper made of the input.
        const double preCoefficient = 1.0 - static_cast<double> (processor.antiAliasState2[0]) / static_cast<double> (processor.antiAliasState1[0]);
        const double reconstructionCoefficient = 1.0 - static_cast<double> (processor.reconstructionState[0]) / static_cast<double> (processor.heldSample[0]);

        EXPECT_NEAR (preCoefficient, std::exp (-Signals::twoPi * static_cast<double> (c.preCutoffHz) / c.sampleRate), 2.0e-6) << c.name;
        EXPECT_NEAR (reconstructionCoefficient, std::exp (-Signals::twoPi * static_cast<double> (c.reconstructionCutoffHz) / c.sampleRate), 2.0e-6) << c.name;
    }
}
