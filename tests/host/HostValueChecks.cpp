// Values outside 0..1 and NaN that a host puts in the parameter changes of process. The
// wrapper hands them to the parameter as they come; a parameter that stores its
// normalised value as given (the framework's bypass does) would hold them. A value above
// the range holds as 1, one below as 0, and NaN leaves the value as it was.

#include "HostChecks.h"
#include "helpers/PlainChecks.h"

#include <cmath>
#include <limits>
#include <utility>

namespace
{
using PlainChecks::check;
using HostChecks::announce;
using HostChecks::indexOf;
using HostChecks::setFromHost;

constexpr double valueTolerance = 1.0e-5;

// The power switch fades over 15 ms (720 samples at 48 kHz); the value's own block is
// longer, so the next block hears the value alone.
constexpr int valueBlockSamples = 2048;
constexpr int measuredBlockSamples = 512;

// The chain at its fewest bits changes a half-scale sine by far more than this; a block
// that comes through untouched does not change it at all.
constexpr float audibleDeviation = 0.05f;

struct SentValue
{
    const char* name;
    double before;
    double sent;
    double holds;
};

const SentValue sentValues[] {
    { "1.5", 0.0, 1.5, 1.0 },                                      // above the range: its top
    { "-0.5", 1.0, -0.5, 0.0 },                                    // below the range: its bottom
    { "NaN", 1.0, std::numeric_limits<double>::quiet_NaN(), 1.0 }, // no number: as it was
};

/** Which value of the parameter lets the input through untouched, if any. */
enum class PassesThrough
{
    never,
    whenOn,
    whenOff
};

struct Target
{
    const char* title;
    PassesThrough passesThrough;
};

const Target targets[] {
    { "Bypass", PassesThrough::whenOn },   // the framework's own, stored as it is given
    { "Power", PassesThrough::whenOff },   // our switches
    { "Dither", PassesThrough::never },
    { "Mix", PassesThrough::never },       // continuous
};

// Each case starts from a chain that audibly changes its input: not bypassed, on, fully
// wet and at its fewest bits.
const std::pair<const char*, double> audibleChain[] { { "Bypass", 0.0 }, { "Power", 1.0 }, { "Mix", 1.0 }, { "Bits", 0.0 } };

void runValueCase (Vst3Host::Session& session, const Target& target, int index, const SentValue& value)
{
    const auto name = juce::String (target.title) + " given " + value.name + " in process";
    announce (name, 0);

    for (const auto& [title, chainValue] : audibleChain)
        setFromHost (session, indexOf (session, title), chainValue);

    setFromHost (session, index, value.holds);
    session.process (valueBlockSamples);
    const auto reference = session.saveComponentState();

    setFromHost (session, index, value.before);
    session.process (valueBlockSamples);

    // Only the processor is given the value, as in a block of automation; the controller
    // learns what the processor made of it last, so that reading it there changes nothing
    // the saved state and the audio show.
    session.inputChanges.add (session.parameters[static_cast<size_t> (index)].id, value.sent);
    session.process (valueBlockSamples);
    session.process (measuredBlockSamples);
    const auto deviation = session.lastBlockDeviation();

    check (session.saveComponentState() == reference,
           name + ": the saved state is the one saved with the value at " + juce::String (value.holds));

    if (target.passesThrough != PassesThrough::never)
    {
        const bool on = value.holds >= 0.5;
        const bool untouched = on == (target.passesThrough == PassesThrough::whenOn);
        check (untouched ? deviation == 0.0f : deviation > audibleDeviation,
               name + ": the output " + (untouched ? "is the input" : "is processed") + ", it differs by "
                   + juce::String (deviation));
    }

    const auto held = session.readProcessorParameters()[static_cast<size_t> (index)];
    check (std::abs (held - value.holds) <= valueTolerance,
           name + ": holds " + juce::String (held) + ", expected " + juce::String (value.holds));
}
} // namespace

namespace HostChecks
{
void checkHostValuesInProcess (Vst3Host::Session& session)
{
    bool found = true;

    for (const auto& [title, chainValue] : audibleChain)
        found = found && indexOf (session, title) >= 0;

    for (const auto& target : targets)
        found = found && indexOf (session, target.title) >= 0;

    check (found, "the parameters that the host value checks set are all there");

    if (! found)
        return;

    for (const auto& target : targets)
        for (const auto& value : sentValues)
            runValueCase (session, target, indexOf (session, target.title), value);
}
} // namespace HostChecks
