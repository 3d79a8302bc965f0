#include "UserPresetsTestFolder.h"
#include "helpers/StateBlocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>
#include <thread>

using namespace StateBlocks;

// One thread processes audio without pause (under the callback lock, as the VST3 wrapper
// does), one automates parameters like a host, one saves the state like a host's UI
// thread, one renames and deletes user preset files (another editor of the same
// processor), and the main (message) thread loads presets, edits, restores blocks, undoes
// and redoes. Nothing may deadlock, and every restore must leave the block's values behind.

namespace
{
constexpr auto runTime = std::chrono::seconds (3);
constexpr auto hangLimit = std::chrono::seconds (120);

// The automation thread moves only these, so the others must equal a restored block's.
const char* const automatedIds[] { "drive", "noise", "mix", "output" };

bool isAutomated (const char* id)
{
    for (auto* automated : automatedIds)
        if (juce::String (automated) == id)
            return true;

    return false;
}

struct SavedBlock
{
    std::vector<char> block;
    Values values;
    juce::String presetName;
};

std::vector<SavedBlock> makeBlocks()
{
    std::vector<SavedBlock> blocks;
    VYKAudioProcessor source;

    for (const auto& name : source.getFactoryPresetNames())
    {
        source.loadFactoryPreset (name);
        source.setParameterValue ("bits", static_cast<float> (1 + blocks.size()));
        source.setCurrentPreset ("Host " + name, blocks.size() % 2 == 0, true);
        blocks.push_back ({ saveState (source), readValues (source), source.getCurrentPresetName() });
    }

    return blocks;
}
} // namespace

TEST (StateThreads, PresetsRestoresAndUndoRaceAudioAndAutomationSafely)
{
    constexpr int blockSize = 128;
    constexpr double sampleRate = 48000.0;

    const TemporaryConfigHome configHome;
    VYKAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    const auto blocks = makeBlocks();
    const auto presetNames = processor.getFactoryPresetNames();

    std::atomic<bool> stop { false };
    std::atomic<bool> audioFinite { true };
    std::atomic<int> audioBlocks { 0 }, automationMoves { 0 }, hostSaves { 0 }, presetFileEdits { 0 };
    std::vector<std::thread> threads;

    // Stops and joins the threads however the test ends, a failed assertion included.
    struct StopAndJoin
    {
        ~StopAndJoin()
        {
            stopFlag = true;

            for (auto& thread : threadsToJoin)
                thread.join();
        }

        std::atomic<bool>& stopFlag;
        std::vector<std::thread>& threadsToJoin;
    } stopAndJoin { stop, threads };

    threads.emplace_back ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (! stop.load())
        {
            for (int i = 0; i < blockSize; ++i, phase += 0.05)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, static_cast<float> (0.5 * std::sin (phase)));

            {
                const juce::ScopedLock lock (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    if (! std::isfinite (buffer.getSample (channel, i)))
                        audioFinite = false;

            ++audioBlocks;
        }
    });

    threads.emplace_back ([&] {
        std::mt19937 random (7);
        std::uniform_real_distribution<float> normalised (0.0f, 1.0f);

        while (! stop.load())
        {
            auto* parameter = processor.parameters.getParameter (automatedIds[random() % std::size (automatedIds)]);
            parameter->setValueNotifyingHost (normalised (random));
            ++automationMoves;
            std::this_thread::yield();
        }
    });

    threads.emplace_back ([&] {
        while (! stop.load())
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);

            if (saved.getSize() > 9 && juce::String (static_cast<const char*> (saved.getData()), 4) == "VC2!")
                ++hostSaves;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The files' names are never a restored block's preset name, so renaming and deleting
    // them leaves the restored record alone, while both still read it.
    threads.emplace_back ([&] {
        SettingsStore writer;
        writer.productInfo = makeProductInfo();
        writer.initialiseSettingsStorage();

        while (! stop.load())
        {
            if (writer.saveUserPresetFile ("Spare", makePresetTree (8.0f))
                && processor.renameUserPreset ("Spare", "Spare Renamed")
                && processor.deleteUserPreset ("Spare Renamed"))
                ++presetFileEdits;

            std::this_thread::yield();
        }
    });

    std::mt19937 random (11);
    int restores = 0;
    // Runs for runTime and then on until every thread has done its work at least once: on
    // a starved machine a thread may not have had its turn yet. Only a hang reaches the bound.
    const auto start = std::chrono::steady_clock::now();
    const auto everyThreadHasWorked = [&]
    {
        return restores > 0 && audioBlocks.load() > 0 && automationMoves.load() > 0 && hostSaves.load() > 0
               && presetFileEdits.load() > 0;
    };

    while (std::chrono::steady_clock::now() < start + runTime
           || (! everyThreadHasWorked() && std::chrono::steady_clock::now() < start + hangLimit))
    {
        switch (random() % 6)
        {
            case 0: processor.loadFactoryPreset (presetNames[static_cast<int> (random() % 10)]); break;
            case 1:
            {
                const auto& saved = blocks[random() % blocks.size()];
                restoreState (processor, saved.block);
                ++restores;

                const auto values = readValues (processor);

                for (size_t i = 0; i < values.size(); ++i)
                {
                    if (isAutomated (ParameterIds::all[i]))
                        continue;

                    ASSERT_EQ (values[i], saved.values[i]) << ParameterIds::all[i];
                }

                ASSERT_EQ (processor.getCurrentPresetName(), saved.presetName);
                ASSERT_FALSE (processor.canUndo());
                break;
            }
            case 2: processor.undo(); break;
            case 3: processor.redo(); break;
            default:
                processor.beginUndoStep ("Edit Bits");
                processor.setParameterValueWithGesture ("bits", static_cast<float> (1 + random() % 24));
                processor.pushUndoStep();
                break;
        }

        for (auto* id : ParameterIds::all)
            ASSERT_TRUE (std::isfinite (processor.getParameterValue (id)));
    }

    stop = true;

    for (auto& thread : threads)
        thread.join();

    threads.clear();

    EXPECT_TRUE (audioFinite.load());
    EXPECT_GT (restores, 0);
    EXPECT_GT (audioBlocks.load(), 0);
    EXPECT_GT (automationMoves.load(), 0);
    EXPECT_GT (hostSaves.load(), 0);
    EXPECT_GT (presetFileEdits.load(), 0);
    std::cout << "[ STRESS   ] " << restores << " restores, " << audioBlocks.load() << " audio blocks, "
              << automationMoves.load() << " automation moves, " << hostSaves.load() << " host saves, "
              << presetFileEdits.load() << " preset file renames and deletes" << std::endl;
}
