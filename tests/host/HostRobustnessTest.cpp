// Drives the built module through the VST3 interfaces, as a host does, with what hosts
// and damaged projects hand a plug-in: mutated saved states, values outside 0..1, NaN
// and infinities. Nothing may crash or hang, every parameter stays finite and normalised,
// audio stays finite, and a clean saved state still restores exactly.
// Usage: KorvelHostRobustness <bundle folder, or on Windows the DLL inside it> [seed]
// Every case prints its seed and name first, so a crash names its input.

#include "Vst3Module.h"
#include "Vst3Session.h"
#include "helpers/PlainChecks.h"

#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>

namespace
{
using PlainChecks::check;
using namespace Steinberg;

constexpr double roundTripTolerance = 1.0e-5;
const char* const privateDataMarker = "JUCEPrivateData";
constexpr size_t markerSize = 15;
constexpr size_t lengthFieldSize = 8;
// The zero word before the private data, the private data's length and the marker.
constexpr size_t privateSectionOverhead = 2 * lengthFieldSize + markerSize;
constexpr size_t headerLengthOffset = 4;

using Block = std::vector<char>;

void announce (const juce::String& what, juce::int64 seed)
{
    std::cout << "case " << what << " seed " << seed << std::endl;
}

juce::String nameOf (const Vst::ParameterInfo& info)
{
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title)));
}

/** The values in the component's own saved state, which are the processor's parameters
    as they stand, are all finite numbers. */
bool savedValuesAreFinite (Vst3Host::Session& session)
{
    const auto block = session.saveComponentState();
    juce::int32 length = 0;

    if (block.size() < 2 * headerLengthOffset)
        return false;

    std::memcpy (&length, block.data() + headerLengthOffset, sizeof (length));
    length = juce::ByteOrder::swapIfBigEndian (length);

    if (length <= 0 || static_cast<size_t> (length) > block.size() - 2 * headerLengthOffset)
        return false;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (block.data() + 2 * headerLengthOffset, length));

    if (xml == nullptr)
        return false;

    for (auto* parameter : xml->getChildIterator())
    {
        const auto text = parameter->getStringAttribute ("value");

        if (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf") || ! std::isfinite (text.getDoubleValue()))
            return false;
    }

    return true;
}

/** Parameters finite and normalised as the controller and the saved state show them,
    and a processed block finite. */
bool checkHealthy (Vst3Host::Session& session, const juce::String& what, int numSamples)
{
    bool healthy = true;
    const auto values = session.readParameters();

    for (size_t i = 0; i < values.size(); ++i)
    {
        const bool inRange = std::isfinite (values[i]) && values[i] >= 0.0 && values[i] <= 1.0;
        check (inRange, what + ": " + nameOf (session.parameters[i]) + " reads " + juce::String (values[i]));
        healthy = healthy && inRange;
    }

    const bool finiteState = savedValuesAreFinite (session);
    check (finiteState, what + ": the saved state holds finite values");
    const bool finiteAudio = session.process (numSamples);
    check (finiteAudio, what + ": audio is finite");
    return healthy && finiteState && finiteAudio;
}

//==============================================================================
// The framework's binary tree format, for private sections of our own making.
struct TreeWriter
{
    Block bytes;

    TreeWriter& text (const char* s)
    {
        bytes.insert (bytes.end(), s, s + std::strlen (s) + 1);
        return *this;
    }

    TreeWriter& compressedInt (int value)
    {
        auto magnitude = value < 0 ? 0u - static_cast<unsigned> (value) : static_cast<unsigned> (value);
        Block digits;

        for (; magnitude > 0; magnitude >>= 8)
            digits.push_back (static_cast<char> (magnitude & 0xff));

        bytes.push_back (static_cast<char> (digits.size() | (value < 0 ? 0x80u : 0u)));
        bytes.insert (bytes.end(), digits.begin(), digits.end());
        return *this;
    }

    TreeWriter& byte (int value)
    {
        bytes.push_back (static_cast<char> (value));
        return *this;
    }

    TreeWriter& repeat (int times, const Block& piece)
    {
        for (int i = 0; i < times; ++i)
            bytes.insert (bytes.end(), piece.begin(), piece.end());

        return *this;
    }
};

constexpr int varBoolTrue = 2, varArray = 7, varBinary = 8;
constexpr int hugeCount = std::numeric_limits<int>::max();
constexpr int deepNesting = 100000;

struct PrivateTree
{
    const char* name;
    Block bytes;
};

