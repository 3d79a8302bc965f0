// Renders the fixed cases without random draws through the built VST3 module, loaded
// through the framework's VST3 hosting as a host loads it, and compares two folders of
// renders (the Linux and the Windows module's).
// Usage: KorvelRender module <plug-in file> <output folder>
//        KorvelRender compare <reference folder> <other folder>

#include "RenderCases.h"
#include "helpers/PlainChecks.h"

#include <cmath>
#include <cstring>
#include <iostream>

namespace
{
using PlainChecks::check;

// The chain computes its exponentials, powers and tanh with its own functions in plain
// SSE2 arithmetic (processor/ChainMath.h), never with the platform's math library, and is
// compiled without contraction, so the Linux and the Windows module give the same bits:
// every case must be bit-identical. The renders are deterministic, so this never flakes.
// The largest difference is still reported, to tell a flipped quantiser step from noise.

int renderModule (const juce::String& path, const juce::File& folder)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, path);
    check (descriptions.size() == 1, "one plug-in class in " + path);
    if (descriptions.isEmpty())
        return PlainChecks::finish ("render");

    folder.createDirectory();
    for (const auto& renderCase : RenderCases::moduleCases())
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (*descriptions[0], RenderCases::sampleRate,
                                                              RenderCases::defaultBlockSize, error);
        check (instance != nullptr, "instance for " + renderCase.name + ": " + error);
        if (instance == nullptr)
            break;

        check (RenderCases::render (*instance, renderCase, folder), "rendered " + renderCase.name);
    }

    return PlainChecks::finish ("render");
}

std::vector<float> readFloats (const juce::File& file)
{
    juce::FileInputStream stream (file);
    std::vector<float> samples;
    while (stream.openedOk() && ! stream.isExhausted())
        samples.push_back (stream.readFloat());
    return samples;
}

bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

int compareFolders (const juce::File& reference, const juce::File& other)
{
    const auto files = reference.findChildFiles (juce::File::findFiles, false, "*.f32");
    check (! files.isEmpty(), "renders in " + reference.getFullPathName());

    float worst = 0.0f;
    juce::String worstWhere;
    int identicalCases = 0;

    for (const auto& file : files)
    {
        const auto name = file.getFileNameWithoutExtension();
        const auto a = readFloats (file);
        const auto b = readFloats (other.getChildFile (file.getFileName()));
        check (a.size() == b.size() && ! a.empty(), name + " has the same length on both (" + juce::String (a.size()) + ", "
                                                       + juce::String (b.size()) + ")");
        if (a.size() != b.size())
            continue;

        float largest = 0.0f;
        size_t largestAt = 0;
        size_t differing = 0;
        for (size_t i = 0; i < a.size(); ++i)
        {
            differing += sameBits (a[i], b[i]) ? 0u : 1u;
            const auto difference = std::abs (a[i] - b[i]);
            if (! (difference <= largest))
            {
                largest = difference;
                largestAt = i;
            }
        }

        identicalCases += differing == 0 ? 1 : 0;
        if (differing > 0)
            std::cout << "render: " << name << " differs at " << differing << " of " << a.size() << " samples, largest " << largest << " at frame "
                      << largestAt / RenderCases::numChannels << std::endl;

        check (differing == 0, name + " is bit-identical (largest difference " + juce::String (largest) + ")");

        if (! (largest <= worst))
        {
            worst = largest;
            worstWhere = name + " frame " + juce::String (largestAt / RenderCases::numChannels);
        }
    }

    std::cout << "render: " << identicalCases << " of " << files.size() << " cases bit-identical; largest difference "
              << worst << (worstWhere.isEmpty() ? juce::String() : " in " + worstWhere) << std::endl;
    return PlainChecks::finish ("render comparison");
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const juce::String mode = argc > 1 ? argv[1] : "";

    if (argc == 4 && mode == "module")
        return renderModule (juce::CharPointer_UTF8 (argv[2]), juce::File (juce::CharPointer_UTF8 (argv[3])));

    if (argc == 4 && mode == "compare")
        return compareFolders (juce::File (juce::CharPointer_UTF8 (argv[2])), juce::File (juce::CharPointer_UTF8 (argv[3])));

    std::cout << "usage: KorvelRender module <plug-in file> <output folder>\n"
                 "       KorvelRender compare <reference folder> <other folder>" << std::endl;
    return 2;
}
