/*
 * Tests the processor's twelve published parameters against a hand-written table, then checks how
 * values are set, snapped, saved and read back. The table lists each id, name, range, step and
 * default in publishing order, and the fixture gives every test a fresh VYKAudioProcessor. Further
 * tests cover the parameter classes and choice lists, the two-step switches, the rate skew,
 * setting by id with and without a gesture, the character index, readRawValue's fallback, and the
 * flag that marks the current preset modified.
 */
#include "processor/ParameterIds.h"
#include "processor/VYKAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// One row of the table. start, end and interval are compared with the parameter's
// NormalisableRange, and defaultValue is given in plain units.
struct ParameterRow
{
    const char* id;
    const char* name;
    float start, end, interval, defaultValue;
};

// The product's parameter table: ranges, steps and defaults.
constexpr ParameterRow parameterTable[] {
    { "power", "Power", 0.0f, 1.0f, 1.0f, 1.0f },
    { "character", "Character", 0.0f, 5.0f, 1.0f, 0.0f },
    { "bits", "Bits", 1.0f, 24.0f, 1.0f, 12.0f },
    { "rate", "Rate", 250.0f, 96000.0f, 1.0f, 12000.0f },
    { "jitter", "Jitter", 0.0f, 100.0f, 0.01f, 0.0f },
    { "alias", "Alias", 0.0f, 100.0f, 0.01f, 55.0f },
    { "drive", "Drive", 0.0f, 24.0f, 0.01f, 0.0f },
    { "noise", "Noise", -96.0f, -24.0f, 0.01f, -96.0f },
    { "quantize", "Quantize", 0.0f, 2.0f, 1.0f, 0.0f },
    { "dither", "Dither", 0.0f, 1.0f, 1.0f, 0.0f },
    { "mix", "Mix", 0.0f, 100.0f, 0.01f, 100.0f },
    { "output", "Output", -24.0f, 12.0f, 0.01f, 0.0f },
};

class Parameters : public ::testing::Test
{
protected:
    VYKAudioProcessor processor;
};
} // namespace

TEST_F (Parameters, LayoutMatchesTheTableInOrder)
{
    const auto& published = processor.getParameters();
    // ASSERT stops the test if the count differs, before the loop could index past the table.
    ASSERT_EQ (published.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        const auto& row = parameterTable[i];
        SCOPED_TRACE (row.id);
        // Every published parameter must be a ranged parameter, so its id, range and default can
        // be read.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (published[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->getParameterID(), row.id);
        // getName (100) asks for the name cut to at most 100 characters, which is long enough for
        // any name here.
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_EQ (parameter->getLabel(), juce::String());

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        // The default is stored normalised, so it is converted back to plain units before
        // comparing. For rate, that means going back through the skewed range to 12000.
        EXPECT_FLOAT_EQ (range.convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue);
        // The processor's own reader must agree with the table from the start.
        EXPECT_FLOAT_EQ (processor.getParameterValue (row.id), row.defaultValue);
    }
}

TEST_F (Parameters, ClassesAndChoices)
{
    auto* character = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("character"));
    auto* quantize = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("quantize"));
    ASSERT_NE (character, nullptr);
    ASSERT_NE (quantize, nullptr);
    // The order of the choices matters, because a stored index selects the entry.
    EXPECT_EQ (character->choices, (juce::StringArray { "Clean", "Sampler", "8-Bit", "16-Bit", "DAC", "Broken" }));
    EXPECT_EQ (quantize->choices, (juce::StringArray { "Round", "Trunc", "Shift" }));
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (processor.parameters.getParameter ("power")), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (processor.parameters.getParameter ("dither")), nullptr);
    EXPECT_NE (dynamic_cast<juce::AudioParameterInt*> (processor.parameters.getParameter ("bits")), nullptr);
    // Every remaining id must be a float parameter.
    for (auto* id : { "rate", "jitter", "alias", "drive", "noise", "mix", "output" })
        EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (processor.parameters.getParameter (id)), nullptr) << id;
}

