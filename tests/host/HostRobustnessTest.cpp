// Drives the built module through the VST3 interfaces, as a host does, with what hosts
// and damaged projects hand a plug-in: mutated saved states, values outside 0..1, NaN
// and infinities. Nothing may crash or hang, every parameter stays finite and normalised,
// audio stays finite, and a clean saved state still restores exactly. Near the boundary
// of a valid private-data length and for values a host sends outside 0..1, it also checks
// what each parameter holds afterwards (PrivateDataLengthChecks.cpp, HostValueChecks.cpp).
// Blocks longer than announced, the host's bypass fades and typed texts that read as no
// number are in HostBlockChecks.cpp.
// Usage: KorvelHostRobustness <bundle folder, or on Windows the DLL inside it> [seed]
// Every case prints its seed and name first, so a crash names its input.

#include "DamagedStates.h"
#include "HostChecks.h"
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

using namespace DamagedStates;
using HostChecks::announce;
using HostChecks::nameOf;

constexpr double roundTripTolerance = 1.0e-5;

/** The values in the component's own saved state, which are the processor's parameters
    as they stand, are all finite numbers. */
bool savedValuesAreFinite (Vst3Host::Session& session)
{
    const auto block = session.saveComponentState();
    juce::int32 length = 0;

    if (block.size() < ownHeaderSize)
        return false;

    std::memcpy (&length, block.data() + headerLengthOffset, sizeof (length));
    length = juce::ByteOrder::swapIfBigEndian (length);

    if (length <= 0 || static_cast<size_t> (length) > block.size() - ownHeaderSize)
        return false;

    const auto xml = juce::parseXML (juce::String::fromUTF8 (block.data() + ownHeaderSize, length));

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
            HostChecks::checkPrivateDataLengths (session, seed);
            checkCleanRestore (session, clean, cleanValues, "private lengths near what fits");
            checkBadValues (session, clean);
            HostChecks::checkHostValuesInProcess (session);
            checkCleanRestore (session, clean, cleanValues, "bad values");
            HostChecks::checkTypedTextsThatAreNoNumber (session);
        }

        session.close();
        HostChecks::checkBlocksLongerThanAnnounced (*factory);
        HostChecks::checkHostBypassFades (*factory);
    }

    return PlainChecks::finish ("host robustness");
}
