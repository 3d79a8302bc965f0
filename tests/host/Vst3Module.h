#pragma once

// Opens a VST3 module as a host does: the shared library itself (dlopen or LoadLibraryW),
// its entry function (ModuleEntry on Linux, InitDll on Windows) and GetPluginFactory.
// The library stays mapped until the program ends, as many hosts keep it; the module's
// exit function runs when the Module goes.

#include <juce_core/juce_core.h>

#include <pluginterfaces/base/ipluginbase.h>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace Vst3Host
{
class Module
{
public:
    /** On Linux the path may be the bundle folder; on Windows it is the DLL. */
    explicit Module (const juce::String& path)
    {
       #if JUCE_WINDOWS
        auto* library = LoadLibraryW (path.toWideCharPointer());

        if (library == nullptr)
        {
            error = "LoadLibraryW failed for " + path;
            return;
        }

        const auto symbol = [library] (const char* name) { return reinterpret_cast<void*> (GetProcAddress (library, name)); };
        using Init = bool (*)();
        auto* init = reinterpret_cast<Init> (symbol ("InitDll"));
        exit = reinterpret_cast<Exit> (symbol ("ExitDll"));

        if (init != nullptr && ! init())
        {
            error = "InitDll failed";
            return;
        }
       #else
        auto file = juce::File (path);

        if (file.isDirectory())
            file = file.getChildFile ("Contents/x86_64-linux").getChildFile (file.getFileNameWithoutExtension() + ".so");

        auto* library = dlopen (file.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);

        if (library == nullptr)
        {
            error = "dlopen failed: " + juce::String (juce::CharPointer_UTF8 (dlerror()));
            return;
        }

        const auto symbol = [library] (const char* name) { return dlsym (library, name); };
        using Entry = bool (*) (void*);
        auto* entry = reinterpret_cast<Entry> (symbol ("ModuleEntry"));

        if (entry == nullptr || ! entry (library))
        {
            error = "ModuleEntry missing or failed";
            return;
        }

        exit = reinterpret_cast<Exit> (symbol ("ModuleExit"));
       #endif

        using GetFactory = Steinberg::IPluginFactory* (PLUGIN_API*) ();

        if (auto* getFactory = reinterpret_cast<GetFactory> (symbol ("GetPluginFactory")))
            factory = getFactory();
        else
            error = "no GetPluginFactory";
    }

    ~Module()
    {
        if (factory != nullptr)
            factory->release();

        if (exit != nullptr)
            exit();
    }

    Steinberg::IPluginFactory* getFactory() const { return factory; }
    const juce::String& getError() const { return error; }

private:
    using Exit = bool (*)();

    Steinberg::IPluginFactory* factory = nullptr;
    Exit exit = nullptr;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (Module)
};
} // namespace Vst3Host
