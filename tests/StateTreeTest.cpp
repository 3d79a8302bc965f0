/*
 * Checks how the processor restores state blocks. Bad headers, unparsable or unsafe XML and
 * excessive nesting are refused with everything kept. Usable blocks are applied even with foreign
 * roots, extra elements or an overlong length field, and applying them clears the history. The
 * StateBlock fixture gives each test a processor with an edited preset, an undo step, a
 * user-preset record and a saved window size, and expectUntouched checks all of these. Further
 * tests cover value sanitising, window-size rules, round trips, the written block layout, capture
 * as a copy and applying preset-file trees.
 */
#include "helpers/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace StateBlocks;

namespace
{
/** A processor with something to lose: a loaded preset that was then edited (so there
    is an undo step), a user-preset record and a saved window size. */
class StateBlock : public ::testing::Test
{
protected:
    // Moves bits to 5 inside a pushed undo step so canUndo is true. It then sets a user preset
    // record marked modified and a 900 x 650 window, which every test starts from.
    StateBlock()
    {
        processor.loadFactoryPreset ("Crunchy DAC");
        processor.beginUndoStep ("Edit Bits");
        processor.setParameterValue ("bits", 5.0f);
        processor.pushUndoStep();
        processor.setCurrentPreset ("My Preset", true, true);
        processor.savedWindowWidth = 900.0f;
        processor.savedWindowHeight = 650.0f;
        processor.savedWindowSizeSet = true;
    }

    // Checks every piece of fixture state, including the undo step, which an applied block would
    // clear.
    void expectUntouched (const Values& before)
    {
        EXPECT_EQ (readValues (processor), before);
        EXPECT_EQ (processor.getCurrentPresetName(), "My Preset");
        EXPECT_TRUE (processor.isCurrentPresetUser());
        EXPECT_TRUE (processor.currentPresetModified.load());
        EXPECT_TRUE (processor.savedWindowSizeSet.load());
        EXPECT_EQ (processor.savedWindowWidth.load(), 900.0f);
        EXPECT_EQ (processor.savedWindowHeight.load(), 650.0f);
        EXPECT_TRUE (processor.canUndo());
    }

    VYKAudioProcessor processor;
};

// After the declaration, writes depth opening a-tags and then as many closing ones; for example,
// depth 2 gives <a><a></a></a>.
juce::String nestedDocument (int depth)
{
    std::string text ("<?xml version=\"1.0\"?>");

    for (int i = 0; i < depth; ++i)
        text += "<a>";

    for (int i = 0; i < depth; ++i)
        text += "</a>";

    return juce::String (text);
}

// A well-formed document that sets bits to 3 and the preset name, so damage to the block's header
// is the only reason to refuse it.
const juce::String validDocument = document ("uiCurrentPresetName=\"Restored\"", paramElement ("bits", "3"));
} // namespace

TEST_F (StateBlock, IgnoresBadBlocksAndKeepsEverything)
{
    struct Case
    {
        const char* name;
        std::vector<char> block;
    };

    // The magic is the first four bytes, so changing the fourth breaks it.
    auto wrongMagic = makeBlock (validDocument);
    wrongMagic[3] = '?';
    auto zeroLength = makeBlock (validDocument, 0);
    auto negativeLength = makeBlock (validDocument);
    setLengthField (negativeLength, -20);
    auto eightBytes = makeBlock (validDocument);
    // Eight bytes keep the header but no text, since the text starts at offset 8.
    eightBytes.resize (8);

    // Every case must be refused whole. The 257-element case is one above the 256 elements that
    // the foreign-roots test accepts.
    const Case cases[] {
        { "empty", {} },
        { "eight bytes", eightBytes },
        { "wrong magic", wrongMagic },
        { "length 0", zeroLength },
        { "negative length", negativeLength },
        { "not XML", makeBlock ("this is not XML at all") },
        { "unclosed element", makeBlock ("<PARAMETERS><PARAM id=\"bits\" value=\"3\"") },
        // We never write a document type; the framework's entity expansion is not made
        // for untrusted text, so a block that carries one is refused.
        { "document type with entities",
          makeBlock ("<?xml version=\"1.0\"?><!DOCTYPE PARAMETERS [<!ENTITY e \"&e;\">]>"
                     "<PARAMETERS uiCurrentPresetName=\"&e;\"/>") },
        // Parsing recurses once per level: this deep it would overflow the stack.
        { "nested 200000 deep", makeBlock (nestedDocument (200000)) },
        { "257 elements", makeBlock (nestedDocument (257)) },
        // A lead byte whose sequence is cut off by the end of the text, with no zero byte
        // after it: the framework's parser would read past the end of the host's buffer
        // (the AddressSanitizer run sees it).
        { "truncated UTF-8", makeUnterminatedBlock ("<PARAMETERS><PARAM id=\"bits\" value=\"3\"/>\xf0") },
        // The framework's parser loops forever on this (found by the fuzzer).
        { "processing instruction inside an element", makeBlock ("<PARAMETERS>.<?x?>text") },
        { "processing instruction after a broken tag", makeBlock ("<PARAMETERS a=\"0\"><P!i..<?x\"?> t\"e") },
        { "bad continuation", makeBlock ("<PARAMETERS uiCurrentPresetName=\"\xe2\x28\xa1\"/>") },
    };

    // One snapshot serves every case, because each refused block must leave the values as they
    // were.
    const auto before = readValues (processor);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // For the empty case, data() may be null with size 0.
        processor.setStateInformation (c.block.data(), static_cast<int> (c.block.size()));
        expectUntouched (before);
    }

    // A null pointer with a nonzero size must be refused as well.
    processor.setStateInformation (nullptr, 100);
    expectUntouched (before);
}

