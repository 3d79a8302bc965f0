#pragma once

#include "editor/VYKAudioProcessorEditor.h"

#include <functional>
#include <vector>

/** What a user does in the open editor, as a list of small steps that the window test
    runs one per timer tick: clicks and key presses go to the display server through
    SyntheticInput, and each waiting step polls until the window has reacted. Nothing
    here depends on the platform, so a test program on another platform can run the
    same steps with its own SyntheticInput. */
namespace UserSteps
{
struct Step
{
    juce::String what;
    std::function<bool()> run; // true once the step is done; polled until then
};

/** Clicks value labels, types values and ends each edit with Return, keypad Enter, a
    click elsewhere or Escape; checks the parameters. */
std::vector<Step> typeIntoValueLabels (VYKAudioProcessorEditor& editor, VYKAudioProcessor& processor);

/** Rests the pointer on the power button until its tooltip shows. */
std::vector<Step> hoverForTooltip (VYKAudioProcessorEditor& editor);

/** Clicks Save, types a name and presses Return; then renames that preset by typing
    into the Rename dialog. Checks the files in the presets folder. */
std::vector<Step> saveAndRenameByTyping (VYKAudioProcessorEditor& editor, const juce::File& presetsFolder);

/** Renames the only user preset through the preset menu with the keyboard, types the
    new name into the Rename dialog and presses Return; checks that the file under the
    new name replaced the old one. Starts with no dialog or menu open and leaves the
    success message up. */
std::vector<Step> renameByKeyboard (VYKAudioProcessorEditor& editor, const juce::File& presetsFolder,
                                    const juce::String& oldName, const juce::String& newName);

/** Waits for the success message after a save or rename and closes it with Return. */
std::vector<Step> dismissSuccessMessage();

/** Remembers what happened when (input sent, focus moves seen), for a failure message. */
void note (const juce::String& event);

/** The latest notes, oldest first, one per line. */
juce::String recentNotes();
} // namespace UserSteps
