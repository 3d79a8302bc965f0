/*
 * Feeds the processor tens of thousands of damaged state blocks and checks that each one either
 * clears the undo history or leaves the captured state tree equivalent to what it was. Mutator
 * draws everything from one seeded generator, building odd documents and damaging byte blocks, so
 * every run sees the same sequence. The blocks start from saved factory presets, deeply nested
 * documents and freshly generated documents. Each iteration opens and pushes an undo step first,
 * so canUndo afterwards tells an ignored block from an applied one. Parameters must stay finite
 * and in range, and audio is checked periodically.
 */
#include "helpers/StateBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace StateBlocks;

// Thousands of damaged state blocks, as a broken host, a truncated project file or a
// hostile one would hand them over. Seeded, so a failure repeats.

namespace
{
// The closing bounds make this expect more than 1000 ignored blocks (20000 / 20) and fewer than
// 19000.
constexpr int mutatedBlocks = 20000;
constexpr std::uint32_t seed = 20261212;

// Attribute texts that a number parser may stumble on: non-finite, beyond float range, tiny,
// hexadecimal, padded, comma-decimal, empty and non-numeric ones.
const char* const strangeValues[] { "nan", "NaN", "inf", "-inf", "1e39", "-1e39", "1e-45", "abc", "",
                                    "0x10", " 12 ", "-0", "1e308", "12,5", "true", "\xc3\xa9" };

// Real-looking ids mixed with an empty one and a differently cased spelling, so documents also
// carry names the processor must skip.
const char* const ids[] { "power", "character", "bits", "rate", "jitter", "alias", "drive", "noise",
                          "quantize", "dither", "mix", "output", "unknown", "", "Bits" };

class Mutator
{
public:
    explicit Mutator (std::uint32_t seedValue) : random (seedValue) {}

    // Returns a uniform integer in [0, limit); for example, below (3) yields 0, 1 or 2. The limit
    // must be at least 1, because 0 would ask for the range (0, -1).
    int below (int limit) { return std::uniform_int_distribution<int> (0, limit - 1) (random); }

    // The array size is deduced from the type, so this takes fixed arrays only and never indexes
    // past their end.
    template <typename T, size_t n>
    const T& pick (const T (&items)[n]) { return items[below (static_cast<int> (n))]; }

    /** A document in our format, but with values and ids drawn from strange ones,
        duplicated children and foreign elements. */
    juce::String strangeDocument()
    {
        juce::String children;
        // From 0 to 19 children, so some documents have an empty body.
        const int count = below (20);

        for (int i = 0; i < count; ++i)
        {
            // Cases 2 and 3 both fall to the default. Half the children are therefore PARAM
            // elements with a value, a quarter are PARAM elements without one, and a quarter are
            // foreign Other elements.
            switch (below (4))
            {
                case 0:  children << "<PARAM id=\"" << pick (ids) << "\"/>"; break;
                case 1:  children << "<Other id=\"" << pick (ids) << "\" value=\"" << pick (strangeValues) << "\"/>"; break;
                default: children << paramElement (pick (ids), pick (strangeValues)); break;
            }
        }

        juce::String attributes;
        // Each root attribute is written with probability one half, and always with a strange
        // value.
        const char* const keys[] { "uiCurrentPresetName", "uiCurrentPresetIsUser", "uiCurrentPresetModified",
                                   "uiSavedWindowWidth", "uiSavedWindowHeight", "uiSavedWindowSizeSet" };

        for (auto* key : keys)
            if (below (2) == 0)
                attributes << key << "=\"" << pick (strangeValues) << "\" ";

        // One document in eight gets a root name other than PARAMETERS.
        return document (attributes, children, below (8) == 0 ? "Foreign" : "PARAMETERS");
    }

