#pragma once

#include "helpers/HardWatchdog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The application of a program that tests real windows: the framework handles a
    window's platform events and errors fully only inside a JUCEApplication. It makes one
    Run on start-up, from the command line and a callback that the run calls once with
    the exit code, and a watchdog ends the process if the run never gets there. */
template <typename Run>
class WindowTestApplication : public juce::JUCEApplication
{
public:
    WindowTestApplication (const char* nameToUse, int watchdogLimitMsToUse) : name (nameToUse), watchdogLimitMs (watchdogLimitMsToUse) {}

    const juce::String getApplicationName() override { return name; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        watchdog = std::make_unique<HardWatchdog> (watchdogLimitMs);
        run = std::make_unique<Run> (commandLine, [this] (int exitCode)
                                     {
                                         setApplicationReturnValue (exitCode);
                                         juce::MessageManager::callAsync ([] { quit(); });
                                     });
    }

    void shutdown() override
    {
        run.reset();
        watchdog.reset();
    }

    void systemRequestedQuit() override { quit(); }

private:
    const char* name;
    const int watchdogLimitMs;
    std::unique_ptr<HardWatchdog> watchdog;
    std::unique_ptr<Run> run;
};