std::vector<PrivateTree> makePrivateTrees()
{
    const auto nestedLevel = TreeWriter().text ("n").compressedInt (0).compressedInt (1).bytes;
    const auto nestedArray = TreeWriter().compressedInt (3).byte (varArray).compressedInt (1).bytes;

    return {
        { "empty tree", TreeWriter().text ("").bytes },
        { "bypass on", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass").compressedInt (1)
                           .byte (varBoolTrue).compressedInt (0).bytes },
        { "deeply nested children", TreeWriter().repeat (deepNesting, nestedLevel).text ("n").compressedInt (0).compressedInt (0).bytes },
        { "huge child count", TreeWriter().text (privateDataMarker).compressedInt (0).compressedInt (hugeCount)
                                  .text ("c").compressedInt (0).compressedInt (0).bytes },
        { "huge property count", TreeWriter().text (privateDataMarker).compressedInt (hugeCount).bytes },
        { "negative counts", TreeWriter().text (privateDataMarker).compressedInt (-5).compressedInt (-5).bytes },
        { "huge array value", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass").compressedInt (3)
                                  .byte (varArray).compressedInt (hugeCount).bytes },
        { "deeply nested arrays", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass")
                                      .repeat (deepNesting, nestedArray).compressedInt (0).bytes },
        { "huge binary value", TreeWriter().text (privateDataMarker).compressedInt (1).text ("Bypass").compressedInt (hugeCount)
                                   .byte (varBinary).byte (1).bytes },
    };
}

//==============================================================================
/** A saved block and where its parts are: our own data, the zero word, the private
    data, its length and the marker. */
struct CleanBlock
{
    Block bytes;
    size_t lengthOffset = 0;
    size_t privateOffset = 0;

    explicit CleanBlock (Block saved) : bytes (std::move (saved))
    {
        lengthOffset = bytes.size() - markerSize - lengthFieldSize;
        privateOffset = lengthOffset - static_cast<size_t> (readLength (bytes, lengthOffset));
    }

    static juce::int64 readLength (const Block& block, size_t offset)
    {
        juce::int64 value = 0;
        std::memcpy (&value, block.data() + offset, sizeof (value));
        return juce::ByteOrder::swapIfBigEndian (value);
    }

    static void writeLength (Block& block, size_t offset, juce::int64 value)
    {
        value = juce::ByteOrder::swapIfBigEndian (value);
        std::memcpy (block.data() + offset, &value, sizeof (value));
    }

    /** The block with its private data replaced and the length set to match. */
    Block withPrivateData (const Block& privateData) const
    {
        Block block (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (privateOffset));
        block.insert (block.end(), privateData.begin(), privateData.end());
        block.resize (block.size() + lengthFieldSize);
        writeLength (block, block.size() - lengthFieldSize, static_cast<juce::int64> (privateData.size()));
        block.insert (block.end(), privateDataMarker, privateDataMarker + markerSize);
        return block;
    }
};

void flipBytes (Block& block, juce::Random& random, size_t from, size_t count, int flips)
{
    for (int i = 0; i < flips && count > 0; ++i)
        block[from + static_cast<size_t> (random.nextInt (static_cast<int> (count)))] ^= static_cast<char> (1 + random.nextInt (255));
}

/** One way of damaging a saved block; `run` picks from the kind's own table of values. */
struct Mutation
{
    const char* name;
    int runs;
    Block (*make) (const CleanBlock&, juce::Random&, int run);
};

const Mutation mutations[] {
    { "truncated", 600, [] (const CleanBlock& clean, juce::Random& random, int) {
          const auto size = clean.bytes.size();
          return Block (clean.bytes.begin(), clean.bytes.begin() + random.nextInt (static_cast<int> (size)));
      } },
    { "bytes flipped anywhere", 1000, [] (const CleanBlock& clean, juce::Random& random, int) {
          auto block = clean.bytes;
          flipBytes (block, random, 0, block.size(), 1 + random.nextInt (8));
          return block;
      } },
    { "private length flipped", 600, [] (const CleanBlock& clean, juce::Random& random, int) {
          auto block = clean.bytes;
          flipBytes (block, random, clean.lengthOffset, lengthFieldSize, 1 + random.nextInt (3));
          return block;
      } },
    { "marker flipped", 200, [] (const CleanBlock& clean, juce::Random& random, int) {
          auto block = clean.bytes;
          flipBytes (block, random, block.size() - markerSize, markerSize, 1);
          return block;
      } },
    { "private length set", 400, [] (const CleanBlock& clean, juce::Random& random, int run) {
          auto block = clean.bytes;
          const auto fits = static_cast<juce::int64> (block.size() - privateSectionOverhead);
          const juce::int64 table[] { 0, 1, fits, fits + 1, fits + 2, static_cast<juce::int64> (block.size()),
                                      std::numeric_limits<juce::int32>::max(), juce::int64 (1) << 32,
                                      juce::int64 (1) << 62, std::numeric_limits<juce::int64>::max(), -1, -8,
                                      -(juce::int64 (1) << 40), std::numeric_limits<juce::int64>::min() };
          const auto tableSize = static_cast<int> (std::size (table));
          const auto length = run < tableSize ? table[run] : random.nextInt64() % (fits + 64);
          CleanBlock::writeLength (block, clean.lengthOffset, length);
          return block;
      } },
    { "own header length set", 200, [] (const CleanBlock& clean, juce::Random& random, int run) {
          auto block = clean.bytes;
          juce::int32 actual = 0;
          std::memcpy (&actual, block.data() + headerLengthOffset, sizeof (actual));
          actual = juce::ByteOrder::swapIfBigEndian (actual);
          const juce::int32 table[] { 0, 1, actual - 1, actual + 1, static_cast<juce::int32> (block.size()),
                                      std::numeric_limits<juce::int32>::max(), -1, std::numeric_limits<juce::int32>::min() };
          const auto tableSize = static_cast<int> (std::size (table));
          const auto length = juce::ByteOrder::swapIfBigEndian (run < tableSize ? table[run] : random.nextInt());
          std::memcpy (block.data() + headerLengthOffset, &length, sizeof (length));
          return block;
      } },
    { "random bytes with a valid trailer", 300, [] (const CleanBlock& clean, juce::Random& random, int) {
          Block privateData (static_cast<size_t> (random.nextInt (64)));
          for (auto& byte : privateData)
              byte = static_cast<char> (random.nextInt (256));
          auto block = clean.withPrivateData (privateData);
          flipBytes (block, random, 0, clean.privateOffset, 1 + random.nextInt (32));
          return block;
      } },
};

