// Renders the fixed cases with random draws (jitter, noise, dither, glitches, every
// factory preset) through the shared code with the random state fixed, and writes the
// random sequence and the quantiser's outputs, which must match bit for bit everywhere.
// Usage: KorvelRenderShared <output folder>

#include "RenderCases.h"
#include "helpers/PlainChecks.h"
#include "processor/DspKernels.h"
#include "processor/VYKAudioProcessor.h"

#include <iostream>

namespace
{
using PlainChecks::check;

constexpr std::uint32_t fixedRandomState = 0x2545F491u;
constexpr int randomDraws = 65536;
constexpr int quantiserInputs = 4097;

bool writeFloats (const juce::File& file, const std::vector<float>& samples)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    for (const auto sample : samples)
        stream.writeFloat (sample);
    stream.flush();
    return stream.openedOk() && stream.getStatus().wasOk();
}

void writeExactFiles (const juce::File& folder)
{
    std::uint32_t state = fixedRandomState;
    std::vector<float> draws;
    for (int i = 0; i < randomDraws; ++i)
        draws.push_back (DspKernels::nextRandom (state));
    check (writeFloats (folder.getChildFile ("exact-random.f32"), draws), "wrote the random sequence");

    // Every bit depth and mode over a ramp from beyond -1 to beyond 1, with and without dither.
    std::vector<float> quantised;
    state = fixedRandomState;
    for (int bits = 1; bits <= 24; ++bits)
        for (int mode = 0; mode < 3; ++mode)
            for (const bool dither : { false, true })
                for (int i = 0; i < quantiserInputs; ++i)
                {
                    const auto x = -1.25f + 2.5f * static_cast<float> (i) / static_cast<float> (quantiserInputs - 1);
                    quantised.push_back (DspKernels::quantize (x, bits, mode, dither, state));
                }
    check (writeFloats (folder.getChildFile ("exact-quantiser.f32"), quantised), "wrote the quantiser's outputs");
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cout << "usage: KorvelRenderShared <output folder>" << std::endl;
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::File folder { juce::String (juce::CharPointer_UTF8 (argv[1])) };
    folder.createDirectory();
    writeExactFiles (folder);

    const auto factoryPresets = VYKAudioProcessor().getFactoryPresetNames();
    check (factoryPresets.size() > 1, "there are factory presets");

    for (const auto& renderCase : RenderCases::seededCases (factoryPresets))
    {
        VYKAudioProcessor processor;
        check (RenderCases::render (processor, renderCase, folder, [&processor] { processor.setRandomState (fixedRandomState); },
                                    [&processor] (const juce::String& name) { processor.loadFactoryPreset (name); }),
               "rendered " + renderCase.name);
    }

    return PlainChecks::finish ("shared-code render");
}
