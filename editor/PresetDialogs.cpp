// The save, rename, delete, overwrite and success dialogs, and the naming rules behind them.

#include "MenuBar.h"

#include "../processor/SettingsStore.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>
#include <set>

namespace
{
const juce::String presetNameField ("presetName");
const juce::String proposedBaseName ("MyPreset");
const juce::String lastResortSuffix ("_New");
const juce::String backupSuffix ("__backup");
constexpr int maxNumericSuffix = 9999;

constexpr int wholeName = std::numeric_limits<int>::max();

/** A name in quotes, cut to its first `longest` characters and "..." when longer. */
juce::String quoted (const juce::String& name, int longest = wholeName)
{
    const auto shown = name.length() <= longest ? name : name.substring (0, longest).trimEnd() + "...";
    return "\"" + shown + "\"";
}

std::function<juce::String (int)> presetText (const juce::String& before, const juce::String& name, const juce::String& after)
{
    return [before, name, after] (int longest) { return before + quoted (name, longest) + after; };
}

std::function<juce::String (int)> renamedText (const juce::String& oldName, const juce::String& newName)
{
    return [oldName, newName] (int longest)
    {
        return "Preset " + quoted (oldName, longest) + " was renamed to " + quoted (newName, longest) + ".";
    };
}

/** An alert window that ends its own modal state after a delay. The timer lives and dies
    with the window, so nothing is left pending when the window or the plug-in goes; it
    is a public base so that a test can find it and drive it. */
class SelfClosingAlertWindow : public juce::AlertWindow,
                               public juce::Timer
{
public:
    SelfClosingAlertWindow (const juce::String& title, const juce::String& message, int closeAfterMs)
        : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, nullptr)
    {
        startTimer (closeAfterMs);
    }

private:
    void timerCallback() override
    {
        stopTimer();
        exitModalState (0);
    }
};
} // namespace

juce::AlertWindow* MenuBar::createDialog (const juce::String& title, const juce::String& message,
                                          juce::MessageBoxIconType iconType)
{
    return adoptDialog (std::make_unique<juce::AlertWindow> (title, message, iconType, nullptr));
}

juce::AlertWindow* MenuBar::adoptDialog (std::unique_ptr<juce::AlertWindow> window)
{
    auto* dialog = window.release();
    dialog->setLookAndFeel (&dialogLookAndFeel);

    openDialogs.removeIf ([] (const auto& open) { return open == nullptr; });
    openDialogs.add (dialog);
    return dialog;
}

void MenuBar::launchDialog (juce::AlertWindow& dialog, std::function<void (int)> onResult)
{
    placeDialogInEditor (dialog);

    // The framework deletes every dialog after its callback has run, so a callback can
    // still read the dialog's text field; the bar deletes any dialog still open when
    // it goes.
    dialog.enterModalState (true,
                            onResult != nullptr ? juce::ModalCallbackFunction::create (std::move (onResult)) : nullptr,
                            true);

    // A dialog that asks for a name is there to be typed into, but the framework gives
    // the focus to its first button: the field takes it, with the proposed name selected
    // so that typing replaces it and Return confirms what was typed. The window may get
    // the system's focus only later (a window manager focuses it once it is mapped), and
    // then the framework focuses the window's default component: first in focus order.
    // On a busy desktop the focus can arrive in several steps (the editor's window
    // first, then the dialog's), and a step may hand it to a button; in a name dialog the
    // buttons take no keyboard focus, so every step ends in the field. Return and Escape
    // still reach them as the dialog's shortcuts, and clicks as before.
    if (auto* field = dialog.getTextEditor (presetNameField))
    {
        for (auto* child : dialog.getChildren())
            if (auto* button = dynamic_cast<juce::Button*> (child))
                button->setWantsKeyboardFocus (false);

        field->setExplicitFocusOrder (1);
        field->grabKeyboardFocus();
        field->selectAll();
    }
}