TEST_F (StateBlock, AppliesWhatIsPresentWhenTheLengthFieldIsTooLong)
{
    // The length field claims 1 MiB, far more than the block holds, yet the text present is
    // applied and the history cleared.
    restoreState (processor, makeBlock (validDocument, 1 << 20));
    EXPECT_EQ (processor.getParameterValue ("bits"), 3.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Restored");
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (StateBlock, AppliesForeignRootsCommentsAndUpTo256Elements)
{
    // A root named other than PARAMETERS is still read for its PARAM children.
    restoreState (processor, makeBlock (document ("", paramElement ("bits", "7"), "SomethingElse")));
    EXPECT_EQ (processor.getParameterValue ("bits"), 7.0f);

    // Deeper nesting and comments are not ours but are no reason to refuse a block.
    const juce::String nested ("<!-- note --><PARAM id=\"bits\" value=\"9\"><x><y/></x></PARAM>");
    restoreState (processor, makeBlock (document ("", nested)));
    EXPECT_EQ (processor.getParameterValue ("bits"), 9.0f);

    // 256 elements in all are taken.
    const auto siblings = juce::String::repeatedString ("<x/>", 254);
    restoreState (processor, makeBlock (document ("", paramElement ("bits", "11") + siblings)));
    EXPECT_EQ (processor.getParameterValue ("bits"), 11.0f);
}

TEST_F (StateBlock, MissingChildKeepsItsValueAndChildWithoutValueTakesTheDefault)
{
    // Rate is absent from the block below, so it must keep this value.
    const float rateBefore = processor.getParameterValue ("rate");
    // Mix has no value attribute, so it takes its default of 100, and the unknown id is kept.
    restoreState (processor, makeBlock (document ("", paramElement ("bits", "20") + "<PARAM id=\"mix\"/>"
                                                          + paramElement ("unknown", "5"))));
    EXPECT_EQ (processor.getParameterValue ("bits"), 20.0f);
    EXPECT_EQ (processor.getParameterValue ("mix"), 100.0f);
    EXPECT_EQ (processor.getParameterValue ("rate"), rateBefore);

    const auto tree = processor.captureStateTree();
    // The unknown child survives in the captured tree, and the absent rate still has a child
    // there.
    EXPECT_TRUE (tree.getChildWithProperty ("id", "unknown").isValid());
    EXPECT_TRUE (tree.getChildWithProperty ("id", "rate").isValid());
}

TEST_F (StateBlock, WithoutUiPropertiesTheRecordIsResetAndTheWindowKept)
{
    // With no ui attributes the record falls back to Presets, not user and not modified. The
    // window size is left at 900 x 650.
    restoreState (processor, makeBlock (document ("", paramElement ("bits", "4"))));
    EXPECT_EQ (processor.getCurrentPresetName(), "Presets");
    EXPECT_FALSE (processor.isCurrentPresetUser());
    EXPECT_FALSE (processor.currentPresetModified.load());
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Presets");
    EXPECT_TRUE (processor.savedWindowSizeSet.load());
    EXPECT_EQ (processor.savedWindowWidth.load(), 900.0f);
    EXPECT_EQ (processor.savedWindowHeight.load(), 650.0f);
}

TEST_F (StateBlock, NonFiniteOrUnreadableValuesNeverReachTheParameters)
{
    struct Case
    {
        const char* id;
        const char* text;
        float expected; // the parameter's default for non-finite values, else the snapped value
    };

    // Worked cases: rate 200000 is clamped to 96000 and 12345.6 snaps to 12346, character 17 is
    // clamped to 5, and jitter 33.333 snaps to 33.33, a gap larger than the 1e-4 tolerance.
    const Case cases[] {
        { "rate", "nan", 12000.0f },       { "jitter", "inf", 0.0f },         { "alias", "-inf", 55.0f },
        { "mix", "NaN", 100.0f },          { "output", "1e39", 0.0f },       { "noise", "-1e39", -96.0f },
        { "bits", "1e300", 12.0f },        { "rate", "200000", 96000.0f },   { "rate", "12345.6", 12346.0f },
        { "character", "17", 5.0f },       { "quantize", "-3", 0.0f },        { "drive", "twelve", 0.0f },
        { "noise", "abc", -24.0f },        { "dither", "0.7", 1.0f },         { "jitter", "33.333", 33.33f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " = " + c.text);
        restoreState (processor, makeBlock (document ("", paramElement (c.id, c.text))));
        const float value = processor.getParameterValue (c.id);
        EXPECT_TRUE (std::isfinite (value));
        EXPECT_NEAR (value, c.expected, 1.0e-4f);

        // The live tree reports what the parameter holds, also after a second restore
        // that finds the parameter already at that value.
        restoreState (processor, makeBlock (document ("", paramElement (c.id, c.text))));
        const auto child = processor.captureStateTree().getChildWithProperty ("id", c.id);
        // Exact equality, so the tree must hold the parameter's float rather than the block's
        // text.
        EXPECT_EQ (static_cast<float> (child.getProperty ("value")), value);
    }
}

TEST_F (StateBlock, TakesTheSavedWindowSizeOnlyWhenUsable)
{
    struct Case
    {
        const char* attributes;
        bool expectSet;
        float width, height; // expected afterwards
    };

    // Only set=1 with both sizes finite and above zero replaces the window size. Any bad size, or
    // set=0, clears the flag but keeps 900 x 650.
    const Case cases[] {
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"1000\" uiSavedWindowHeight=\"700\"", true, 1000, 700 },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"0\" uiSavedWindowHeight=\"700\"", false, 900, 650 },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"800\" uiSavedWindowHeight=\"-2\"", false, 900, 650 },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"nan\" uiSavedWindowHeight=\"700\"", false, 900, 650 },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"800\" uiSavedWindowHeight=\"inf\"", false, 900, 650 },
        { "uiSavedWindowSizeSet=\"1\" uiSavedWindowWidth=\"1e39\" uiSavedWindowHeight=\"700\"", false, 900, 650 },
        { "uiSavedWindowSizeSet=\"0\" uiSavedWindowWidth=\"1000\" uiSavedWindowHeight=\"700\"", false, 900, 650 },
        // Missing properties keep the current record (set, 900 x 650).
        { "", true, 900, 650 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        // Reset before every case, because a case may clear the flag.
        processor.savedWindowWidth = 900.0f;
        processor.savedWindowHeight = 650.0f;
        processor.savedWindowSizeSet = true;
        // Passing {} as children leaves a document that carries only the root attributes.
        restoreState (processor, makeBlock (document (c.attributes, {})));
        EXPECT_EQ (processor.savedWindowSizeSet.load(), c.expectSet);
        EXPECT_EQ (processor.savedWindowWidth.load(), c.width);
        EXPECT_EQ (processor.savedWindowHeight.load(), c.height);
    }
}

