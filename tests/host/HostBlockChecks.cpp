// What a host meets at the edges of processing: blocks longer than it announced, its own
// bypass switched on and off, and texts typed into its parameter fields that read as no
// number.

#include "HostChecks.h"
#include "helpers/PlainChecks.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cmath>
#include <vector>

namespace
{
using PlainChecks::check;
using HostChecks::announce;
using HostChecks::indexOf;
using HostChecks::nameOf;
using HostChecks::setFromHost;
using namespace Steinberg;

constexpr int announcedMaxBlock = 64;

// The power ramp is 15 ms: 720 samples at 48 kHz.
constexpr int fadeSamples = 720;
constexpr int fadeBlockSamples = 2048;

bool openSession (Vst3Host::Session& session, IPluginFactory& factory, int maxBlock)
{
    std::string error;
    const bool opened = session.open (factory, error, maxBlock);
    check (opened, "plug-in set up for blocks of " + juce::String (maxBlock) + ": " + juce::String (error));
    return opened;
}

void toTChars (const juce::String& text, Vst::String128 out)
{
    const auto* units = text.toUTF16().getAddress();
    int i = 0;

    for (; i < 127 && units[i] != 0; ++i)
        out[i] = static_cast<Vst::TChar> (units[i]);

    out[i] = 0;
}
} // namespace

namespace HostChecks
{
void checkBlocksLongerThanAnnounced (IPluginFactory& factory)
{
    // One instance gets blocks longer than the 64 samples its host announced; another the
    // same signal in blocks of at most 64. The first must neither run past its buffers
    // (the AddressSanitizer tree runs this too) nor sound any different.
    announce ("blocks longer than announced", 0);
    Vst3Host::Session longer, announced;

    if (! openSession (longer, factory, announcedMaxBlock) || ! openSession (announced, factory, announcedMaxBlock))
        return;

    for (const int length : { 65, 80, 256, 1000, Vst3Host::Session::maxBlockSize, 64, 1 })
    {
        check (longer.process (length), "a block of " + juce::String (length) + " is finite");
        std::vector<float> expected[Vst3Host::Session::numChannels];

        for (int done = 0; done < length; done += announcedMaxBlock)
        {
            const int piece = std::min (announcedMaxBlock, length - done);
            announced.process (piece);

            for (int c = 0; c < Vst3Host::Session::numChannels; ++c)
                expected[c].insert (expected[c].end(), announced.output (c), announced.output (c) + piece);
        }

        int differing = 0;

        for (int c = 0; c < Vst3Host::Session::numChannels; ++c)
            for (int i = 0; i < length; ++i)
                differing += longer.output (c)[i] != expected[c][static_cast<size_t> (i)] ? 1 : 0;

        check (differing == 0, "a block of " + juce::String (length) + " sounds as in blocks of 64: "
                                   + juce::String (differing) + " samples differ");
    }
}

void checkHostBypassFades (IPluginFactory& factory)
{
    // The host's bypass fades like the power switch: the block that turns it on starts on
    // the processed sound and reaches the untouched input after the ramp; the block that
    // turns it off starts on the input and fades into the running chain.
    announce ("host bypass fades", 0);
    Vst3Host::Session session;

    if (! openSession (session, factory, Vst3Host::Session::maxBlockSize))
        return;

    setFromHost (session, indexOf (session, "Bits"), 0.0); // the fewest bits: the chain audibly changes a sine
    session.process (fadeBlockSamples);

    setFromHost (session, indexOf (session, "Bypass"), 1.0);
    session.process (fadeBlockSamples);
    const auto difference = [&session] (int i) { return std::abs (session.output (0)[i] - session.input (0)[i]); };
    float largestAfterFade = 0.0f;

    for (int i = fadeSamples; i < fadeBlockSamples; ++i)
        largestAfterFade = std::max (largestAfterFade, difference (i));

    check (difference (0) > 0.05f, "bypass on starts on the processed sound, " + juce::String (difference (0)) + " from the input");
    check (largestAfterFade == 0.0f, "bypass on reaches the untouched input after the fade, "
                                         + juce::String (largestAfterFade) + " from it");

    setFromHost (session, indexOf (session, "Bypass"), 0.0);
    session.process (fadeBlockSamples);
    check (difference (0) < 0.01f, "bypass off starts at the input, " + juce::String (difference (0)) + " from it");
    check (session.lastBlockDeviation() > 0.05f, "bypass off fades into the processed sound");
}

void checkTypedTextsThatAreNoNumber (Vst3Host::Session& session)
{
    // A host asks for the value of a text its user typed. Where the answer is a value, it is
    // a normalised one.
    for (const auto& info : session.parameters)
        for (const char* text : { "nan", "NaN", "-nan", "inf", "-inf", "1e999", "-1e999", "", "off" })
        {
            announce (nameOf (info) + " typed \"" + text + "\"", 0);
            Vst::String128 typed {};
            toTChars (text, typed);
            Vst::ParamValue value = -1.0;

            if (session.controller->getParamValueByString (info.id, typed, value) == kResultTrue)
                check (std::isfinite (value) && value >= 0.0 && value <= 1.0,
                       nameOf (info) + " typed \"" + text + "\" gives " + juce::String (value));
        }

    // A number still reads as its value.
    const auto& rate = session.parameters[static_cast<size_t> (indexOf (session, "Rate"))];
    Vst::String128 typed {}, shown {};
    toTChars ("12000", typed);
    Vst::ParamValue value = -1.0;
    check (session.controller->getParamValueByString (rate.id, typed, value) == kResultTrue, "Rate reads \"12000\"");
    session.controller->getParamStringByValue (rate.id, value, shown);
    check (HostChecks::fromTChars (shown) == "12000",
           "Rate shows the typed 12000 as \"12000\"");
}
} // namespace HostChecks