juce::Component& MenuBar::dialogArea()
{
    if (auto* editor = findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *editor;

    return *getTopLevelComponent();
}

void MenuBar::placeDialogInEditor (juce::AlertWindow& dialog)
{
    auto& target = dialogArea();
    const auto area = target.getScreenBounds();
    const auto w = juce::jmin (dialog.getWidth(), area.getWidth());
    const auto h = juce::jmin (juce::jmax (dialog.getHeight(), minDialogHeight), area.getHeight());

    dialog.setBounds (dialog.getX(), dialog.getY(), w, h);
    dialog.centreAroundComponent (&target, w, h);
}

juce::String MenuBar::fitNamesToDialogArea (const juce::String& title, juce::MessageBoxIconType iconType,
                                            const std::function<juce::String (int longestName)>& textWith)
{
    // A window laid out as the dialog will be, but never shown: its width is what its text
    // needs (the framework's own rule, which places no limit below 70 % of the screen).
    const auto room = dialogArea().getWidth();
    const auto fits = [&] (int longestName)
    {
        juce::AlertWindow probe (title, textWith (longestName), iconType, nullptr);
        probe.setLookAndFeel (&dialogLookAndFeel);
        const bool result = probe.getWidth() <= room;
        probe.setLookAndFeel (nullptr);
        return result;
    };

    const auto whole = textWith (wholeName);
    if (fits (wholeName))
        return whole;

    // The longest cut that fits, by halving: a shorter name never widens the text.
    int fitting = 1;
    int tooLong = whole.length();
    while (tooLong - fitting > 1)
    {
        const auto middle = fitting + (tooLong - fitting) / 2;
        (fits (middle) ? fitting : tooLong) = middle;
    }

    return textWith (fitting);
}

void MenuBar::showSuccessMessage (const juce::String& title, const juce::String& message)
{
    auto* dialog = adoptDialog (std::make_unique<SelfClosingAlertWindow> (title, message, successMessageMs));
    dialog->addButton ("OK", 1, juce::KeyPress (juce::KeyPress::returnKey));
    launchDialog (*dialog, nullptr);
}

juce::AlertWindow* MenuBar::createPresetQuestion (const juce::String& title,
                                                  const std::function<juce::String (int longestName)>& textWith)
{
    const auto icon = juce::MessageBoxIconType::WarningIcon;
    return createDialog (title, fitNamesToDialogArea (title, icon, textWith), icon);
}

void MenuBar::showPresetSuccess (const std::function<juce::String (int longestName)>& textWith)
{
    const juce::String title ("Success");
    showSuccessMessage (title, fitNamesToDialogArea (title, juce::MessageBoxIconType::NoIcon, textWith));
}

void MenuBar::showOverwriteQuestion (const juce::String& existingName, std::function<void (int)> onResult)
{
    auto* dialog = createPresetQuestion ("Overwrite Preset?",
                                         presetText ("A preset named ", existingName, " already exists.\nDo you want to overwrite it?"));
    dialog->addButton ("Overwrite", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    launchDialog (*dialog, std::move (onResult));
}

//==============================================================================
void MenuBar::showSavePresetDialog()
{
    if (presettableProcessor == nullptr)
        return;

    const auto proposedName = defaultPresetSaveName();
    auto* dialog = createDialog ("Save Preset", "Enter a name:", juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor (presetNameField, proposedName, "Preset Name:", false);
    dialog->addButton ("Save", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    launchDialog (*dialog, [bar = juce::Component::SafePointer<MenuBar> (this),
                            window = juce::Component::SafePointer<juce::AlertWindow> (dialog)] (int result)
    {
        if (bar != nullptr && bar->presettableProcessor != nullptr && result == 1 && window != nullptr)
            bar->savePreset (window->getTextEditorContents (presetNameField).trim());
    });
}

bool MenuBar::savePreset (const juce::String& name)
{
    if (presettableProcessor == nullptr)
        return false;

    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return false;

    // The question names the preset that would be replaced, and a confirmed overwrite
    // writes to that preset's own file rather than beside it under other letter case.
    const auto existing = findExistingUserPreset (trimmed);
    if (existing.isNotEmpty())
    {
        showOverwriteQuestion (existing, [bar = juce::Component::SafePointer<MenuBar> (this), existing] (int result)
        {
            if (bar != nullptr && bar->presettableProcessor != nullptr && result == 1)
                bar->finishSave (existing);
        });
        return false;
    }

    if (! presettableProcessor->saveUserPreset (trimmed))
        return false;

    updatePresetButtonLabel();
    showPresetSuccess (presetText ("Preset ", trimmed, " has been saved."));
    return true;
}

void MenuBar::finishSave (const juce::String& name)
{
    if (presettableProcessor->saveUserPreset (name))
    {
        updatePresetButtonLabel();
        showPresetSuccess (presetText ("Preset ", name, " has been saved."));
    }
}

//==============================================================================
void MenuBar::showDeletePresetDialog (const juce::String& presetName)
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createPresetQuestion ("Delete Preset?", presetText ("Are you sure you want to delete ", presetName, "?"));
    dialog->addButton ("Delete", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    launchDialog (*dialog, [bar = juce::Component::SafePointer<MenuBar> (this), presetName] (int result)
    {
        if (bar == nullptr || bar->presettableProcessor == nullptr || result != 1)
            return;

        if (bar->presettableProcessor->deleteUserPreset (presetName))
        {
            bar->updatePresetButtonLabel();
            bar->showPresetSuccess (presetText ("Preset ", presetName, " has been deleted."));
        }
    });
}

//==============================================================================
void MenuBar::showRenamePresetDialog (const juce::String& presetName)
{
    if (presettableProcessor == nullptr)
        return;

    auto* dialog = createDialog ("Rename Preset", "Enter a new name:", juce::MessageBoxIconType::NoIcon);
    dialog->addTextEditor (presetNameField, presetName, "Preset Name:", false);
    dialog->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
    dialog->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

    launchDialog (*dialog, [bar = juce::Component::SafePointer<MenuBar> (this),
                            window = juce::Component::SafePointer<juce::AlertWindow> (dialog), presetName] (int result)
    {
        if (bar != nullptr && bar->presettableProcessor != nullptr && result == 1 && window != nullptr)
            bar->renamePreset (presetName, window->getTextEditorContents (presetNameField).trim());
    });
}

void MenuBar::renamePreset (const juce::String& oldName, const juce::String& newName)
{
    if (presettableProcessor == nullptr)
        return;

    // The old name comes from the menu as listed, blanks and all: with "Mix.xml" and
    // "Mix .xml" side by side, trimming "Mix " would rename the other file. It is taken
    // as the listed name it stands for, exact first, as the store looks it up; a name that
    // stands for no listed preset renames nothing. Only the typed new name is trimmed.
    const auto listedNames = presettableProcessor->getUserPresetNames();
    const auto fromIndex = SettingsStore::findListedPresetName (listedNames, oldName);
    const auto from = fromIndex >= 0 ? listedNames[fromIndex] : juce::String();
    const auto to = newName.trim();

    // A new name that the old preset stands for, by name or by file, changes nothing.
    if (from.isEmpty() || to.isEmpty()
        || SettingsStore::matchListedPresetName (from, to) != SettingsStore::PresetNameMatch::none)
        return;

    const auto existing = findExistingUserPreset (to);
    if (existing.isNotEmpty())
    {
        showOverwriteQuestion (existing, [bar = juce::Component::SafePointer<MenuBar> (this), from, to, existing] (int result)
        {
            if (bar != nullptr && bar->presettableProcessor != nullptr && result == 1)
                bar->renameOverwriting (from, to, existing);
        });
        return;
    }

    if (presettableProcessor->renameUserPreset (from, to))
    {
        updatePresetButtonLabel();
        showPresetSuccess (renamedText (from, to));
    }
}

void MenuBar::renameOverwriting (const juce::String& oldName, const juce::String& newName, const juce::String& existing)
{
    auto& processor = *presettableProcessor;

    auto backup = existing + backupSuffix;
    for (int k = 1; userPresetExists (backup); ++k)
        backup = existing + backupSuffix + juce::String (k);

    if (! processor.renameUserPreset (existing, backup))
        return;

    if (processor.renameUserPreset (oldName, newName))
    {
        processor.deleteUserPreset (backup);
        updatePresetButtonLabel();
        showPresetSuccess (renamedText (oldName, newName));
    }
    else
    {
        processor.renameUserPreset (backup, existing);
    }
}

//==============================================================================
juce::String MenuBar::defaultPresetSaveName()
{
    if (presettableProcessor == nullptr)
        return proposedBaseName;

    if (presettableProcessor->isCurrentPresetUser())
    {
        const auto current = presettableProcessor->getCurrentPresetName().trim();
        if (current.isNotEmpty())
            return current;
    }

    return makeUniquePresetName (proposedBaseName, {});
}

juce::String MenuBar::makeUniquePresetName (const juce::String& baseName, const juce::String& nameToIgnore)
{
    if (presettableProcessor == nullptr)
        return baseName;

    const auto names = presettableProcessor->getUserPresetNames();
    const auto base = baseName.trim().isEmpty() ? proposedBaseName : baseName.trim();

    // Up to ten thousand candidates are tried, so the listed names go into a set once,
    // trimmed as every comparison of preset names is ("Mix #" is listed as "Mix ").
    std::set<juce::String> taken;
    for (const auto& listed : names)
        if (nameToIgnore.isEmpty() || ! listed.trim().equalsIgnoreCase (nameToIgnore.trim()))
            taken.insert (listed.trim().toUpperCase());

    const auto isTaken = [&taken] (const juce::String& candidate) { return taken.count (candidate.toUpperCase()) > 0; };

    if (! isTaken (base))
        return base;

    for (int k = 1; k <= maxNumericSuffix; ++k)
        if (! isTaken (base + juce::String (k)))
            return base + juce::String (k);

    return base + lastResortSuffix;
}

bool MenuBar::userPresetExists (const juce::String& name)
{
    return findExistingUserPreset (name).isNotEmpty();
}

juce::String MenuBar::findExistingUserPreset (const juce::String& name)
{
    if (presettableProcessor == nullptr)
        return {};

    // The store's own comparison, so the question names the preset that the save would
    // actually replace.
    const auto names = presettableProcessor->getUserPresetNames();
    const auto index = SettingsStore::findListedPresetName (names, name.trim());
    return index >= 0 ? names[index] : juce::String();
}
