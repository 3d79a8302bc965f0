// Loads the built module, makes an instance, processes with its editor open, destroys
// both, unloads the module and loads it again, three times in one process, as a host
// that rescans its plug-ins does. The framework keeps every module it opened until it
// shuts down, so each round runs inside a framework lifetime of its own, whose end
// unloads the module (ModuleExit/ExitDll, then the library is closed). On Windows it
// checks that the library is really gone after each round and that the rounds after
// the first leave no memory behind; on Linux, LeakSanitizer does (the sanitizer tree).
// Usage: KorvelModuleReload <path to the .vst3 bundle, or on Windows the DLL inside it>

#include "helpers/PlainChecks.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <iostream>
#include <limits>

#if JUCE_WINDOWS
 #include <windows.h>
 #include <psapi.h>
#else
 #include <dlfcn.h>
#endif

namespace
{
using PlainChecks::check;

constexpr int rounds = 5;
constexpr int blockSize = 256;
constexpr double sampleRate = 44100.0;

/** The shared library file a host opens for this bundle path. */
juce::File libraryFileOf (const juce::String& path)
{
   #if JUCE_WINDOWS
    return juce::File (path);
   #else
    const juce::File bundle (path);
    return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
   #endif
}

bool isLibraryLoaded (const juce::File& library)
{
   #if JUCE_WINDOWS
    return GetModuleHandleW (library.getFullPathName().toWideCharPointer()) != nullptr;
   #else
    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr)
        dlclose (handle);
    return handle != nullptr;
   #endif
}

/** One host session: scan, instance, editor open while processing, all destroyed. */
void runRound (const juce::String& path, int round)
{
    const auto what = [round] (const juce::String& text) { return "round " + juce::String (round) + ": " + text; };

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, path);
    check (descriptions.size() == 1, what ("the module is found"));
    if (descriptions.isEmpty())
        return;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);
    check (instance != nullptr, what ("an instance is made " + error));
    if (instance == nullptr)
        return;

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    check (editor != nullptr, what ("the instance's editor opens"));

    instance->prepareToPlay (sampleRate, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < blockSize; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 441.0f * static_cast<float> (i) / 44100.0f));
    instance->processBlock (buffer, midi);
    check (buffer.getMagnitude (0, blockSize) > 0.0f && std::isfinite (buffer.getMagnitude (0, blockSize)),
           what ("the instance processes with its editor open"));
    instance->releaseResources();

    editor.reset();
    instance.reset();
}

#if JUCE_WINDOWS
// A round that leaks its instance or editor leaves megabytes every time (the editor's
// images alone are about 3 MB). Under Wine a round grows the process by 64 to 120 KB,
// except one round that grows it by 1 to 2 MB (what a process sets up once, at a round
// that varies with the machine's load); so the smallest growth of a round after the
// first must stay below this.
constexpr SIZE_T leakAllowanceBytes = 512 * 1024;

SIZE_T committedBytes()
{
    PROCESS_MEMORY_COUNTERS counters {};
    counters.cb = sizeof (counters);
    K32GetProcessMemoryInfo (GetCurrentProcess(), &counters, sizeof (counters));
    // The commit charge: Windows and Wine both report it, Wine has no PrivateUsage.
    return counters.PagefileUsage;
}
#endif
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cout << "usage: KorvelModuleReload <plug-in file>" << std::endl;
        return 2;
    }

    const juce::String path = juce::CharPointer_UTF8 (argv[1]);
    const auto library = libraryFileOf (path);
    check (library.existsAsFile(), "the module's library exists at " + library.getFullPathName());

   #if JUCE_WINDOWS
    std::vector<SIZE_T> bytesAfterRound;
   #endif

    for (int round = 1; round <= rounds; ++round)
    {
        {
            const juce::ScopedJuceInitialiser_GUI framework;
            runRound (path, round);
            check (isLibraryLoaded (library), "round " + juce::String (round) + ": the module is loaded while the host runs");
        }

       #if JUCE_WINDOWS
        check (! isLibraryLoaded (library), "round " + juce::String (round) + ": the module is unloaded when the host lets it go");
       #else
        // glibc never unmaps a library that carries GNU unique symbols (the C++ runtime's
        // inline statics put some in every module), so here the next round runs the
        // module's exit and entry again on the same image, which must work as well.
        std::cout << "reload: after round " << round << " the module is "
                  << (isLibraryLoaded (library) ? "still mapped" : "unmapped") << std::endl;
       #endif

       #if JUCE_WINDOWS
        bytesAfterRound.push_back (committedBytes());
        std::cout << "reload: after round " << round << ": " << bytesAfterRound.back() / 1024 << " KB committed" << std::endl;
       #endif
    }

   #if JUCE_WINDOWS
    // The first round loads what a process loads once; a leak grows every later round.
    auto smallestGrowth = std::numeric_limits<SIZE_T>::max();
    for (size_t i = 2; i < bytesAfterRound.size(); ++i)
        smallestGrowth = juce::jmin (smallestGrowth, bytesAfterRound[i] > bytesAfterRound[i - 1] ? bytesAfterRound[i] - bytesAfterRound[i - 1] : SIZE_T (0));
    check (smallestGrowth <= leakAllowanceBytes,
           "no round leaves memory behind (the smallest growth of a round after the second: "
               + juce::String (static_cast<juce::int64> (smallestGrowth / 1024)) + " KB)");
   #endif

    return PlainChecks::finish ("reload");
}