TEST_F (StateBlock, RoundTripsIntoAFreshProcessor)
{
    processor.setParameterValue ("power", 0.0f);
    processor.setParameterValue ("jitter", 12.34f);
    processor.setParameterValue ("noise", -50.5f);
    processor.setCurrentPreset ("Round Trip", true, true);
    const auto saved = saveState (processor);

    VYKAudioProcessor fresh;
    restoreState (fresh, saved);
    EXPECT_EQ (readValues (fresh), readValues (processor));
    EXPECT_EQ (fresh.getCurrentPresetName(), "Round Trip");
    EXPECT_TRUE (fresh.isCurrentPresetUser());
    EXPECT_TRUE (fresh.currentPresetModified.load());
    // The window size was set by the fixture and travels in the block.
    EXPECT_TRUE (fresh.savedWindowSizeSet.load());
    EXPECT_EQ (fresh.savedWindowWidth.load(), 900.0f);
    EXPECT_EQ (fresh.savedWindowHeight.load(), 650.0f);

    // Saving the restored processor gives the very same block.
    EXPECT_EQ (saveState (fresh), saved);
}

TEST_F (StateBlock, WritesTheFrameworksBlockLayout)
{
    juce::MemoryBlock block;
    // Eight leftover bytes come first, so the checks below pass only if getStateInformation
    // replaces the content instead of appending.
    block.append ("leftover", 8);
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const char*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (juce::String (bytes, 4), "VC2!");
    // The length at offset 4 counts the text only: the total size minus the 4-byte magic, the
    // 4-byte field and the trailing zero. For example, 300 bytes in all gives 291.
    EXPECT_EQ (static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4)), block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    // The text begins at offset 8 and is read up to the trailing zero byte.
    const juce::String text (juce::CharPointer_UTF8 (bytes + 8));
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE (text.containsChar ('\n'));
    // The root attributes appear in this order, with the window sizes written with one decimal
    // place.
    EXPECT_TRUE (text.contains ("<PARAMETERS uiCurrentPresetName=\"My Preset\" uiCurrentPresetIsUser=\"1\" "
                                "uiCurrentPresetModified=\"1\" uiSavedWindowWidth=\"900.0\" "
                                "uiSavedWindowHeight=\"650.0\" uiSavedWindowSizeSet=\"1\">"));
}