//==============================================================================
void checkProgramLists (Vst3Host::Session& session)
{
    for (auto* unknown : { static_cast<FUnknown*> (session.controller), static_cast<FUnknown*> (session.component) })
    {
        Vst::IUnitInfo* units = nullptr;

        if (unknown->queryInterface (Vst::IUnitInfo::iid, reinterpret_cast<void**> (&units)) != kResultOk || units == nullptr)
            continue;

        std::vector<Vst::ProgramListID> listed;

        for (int32 list = 0; list < units->getProgramListCount(); ++list)
        {
            Vst::ProgramListInfo info {};
            check (units->getProgramListInfo (list, info) == kResultOk, "program list " + juce::String (list) + " has its info");
            listed.push_back (info.id);

            for (int32 program = 0; program < info.programCount; ++program)
            {
                Vst::String128 name {};
                units->getProgramName (info.id, program, name);
                check (name[0] != 0, "program " + juce::String (program) + " of list " + juce::String (list) + " has a name");
            }
        }

        for (int32 unit = 0; unit < units->getUnitCount(); ++unit)
        {
            Vst::UnitInfo info {};
            units->getUnitInfo (unit, info);
            check (info.programListId == Vst::kNoProgramListId
                       || std::find (listed.begin(), listed.end(), info.programListId) != listed.end(),
                   "unit " + juce::String (unit) + " names only a listed program list");
        }

        units->release();
    }
}

/** Random normalised values for every parameter, sent as a host sends them: to the
    controller and in the next block's parameter changes. A bypass parameter takes its
    two steps only, as hosts switch it. */
std::vector<double> setRandomValues (Vst3Host::Session& session, juce::Random& random)
{
    std::vector<double> values;

    for (const auto& info : session.parameters)
    {
        const auto value = (info.flags & Vst::ParameterInfo::kIsBypass) != 0 ? static_cast<double> (random.nextBool())
                                                                             : random.nextDouble();
        values.push_back (value);
        session.controller->setParamNormalized (info.id, value);
        session.inputChanges.add (info.id, value);
    }

    session.process (64);
    return values;
}

void checkRoundTrips (Vst3Host::Session& session, juce::int64 seed, int rounds)
{
    for (int round = 0; round < rounds; ++round)
    {
        announce ("round trip " + juce::String (round), seed + round);
        juce::Random random (seed + round);
        const auto set = setRandomValues (session, random);
        const auto saved = session.saveComponentState();

        // What the module holds once the host's controller follows the saved state.
        Vst3Host::MemoryStream stream (saved);
        session.controller->setComponentState (&stream);
        const auto held = session.readParameters();

        for (size_t i = 0; i < held.size(); ++i)
        {
            const auto steps = session.parameters[i].stepCount;

            if (steps > 0)
                check (std::abs (held[i] - std::round (set[i] * steps) / steps) < roundTripTolerance,
                       "round " + juce::String (round) + ": " + nameOf (session.parameters[i]) + " holds the step of "
                           + juce::String (set[i]) + ", not " + juce::String (held[i]));
        }

        setRandomValues (session, random);
        session.restoreComponentState (saved, round % 2 == 0);
        const auto restored = session.readParameters();

        for (size_t i = 0; i < held.size(); ++i)
            check (std::abs (restored[i] - held[i]) <= roundTripTolerance,
                   "round " + juce::String (round) + ": " + nameOf (session.parameters[i]) + " restored "
                       + juce::String (restored[i]) + ", saved " + juce::String (held[i]));
    }
}