// A host may set any normalised value; a switch holds the step it stands for, so what
// the host reads back is what a saved state gives back after other values came between.
TEST_F (Parameters, SwitchesHoldOnlyTheirTwoSteps)
{
    struct Case { float hostValue; float step; };
    // Values at or above 0.5 step to 1, and values below step to 0. Out-of-range values clamp, NaN
    // gives 0, plus infinity gives 1 and minus infinity gives 0.
    const Case cases[] {
        { 0.28f, 0.0f }, { 0.4999f, 0.0f }, { 0.5f, 1.0f }, { 0.72f, 1.0f }, { 1.0f, 1.0f }, { 0.0f, 0.0f },
        { -1.0f, 0.0f }, { 2.0f, 1.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { std::numeric_limits<float>::infinity(), 1.0f }, { -std::numeric_limits<float>::infinity(), 0.0f },
    };
    // Values the host sets between the save and the restore, one of each step.
    const float inBetween[] { 0.155f, 0.93f };

    for (auto* id : { "power", "dither" })
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (id) + " set to " + juce::String (c.hostValue));
            parameter->setValueNotifyingHost (c.hostValue);
            EXPECT_EQ (parameter->getValue(), c.step);
            EXPECT_EQ (processor.getParameterValue (id), c.step);
            // The text shown for the held value is "On" or "Off". getText is given 16 as its
            // maximum length.
            EXPECT_EQ (parameter->getText (parameter->getValue(), 16), c.step > 0.5f ? "On" : "Off");

            juce::MemoryBlock saved;
            // The state is saved right after each set. The parameter is then moved to a value of
            // each step and the state restored, and each restore must bring back the saved step.
            processor.getStateInformation (saved);

            for (auto other : inBetween)
            {
                parameter->setValueNotifyingHost (other);
                processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
                EXPECT_EQ (parameter->getValue(), c.step) << "after " << other;
            }
        }

        // Two steps, both boolean and discrete. The text parser accepts "On" and also lower-case
        // "off".
        EXPECT_EQ (parameter->getNumSteps(), 2);
        EXPECT_TRUE (parameter->isBoolean());
        EXPECT_TRUE (parameter->isDiscrete());
        EXPECT_EQ (parameter->getValueForText ("On"), 1.0f);
        EXPECT_EQ (parameter->getValueForText ("off"), 0.0f);
    }
}

TEST_F (Parameters, RateSkewCentresOn8kHz)
{
    const auto& range = processor.parameters.getParameter ("rate")->getNormalisableRange();
    // ln 0.5 / ln ((8000 - 250) / (96000 - 250)), in single precision.
    EXPECT_NEAR (range.skew, 0.27571f, 1.0e-5f);
    // The skew is one-sided, so the knob's middle maps to 8000 Hz: 250 + 95750 × 0.5^(1 / 0.27571)
    // ≈ 250 + 95750 × 0.0809 ≈ 8000.
    EXPECT_FALSE (range.symmetricSkew);
    EXPECT_NEAR (range.convertFrom0to1 (0.5f), 8000.0f, 0.01f);
}

TEST_F (Parameters, SettingByIdSnapsToTheRange)
{
    struct Case { const char* id; float requested; float stored; };
    // Each request is clamped to the range and snapped to its interval. For example, 12345.6
    // rounds to 12346 at step 1, 33.333 to 33.33 at step 0.01, 12.7 bits to 13, and character 9
    // clamps to 5.
    const Case cases[] {
        { "rate", 12345.6f, 12346.0f },
        { "rate", 10.0f, 250.0f },
        { "rate", 200000.0f, 96000.0f },
        { "jitter", 33.333f, 33.33f },
        { "bits", 12.7f, 13.0f },
        { "character", 9.0f, 5.0f },
        { "output", -30.0f, -24.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " " + juce::String (c.requested));
        processor.setParameterValueWithGesture (c.id, c.requested);
        // The tolerance is relative, 2e-6 of the expected value; for a rate of 12346 that is about
        // 0.025.
        EXPECT_NEAR (processor.getParameterValue (c.id), c.stored, std::abs (c.stored) * 2.0e-6f);
        // The plain setter, run after resetting the value to 0, must snap the request exactly as
        // the gesture setter did.
        processor.setParameterValue (c.id, 0.0f);
        processor.setParameterValue (c.id, c.requested);
        EXPECT_NEAR (processor.getParameterValue (c.id), c.stored, std::abs (c.stored) * 2.0e-6f);
    }
}