TEST_F (StateBlock, RestoreDropsTheHistoryAndAnOpenStep)
{
    // Undo leaves a redo entry, and the begun step stays open, so the restore has both to drop.
    processor.undo();
    ASSERT_TRUE (processor.canRedo());
    processor.beginUndoStep ("Edit Mix");

    restoreState (processor, makeBlock (validDocument));
    EXPECT_FALSE (processor.canUndo());
    EXPECT_FALSE (processor.canRedo());

    // The step begun before the restore must not survive it, so this push records nothing.
    processor.setParameterValue ("mix", 10.0f);
    processor.pushUndoStep();
    EXPECT_FALSE (processor.canUndo());
}

TEST_F (StateBlock, CaptureIsADeepCopy)
{
    auto tree = processor.captureStateTree();
    // Editing the copy must reach neither the parameter nor a later capture.
    tree.getChildWithProperty ("id", "bits").setProperty ("value", 22, nullptr);
    tree.setProperty ("uiCurrentPresetName", "Changed", nullptr);

    EXPECT_EQ (processor.getParameterValue ("bits"), 5.0f);
    EXPECT_EQ (static_cast<float> (processor.captureStateTree().getChildWithProperty ("id", "bits")
                                       .getProperty ("value")),
               5.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "My Preset");
}

TEST_F (StateBlock, PresetFileApplyKeepsTheRecordButTakesTheWindowSize)
{
    auto tree = processor.captureStateTree();
    tree.setProperty ("uiCurrentPresetName", "From File", nullptr);
    tree.setProperty ("uiSavedWindowWidth", 1200.0, nullptr);
    tree.getChildWithProperty ("id", "bits").setProperty ("value", 16, nullptr);
    processor.setCurrentPreset ("Loader", true, false);

    // With false, bits and the window width come from the tree, while the record set just before
    // (Loader, not modified) is kept.
    processor.applyStateTree (tree, false);
    EXPECT_EQ (processor.getParameterValue ("bits"), 16.0f);
    EXPECT_EQ (processor.getCurrentPresetName(), "Loader");
    EXPECT_FALSE (processor.currentPresetModified.load());
    EXPECT_EQ (processor.savedWindowWidth.load(), 1200.0f);

    const auto before = readValues (processor);
    // An empty tree passed with true changes neither the values nor the record.
    processor.applyStateTree ({}, true);
    EXPECT_EQ (readValues (processor), before);
    EXPECT_EQ (processor.getCurrentPresetName(), "Loader");
}

TEST_F (StateBlock, RestoringMarksNothingModified)
{
    processor.setCurrentPreset ("Clean Slate", false, false);
    // Saved with bits at 5 from the fixture and an unmodified record. Restoring it after moving
    // bits to 19 must bring bits back and leave the display name exactly Clean Slate.
    auto block = saveState (processor);
    processor.setParameterValue ("bits", 19.0f);
    restoreState (processor, block);
    EXPECT_EQ (processor.getParameterValue ("bits"), 5.0f);
    EXPECT_EQ (processor.getCurrentPresetDisplayName(), "Clean Slate");
}