void checkBadValues (Vst3Host::Session& session, const CleanBlock& clean)
{
    const double bad[] { -1.0, -1.0e-9, 1.0 + 1.0e-9, 1.5, 1.0e300, -1.0e300, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity() };

    for (auto value : bad)
    {
        announce ("bad value " + juce::String (value) + " through the controller", 0);

        for (const auto& info : session.parameters)
            session.controller->setParamNormalized (info.id, value);

        checkHealthy (session, "controller set to " + juce::String (value), 256);

        announce ("bad value " + juce::String (value) + " through process", 0);

        for (const auto& info : session.parameters)
            session.inputChanges.add (info.id, value);

        session.process (256);
        checkHealthy (session, "process given " + juce::String (value), 256);
    }

    // State blocks handed to the controller alone: its own state and the component's.
    const Block blocks[] { {}, clean.bytes, Block (clean.bytes.begin(), clean.bytes.begin() + 20), Block (4096, '\xff') };

    for (size_t i = 0; i < std::size (blocks); ++i)
    {
        announce ("controller state block " + juce::String (static_cast<int> (i)), 0);
        Vst3Host::MemoryStream own (blocks[i]), component (blocks[i]);
        session.controller->setState (&own);
        session.controller->setComponentState (&component);
        checkHealthy (session, "controller given block " + juce::String (static_cast<int> (i)), 256);
    }
}

/** A clean block restores every value, and saving again gives the same bytes. */
void checkCleanRestore (Vst3Host::Session& session, const CleanBlock& clean, const std::vector<double>& cleanValues,
                        const juce::String& after)
{
    session.restoreComponentState (clean.bytes);
    check (session.readParameters() == cleanValues, "the clean block restores every value after " + after);
    check (session.saveComponentState() == clean.bytes, "the clean block saves back unchanged after " + after);
}

void checkMutatedBlocks (Vst3Host::Session& session, const CleanBlock& clean, const std::vector<double>& cleanValues,
                         juce::int64 seed)
{
    const int blockSizes[] { 1, 64, 512, 4096 };
    int caseIndex = 0;

    const auto run = [&] (const juce::String& name, juce::int64 caseSeed, const Block& block) {
        announce (name, caseSeed);
        session.restoreComponentState (block, caseIndex % 2 == 0);
        checkHealthy (session, name + " seed " + juce::String (caseSeed), blockSizes[caseIndex % 4]);
        ++caseIndex;
    };

    for (const auto& mutation : mutations)
    {
        for (int i = 0; i < mutation.runs; ++i)
        {
            const auto caseSeed = seed + caseIndex;
            juce::Random random (caseSeed);
            run (mutation.name, caseSeed, mutation.make (clean, random, i));
        }

        checkCleanRestore (session, clean, cleanValues, mutation.name);
    }

    for (const auto& tree : makePrivateTrees())
        run (juce::String ("private tree: ") + tree.name, 0, clean.withPrivateData (tree.bytes));

    checkCleanRestore (session, clean, cleanValues, "private trees");
    std::cout << caseIndex << " damaged blocks restored" << std::endl;
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cout << "usage: KorvelHostRobustness <plug-in file> [seed]" << std::endl;
        return 2;
    }

    const juce::String path = juce::CharPointer_UTF8 (argv[1]);
    const juce::int64 seed = argc > 2 ? juce::String (argv[2]).getLargeIntValue() : 0x4b6f72;
    std::cout << "seed " << seed << std::endl;

    Vst3Host::Module module (path);
    auto* factory = module.getFactory();
    check (factory != nullptr, "module opened: " + module.getError());

    if (factory != nullptr)
    {
        Vst3Host::Session session;
        std::string sessionError;
        const bool opened = session.open (*factory, sessionError);
        check (opened, "plug-in set up: " + juce::String (sessionError));

        if (opened)
        {
            check (checkHealthy (session, "fresh instance", 512), "a fresh instance is healthy");
            checkProgramLists (session);
            checkRoundTrips (session, seed, 200);

            juce::Random random (seed);
            setRandomValues (session, random);
            const CleanBlock clean (session.saveComponentState());
            session.restoreComponentState (clean.bytes);
            const auto cleanValues = session.readParameters();

            checkMutatedBlocks (session, clean, cleanValues, seed);
            checkBadValues (session, clean);
            checkCleanRestore (session, clean, cleanValues, "bad values");
        }

        session.close();
    }

    return PlainChecks::finish ("host robustness");
}