namespace
{
// Counts the processor's listener callbacks: gesture begins and ends, and each parameter change.
struct GestureCounter : juce::AudioProcessorListener
{
    int begins = 0, ends = 0, changes = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
};
} // namespace

TEST_F (Parameters, GestureWrapsOnlyTheGestureSetter)
{
    GestureCounter counter;
    processor.addListener (&counter);

    // The gesture setter wraps its single change in exactly one begin and one end.
    processor.setParameterValueWithGesture ("mix", 40.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);
    EXPECT_EQ (counter.changes, 1);

    // The plain setter changes the value with no gesture around it.
    processor.setParameterValue ("mix", 30.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.changes, 2);

    // Both setters ignore an unknown id: no callback fires, and reading the id gives 0.
    processor.setParameterValueWithGesture ("nonsense", 1.0f);
    processor.setParameterValue ("nonsense", 1.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.changes, 2);
    EXPECT_EQ (processor.getParameterValue ("nonsense"), 0.0f);

    processor.removeListener (&counter);
}

TEST_F (Parameters, CharacterIndexRoundsAndClamps)
{
    struct Case { float raw; int expected; };
    // The raw value is rounded, then clamped to 0..5. So 2.5 gives 3, 1.49 gives 1, -1 gives 0, 7
    // and infinity give 5, and NaN gives 0.
    const Case cases[] { { 2.5f, 3 }, { 7.0f, 5 }, { -1.0f, 0 }, { 1.49f, 1 },
                         { std::numeric_limits<float>::quiet_NaN(), 0 },
                         { std::numeric_limits<float>::infinity(), 5 } };

    for (const auto& c : cases)
    {
        // store writes the raw value directly, without the parameter's range, so out-of-range and
        // non-finite values reach getCharacterIndex.
        processor.characterParameter->store (c.raw);
        EXPECT_EQ (processor.getCharacterIndex(), c.expected) << c.raw;
    }
}

TEST_F (Parameters, ReadRawValueFallsBackOnNull)
{
    std::atomic<float> value { 3.5f };
    EXPECT_EQ (VYKAudioProcessor::readRawValue (&value, 1.0f), 3.5f);
    // A null pointer yields the fallback passed in, here rate's default.
    EXPECT_EQ (VYKAudioProcessor::readRawValue (nullptr, 12000.0f), 12000.0f);
}

TEST_F (Parameters, AnyChangeMarksThePresetModifiedUnlessIgnored)
{
    for (auto* id : ParameterIds::all)
    {
        SCOPED_TRACE (id);
        auto* parameter = processor.parameters.getParameter (id);
        const float before = parameter->getValue();
        // A normalised value on the other side of 0.5 is chosen, so the change is real for
        // switches and choices too.
        const float other = before > 0.5f ? 0.0f : 1.0f;

        processor.currentPresetModified = false;
        // While ignoreParameterChanges is set, a host change leaves the modified flag false. Once
        // it is cleared, changing the value back sets the flag.
        processor.ignoreParameterChanges = true;
        parameter->setValueNotifyingHost (other);
        EXPECT_FALSE (processor.currentPresetModified.load());

        processor.ignoreParameterChanges = false;
        parameter->setValueNotifyingHost (before);
        EXPECT_TRUE (processor.currentPresetModified.load());
    }
}
