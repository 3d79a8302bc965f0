// A saved block whose private-data length is near the longest that fits the block. Only
// a length that fits is private data; any longer one means the block has none, so the
// whole block goes to the processor, which reads its own part, and the bypass stays as
// it was. A check loose by a byte or a few takes such a block apart in the wrong place:
// the processor's part is lost and bytes of it are read as the private tree.

#include "DamagedStates.h"
#include "HostChecks.h"
#include "helpers/PlainChecks.h"

#include <cmath>
#include <cstring>

namespace
{
using PlainChecks::check;
using namespace DamagedStates;
using HostChecks::announce;
using HostChecks::nameOf;

constexpr double valueTolerance = 1.0e-5;

// Block values and the instance's own come from opposite fifths of every range, so every
// switch, choice and the bypass differ between the two as well as every continuous value.
constexpr double valueSpread = 0.2;

/** What a case leaves a value at: the block's, the one from before the block, or (the
    bypass only) off, which is what the framework's private reader gives bytes without
    its tree. */
enum class Leaves
{
    blocks,
    before,
    off
};

struct LengthCase
{
    const char* name;
    bool asSaved;        // the length the module wrote; otherwise:
    juce::int64 pastFit; // bytes past the longest length that fits the block
    Leaves processor;    // our parameters and the rest of our own data
    Leaves bypass;
};

const LengthCase lengthCases[] {
    { "private length as saved", true, 0, Leaves::blocks, Leaves::blocks },
    // The section then claims the whole of our own data: the processor is given nothing.
    { "private length that just fits", false, 0, Leaves::before, Leaves::off },
    { "private length 1 byte past what fits", false, 1, Leaves::blocks, Leaves::before },
    { "private length 2 bytes past what fits", false, 2, Leaves::blocks, Leaves::before },
    { "private length 3 bytes past what fits", false, 3, Leaves::blocks, Leaves::before },
    { "private length 4 bytes past what fits", false, 4, Leaves::blocks, Leaves::before },
    { "private length 5 bytes past what fits", false, 5, Leaves::blocks, Leaves::before },
    { "private length 6 bytes past what fits", false, 6, Leaves::blocks, Leaves::before },
    { "private length 7 bytes past what fits", false, 7, Leaves::blocks, Leaves::before },
    { "private length 8 bytes past what fits", false, 8, Leaves::blocks, Leaves::before },
};

bool isBypass (const Steinberg::Vst::ParameterInfo& info)
{
    return (info.flags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0;
}

/** Every parameter to a random value in the lowest or the highest fifth of its range, the
    bypass to off or on, through the controller and the next block as a host sets them. */
void setValuesAtOneEnd (Vst3Host::Session& session, juce::Random& random, bool lowEnd)
{
    for (const auto& info : session.parameters)
    {
        const auto fromEnd = isBypass (info) ? 0.0 : random.nextDouble() * valueSpread;
        const auto value = lowEnd ? fromEnd : 1.0 - fromEnd;
        session.controller->setParamNormalized (info.id, value);
        session.inputChanges.add (info.id, value);
    }

    session.process (64);
}

/** The processor's own part of a block: "VC2!", the text's length and the text. */
Block ownPartOf (const Block& block)
{
    juce::int32 length = 0;

    if (block.size() < ownHeaderSize)
        return {};

    std::memcpy (&length, block.data() + headerLengthOffset, sizeof (length));
    const auto size = ownHeaderSize + static_cast<size_t> (juce::jmax (0, juce::ByteOrder::swapIfBigEndian (length)));
    return Block (block.begin(), block.begin() + static_cast<std::ptrdiff_t> (juce::jmin (size, block.size())));
}

void runLengthCase (Vst3Host::Session& session, const LengthCase& lengthCase, bool blockAtLowEnd,
                    bool streamTellsItsSize, juce::int64 seed)
{
    const auto name = juce::String (lengthCase.name) + (blockAtLowEnd ? ", block not bypassed" : ", block bypassed")
                      + (streamTellsItsSize ? "" : ", stream without a size");
    announce (name, seed);
    juce::Random random (seed);

    setValuesAtOneEnd (session, random, blockAtLowEnd);
    const auto blockValues = session.readProcessorParameters();
    const CleanBlock saved (session.saveComponentState());

    setValuesAtOneEnd (session, random, ! blockAtLowEnd);
    const auto beforeValues = session.readProcessorParameters();
    const auto beforeBlock = session.saveComponentState();

    for (size_t i = 0; i < blockValues.size(); ++i)
        check (std::abs (blockValues[i] - beforeValues[i]) > valueTolerance,
               name + ": " + nameOf (session.parameters[i]) + " differs between the block and the instance");

    auto block = saved.bytes;

    if (! lengthCase.asSaved)
    {
        const auto longestThatFits = static_cast<juce::int64> (block.size() - privateSectionOverhead);
        CleanBlock::writeLength (block, saved.lengthOffset, longestThatFits + lengthCase.pastFit);
    }

    session.restoreComponentState (block, streamTellsItsSize);
    const auto resaved = session.saveComponentState();
    const auto held = session.readParameters();

    const auto& ownSource = lengthCase.processor == Leaves::blocks ? block : beforeBlock;
    check (ownPartOf (resaved) == ownPartOf (ownSource),
           name + ": the processor holds the " + (lengthCase.processor == Leaves::blocks ? "block's" : "earlier")
               + " data of its own");

    for (size_t i = 0; i < held.size(); ++i)
    {
        const auto leaves = isBypass (session.parameters[i]) ? lengthCase.bypass : lengthCase.processor;
        const auto expected = leaves == Leaves::blocks ? blockValues[i] : leaves == Leaves::before ? beforeValues[i] : 0.0;
        const auto from = leaves == Leaves::blocks ? " (the block's)" : leaves == Leaves::before ? " (from before)" : " (off)";
        check (std::abs (held[i] - expected) <= valueTolerance,
               name + ": " + nameOf (session.parameters[i]) + " holds " + juce::String (held[i]) + ", expected "
                   + juce::String (expected) + from);
    }
}
} // namespace

namespace HostChecks
{
void checkPrivateDataLengths (Vst3Host::Session& session, juce::int64 seed)
{
    int run = 0;

    for (const auto& lengthCase : lengthCases)
        for (const bool blockAtLowEnd : { true, false })
            for (const bool streamTellsItsSize : { true, false })
                runLengthCase (session, lengthCase, blockAtLowEnd, streamTellsItsSize, seed + run++);
}
} // namespace HostChecks
