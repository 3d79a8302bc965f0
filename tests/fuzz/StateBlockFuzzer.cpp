#include "processor/ParameterIds.h"
#include "processor/VYKAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

// libFuzzer entry for the host state block: feeds each input to setStateInformation and
// aborts when a parameter leaves its range or stops being a number, or when the
// processor no longer saves a block that restores. Built with -DKORVEL_FUZZ=ON (Clang);
// scripts/fuzz-state.sh runs it.

namespace
{
/** The parameter state starts a timer, which wants the framework's message thread; the
    processor goes before the framework shuts down. */
struct FuzzingContext
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    VYKAudioProcessor processor;
};

VYKAudioProcessor* processor = nullptr;

void checkParameters (const char* when)
{
    for (auto* id : ParameterIds::all)
    {
        const auto& range = processor->parameters.getParameter (id)->getNormalisableRange();
        const float value = processor->getParameterValue (id);

        if (! std::isfinite (value) || value < range.start || value > range.end)
        {
            std::fprintf (stderr, "%s: parameter %s holds %g\n", when, id, static_cast<double> (value));
            std::abort();
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static FuzzingContext context;
    processor = &context.processor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > static_cast<std::size_t> (std::numeric_limits<int>::max()))
        return 0;

    processor->setStateInformation (data, static_cast<int> (size));
    checkParameters ("after the input");

    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    processor->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    checkParameters ("after saving and restoring");
    return 0;
}