    // Applies one to three random edits to the block and returns the result. An edit that empties
    // the block ends the loop early, because every case indexes at least one byte.
    std::vector<char> mutate (std::vector<char> block)
    {
        const int steps = 1 + below (3);

        for (int step = 0; step < steps && ! block.empty(); ++step)
        {
            // Re-read on every step, because earlier edits grow or shrink the block.
            const auto size = static_cast<int> (block.size());

            switch (below (7))
            {
                // Truncates to a random length strictly below the current one, possibly to
                // nothing.
                case 0: block.resize (static_cast<size_t> (below (size))); break;
                case 1:
                    // Overwrites one to eight random positions with random bytes, and the same
                    // position may be hit twice.
                    for (int flips = 1 + below (8); --flips >= 0;)
                        block[static_cast<size_t> (below (size))] = static_cast<char> (below (256));
                    break;
                case 2:
                    // Only a block that still holds the 8-byte header (4 magic bytes and the
                    // 4-byte length) gets its length field rewritten.
                    if (size >= 8)
                    {
                        // The candidates straddle the real text length, since size - 9 is what a
                        // saved block's field holds. They also include zero, negatives, both int32
                        // extremes and a random value.
                        const std::int32_t lengths[] { 0, -1, -size, size - 9, size - 8, size, size * 2,
                                                       0x7fffffff, static_cast<std::int32_t> (0x80000000u),
                                                       below (size) };
                        setLengthField (block, pick (lengths));
                    }
                    break;
                case 3:
                {
                    // Splice a run of bytes from one place to another.
                    const auto from = static_cast<size_t> (below (size));
                    // The length runs from 0 to min(64, bytes after from), so the run never passes
                    // the end. For example, size 10 with from 7 allows lengths 0 to 3.
                    const auto length = static_cast<size_t> (below (juce::jmin (64, size - static_cast<int> (from)) + 1));
                    // The run is copied out first, because inserting a vector's own range into it
                    // would invalidate the source iterators.
                    const std::vector<char> run (block.begin() + static_cast<long> (from),
                                                 block.begin() + static_cast<long> (from + length));
                    block.insert (block.begin() + below (size), run.begin(), run.end());
                    break;
                }
                case 4:
                {
                    // Fragments that open comments, CDATA sections, entities or instructions, or
                    // close the root, each inserted to break the markup.
                    const char* const fragments[] { "<", ">", "/>", "\"", "'", "<a>", "</PARAMETERS>", "<!--",
                                                    "<![CDATA[", "&amp;", "&#0;", "&unknown;", "<?x", "\n" };
                    const juce::String fragment (pick (fragments));
                    const auto at = block.begin() + below (size);
                    // Inserts the fragment's UTF-8 bytes without a terminating zero.
                    block.insert (at, fragment.toRawUTF8(), fragment.toRawUTF8() + fragment.getNumBytesAsUTF8());
                    break;
                }
                case 5: block.erase (block.begin() + below (size)); break;
                // Only case 6 reaches here, and it appends one random byte.
                default: block.push_back (static_cast<char> (below (256))); break;
            }
        }

        return block;
    }

private:
    std::mt19937 random;
};

// An ASSERT failure returns only from this helper, but gtest still records it as a failure of the
// test.
void expectEveryParameterFiniteAndInRange (const VYKAudioProcessor& processor)
{
    for (auto* id : ParameterIds::all)
    {
        const auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr);
        const auto& range = parameter->getNormalisableRange();
        const float value = processor.getParameterValue (id);
        ASSERT_TRUE (std::isfinite (value)) << id;
        ASSERT_GE (value, range.start) << id;
        ASSERT_LE (value, range.end) << id;
    }
}

// Prepares at 48 kHz with 256-sample blocks and runs one block of a 440 Hz sine at half amplitude
// through both channels. Every output sample must then be finite.
void expectAudioStillFlows (VYKAudioProcessor& processor)
{
    constexpr int blockSize = 256;
    constexpr double sampleRate = 48000.0;
    constexpr double toneHz = 440.0;
    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (channel, i, static_cast<float> (
                0.5 * std::sin (juce::MathConstants<double>::twoPi * toneHz * i / sampleRate)));

    processor.processBlock (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_TRUE (std::isfinite (buffer.getSample (channel, i)));
}
} // namespace

