/*
 * Checks the factory presets through the processor's public calls. Each test builds a fresh
 * processor, or scrambles one with `scramble`, and then calls `loadFactoryPreset`. It then reads
 * back the parameter values, the preset names and the undo history. `presetTable` is the reference
 * for both the menu order and the expected values. `expectValues` matches values by index against
 * `ParameterIds::all`.
 */
#include "helpers/StateBlocks.h"

#include <gtest/gtest.h>

using namespace StateBlocks;

namespace
{
// One row per factory preset; `values` is compared position by position with `ParameterIds::all`,
// so its order must match that list.
struct PresetRow
{
    const char* name;
    Values values; // layout order: power, character, bits, rate, jitter, alias, drive, noise, quantize, dither, mix, output
};

// The product's factory preset table, in menu order.
const PresetRow presetTable[] {
    { "Default", { 1, 0, 12, 12000, 0, 55, 0, -96, 0, 0, 100, 0 } },
    { "Vintage Sampler", { 1, 1, 12, 22050, 9, 28, 4, -76, 0, 1, 100, -1 } },
    { "8-Bit Drums", { 1, 2, 8, 12000, 11, 68, 6, -66, 1, 0, 100, -2 } },
    { "Early Digital", { 1, 3, 16, 32000, 4, 22, 2, -88, 0, 1, 100, -0.5f } },
    { "Crunchy DAC", { 1, 4, 10, 16000, 18, 48, 7, -72, 2, 1, 100, -2.5f } },
    { "Broken Clock", { 1, 5, 7, 8000, 58, 88, 8, -58, 1, 0, 100, -4 } },
    { "Lo-Fi Vocal", { 1, 1, 11, 14000, 7, 20, 2.5f, -78, 0, 1, 72, -1 } },
    { "Drum Machine", { 1, 2, 9, 18000, 5, 56, 4.5f, -74, 0, 0, 100, -1.5f } },
    { "Subtle Digital Age", { 1, 3, 14, 30000, 3, 15, 1, -92, 0, 1, 45, 0 } },
    { "Total Data Loss", { 1, 5, 4, 2600, 84, 100, 12, -48, 2, 0, 100, -6 } },
};

// Only `expected.size()` entries are compared, each within 1e-4, and a failure names the parameter
// at that index.
void expectValues (const Values& actual, const Values& expected)
{
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], 1.0e-4f) << ParameterIds::all[i];
}

/** Moves every parameter away from every preset's value, power off. */
void scramble (VYKAudioProcessor& processor)
{
    // The values are written in `ParameterIds::all` order, so the leading 0 switches power off.
    const Values odd { 0, 4, 23, 50000, 99, 1, 23, -30, 1, 1, 3, 11 };

    for (size_t i = 0; i < odd.size(); ++i)
        processor.setParameterValue (ParameterIds::all[i], odd[i]);
}

// Undoes until nothing is left, so afterwards the processor is back at the start of its history
// and the count equals the steps that were recorded.
int countUndoSteps (VYKAudioProcessor& processor)
{
    int steps = 0;

    for (; processor.canUndo(); ++steps)
        processor.undo();

    return steps;
}
} // namespace

TEST (FactoryPresets, ListsTheTenNamesInMenuOrder)
{
    VYKAudioProcessor processor;
    juce::StringArray expected;

    for (const auto& row : presetTable)
        expected.add (row.name);

    // Compared as one `StringArray`, so a wrong count, name or order each fails.
    EXPECT_EQ (processor.getFactoryPresetNames(), expected);
}

TEST (FactoryPresets, EachSetsItsValuesAndPowerAndBecomesCurrent)
{
    VYKAudioProcessor processor;

    for (const auto& row : presetTable)
    {
        SCOPED_TRACE (row.name);
        scramble (processor);
        // Confirms the scramble counted as an edit, so the unmarked display name checked below
        // shows that the load cleared the mark.
        ASSERT_TRUE (processor.currentPresetModified.load());

        processor.loadFactoryPreset (row.name);
        expectValues (readValues (processor), row.values);
        EXPECT_EQ (processor.getCurrentPresetName(), row.name);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), row.name);
        EXPECT_FALSE (processor.isCurrentPresetUser());
        EXPECT_EQ (processor.undoManager.getUndoDescription(), "Factory Preset");
    }
}

TEST (FactoryPresets, UnknownNamesLoadDefaultUnderTheirOwnName)
{
    struct Case
    {
        const char* name;
        const char* expectedCurrent;
    };

    // Names are matched exactly: changing the case of a real name falls back to Default's values.
    // An empty name leaves "Presets" as the display name.
    const Case cases[] { { "vintage sampler", "vintage sampler" },
                         { "TOTAL DATA LOSS", "TOTAL DATA LOSS" },
                         { "Not A Preset", "Not A Preset" },
                         { "", "Presets" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        VYKAudioProcessor processor;
        scramble (processor);
        // Starts from another current preset, so the name and the user flag checked below can only
        // come from the fallback load.
        processor.setCurrentPreset ("Mine", true, true);

        processor.loadFactoryPreset (c.name);
        expectValues (readValues (processor), presetTable[0].values);
        EXPECT_EQ (processor.getCurrentPresetDisplayName(), c.expectedCurrent);
        EXPECT_FALSE (processor.isCurrentPresetUser());
    }
}

TEST (FactoryPresets, RecordsOneStepPerRealChange)
{
    VYKAudioProcessor processor;

    // From a fresh processor "Default" changes only the preset's name, which is a step.
    processor.loadFactoryPreset ("Default");
    // Three loads give two steps: Default changes only the name, the first "Broken Clock" changes
    // the values, and loading it again changes nothing.
    processor.loadFactoryPreset ("Broken Clock");
    processor.loadFactoryPreset ("Broken Clock");
    EXPECT_EQ (countUndoSteps (processor), 2);
    // With every step undone, the name is the fresh processor's "Presets".
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
}

TEST (FactoryPresets, AnEditAddsTheMarkAndReloadingRemovesIt)
{
    VYKAudioProcessor processor;
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    processor.setParameterValue ("mix", 50.0f);
    // An edit made before any preset is loaded still appends " *" to the display name.
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets *");

    processor.loadFactoryPreset ("Lo-Fi Vocal");
    processor.setParameterValueWithGesture ("drive", 9.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Lo-Fi Vocal *");
    // The mark lives only in the display name; the current name stays plain.
    EXPECT_EQ (processor.getCurrentPresetName(), "Lo-Fi Vocal");

    // Reloading the same preset restores its values, which drops the mark.
    processor.loadFactoryPreset ("Lo-Fi Vocal");
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Lo-Fi Vocal");
}