TEST (StateBlockMutation, DamagedBlocksNeverBreakTheProcessor)
{
    VYKAudioProcessor processor;
    Mutator mutator (seed);

    // Seeds: every factory preset saved as the host would save it, and strange documents.
    std::vector<std::vector<char>> seeds;

    // Each factory preset is loaded and saved, giving well-formed blocks as the mutator's starting
    // points.
    for (const auto& name : processor.getFactoryPresetNames())
    {
        processor.loadFactoryPreset (name);
        seeds.push_back (saveState (processor));
    }

    // Nesting around the limit of what is parsed, our children inside.
    for (const int depth : { 30, 31, 40 })
    {
        juce::String open, close;

        // Levels start at 2, so depth d gives d - 2 wrapping elements; for example, 30 gives 28.
        for (int level = 2; level < depth; ++level)
        {
            open << "<n>";
            // Closing tags are prepended so they close in the reverse order of the opening ones.
            close = "</n>" + close;
        }

        seeds.push_back (makeBlock (document ("", open + paramElement ("bits", "2") + close)));
    }

    // Counts the blocks that left the undo step in place, that is, the ignored ones.
    int ignored = 0;

    for (int i = 0; i < mutatedBlocks; ++i)
    {
        // An undo step that only an applied block may clear tells ignored from applied.
        processor.beginUndoStep ("Edit Jitter");
        // Jitter and the preset name change with i, so each pushed step differs from the previous
        // one.
        processor.setParameterValue ("jitter", static_cast<float> (i % 100));
        processor.setCurrentPreset ("Step " + juce::String (i), false, false);
        processor.pushUndoStep();
        ASSERT_TRUE (processor.canUndo());

        const auto before = processor.captureStateTree();
        // One source in three is a newly generated strange document, and the rest are random seed
        // blocks.
        const auto source = mutator.below (3) == 0 ? makeBlock (mutator.strangeDocument())
                                                   : seeds[static_cast<size_t> (mutator.below (static_cast<int> (seeds.size())))];
        // One block in ten is restored without mutation.
        const auto block = mutator.below (10) == 0 ? source : mutator.mutate (source);

        restoreState (processor, block);
        expectEveryParameterFiniteAndInRange (processor);

        // An undo step still present means the block was ignored, and an ignored block must leave
        // the whole tree equivalent to the snapshot.
        if (processor.canUndo())
        {
            ++ignored;
            ASSERT_TRUE (processor.captureStateTree().isEquivalentTo (before)) << "block " << i;
        }

        // Runs at i = 0, 500, … 19500, which is 40 times in all.
        if (i % 500 == 0)
            expectAudioStillFlows (processor);
    }

    // Both paths must be exercised for the run to mean anything.
    EXPECT_GT (ignored, mutatedBlocks / 20);
    EXPECT_LT (ignored, mutatedBlocks - mutatedBlocks / 20);
    expectAudioStillFlows (processor);

    // The processor still saves a block that restores into a fresh one.
    VYKAudioProcessor fresh;
    // Whatever the damaged blocks left behind must save into a block that restores identical
    // parameter values into a new processor.
    restoreState (fresh, saveState (processor));
    EXPECT_EQ (readValues (fresh), readValues (processor));
}

// Damages only the header: truncation to at most 8 bytes, a nonzero XOR on one of the first four
// bytes, or a length field of zero or below. Every such block must be refused.
TEST (StateBlockMutation, HeaderFaultsAreAlwaysIgnored)
{
    VYKAudioProcessor processor;
    Mutator mutator (seed + 1);
    processor.loadFactoryPreset ("Broken Clock");
    const auto saved = saveState (processor);
    const auto before = processor.captureStateTree();

    for (int i = 0; i < 500; ++i)
    {
        // Each iteration starts from a fresh copy, so damage never accumulates.
        auto block = saved;

        switch (i % 3)
        {
            case 0: block.resize (static_cast<size_t> (mutator.below (9))); break;
            case 1: block[static_cast<size_t> (mutator.below (4))] ^= static_cast<char> (1 + mutator.below (255)); break;
            default: setLengthField (block, -mutator.below (1 << 30)); break;
        }

        restoreState (processor, block);
        // An applied block would clear the history, so canUndo staying true shows this one was
        // refused.
        ASSERT_TRUE (processor.canUndo());
        ASSERT_TRUE (processor.captureStateTree().isEquivalentTo (before));
    }
}
