#pragma once

#include "../processor/PresettableProcessor.h"
#include "../processor/ProductInfo.h"
#include "DialogLookAndFeel.h"
#include "GuiScaleSettings.h"
#include "IconButton.h"
#include "MenuBarLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The strip across the top of the editor: undo, redo, the preset menu, save and the
    display-size menu. It reaches the processor only through PresettableProcessor and
    learns about changes by polling it. */
class MenuBar : public juce::Component,
                private juce::Timer
{
public:
    /** The display sizes; the size factor is 0.5 to 1.5 of the 100 % size. */
    enum GuiScalePreset
    {
        scale50 = 0,
        scale75 = 1,
        scale100 = 2,
        scale125 = 3,
        scale150 = 4
    };

    /** The preset menu as it was shown: its result is applied to these names, not to
        whatever the preset folder holds when the user has chosen. */
    struct PresetMenuContents
    {
        juce::StringArray factoryNames;
        juce::StringArray userNames;

        static constexpr int firstFactoryId = 1000;
        static constexpr int maxFactoryPresets = 1000;
        static constexpr int firstUserId = 2000;
        static constexpr int minUserIdStride = 3000;

        /** Each user action has its own block of ids, wide enough for every listed name,
            so no two items share an id however many presets there are. */
        int userIdStride() const noexcept { return juce::jmax (minUserIdStride, userNames.size()); }
        int factoryId (int index) const noexcept { return firstFactoryId + index; }
        int loadId (int index) const noexcept { return firstUserId + index; }
        int renameId (int index) const noexcept { return firstUserId + userIdStride() + index; }
        int deleteId (int index) const noexcept { return firstUserId + 2 * userIdStride() + index; }
    };

    static constexpr int settingsMenuFirstScaleId = 920001;
    static constexpr int settingsMenuMakeDefaultId = 920007;
    static constexpr int minDialogHeight = 175;
    static constexpr int successMessageMs = 3000;
    static constexpr int timerIntervalMs = 125;

    MenuBar();
    ~MenuBar() override;

    void setPresettableProcessor (PresettableProcessor* processor);
    void setShowSettingsButton (bool shouldShow);
    void updateSettingsButtonVisibility();
    void updatePresetButtonLabel();
    void updateUndoRedoButtons();

    // Display sizes and their stored default.
    void initialiseGuiScaleSettings (const ProductInfo& info);
    GuiScalePreset loadDefaultGuiScalePreset();
    void setCurrentGuiScalePreset (GuiScalePreset preset);
    void setOnGuiScaleChange (std::function<void (GuiScalePreset)> callback);
    void showSettingsMenu();
    juce::PopupMenu createSettingsMenu();
    static void handleSettingsMenuResult (juce::Component::SafePointer<MenuBar> bar, int result);

    // The preset menu.
    void showPresetMenu();
    juce::PopupMenu createPresetMenu (PresetMenuContents& contents);
    static void handlePresetMenuResult (juce::Component::SafePointer<MenuBar> bar,
                                        const PresetMenuContents& contents, int result);

    // The preset dialogs.
    void showSavePresetDialog();
    void showRenamePresetDialog (const juce::String& presetName);
    void showDeletePresetDialog (const juce::String& presetName);
    bool savePreset (const juce::String& name);
    void renamePreset (const juce::String& oldName, const juce::String& newName);
    juce::String defaultPresetSaveName();
    juce::String makeUniquePresetName (const juce::String& baseName, const juce::String& nameToIgnore);
    bool userPresetExists (const juce::String& name);
    /** The listed user preset that saving under the name would replace, as the settings
        store chooses it (SettingsStore::findListedPresetName). Empty when none. */
    juce::String findExistingUserPreset (const juce::String& name);
    void showSuccessMessage (const juce::String& title, const juce::String& message);
    void placeDialogInEditor (juce::AlertWindow& dialog);

    /** The settings icon's SVG text, as built into the module. */
    static juce::String getSettingsIconText();

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    friend struct MenuBarTestAccess;

    void timerCallback() override;

    /** Makes a dialog window that the bar closes if it is destroyed first. */
    juce::AlertWindow* createDialog (const juce::String& title, const juce::String& message,
                                     juce::MessageBoxIconType iconType);
    juce::AlertWindow* adoptDialog (std::unique_ptr<juce::AlertWindow> window);
    /** The component a dialog is placed over and cut to: the editor, or else the bar's
        top-level window. */
    juce::Component& dialogArea();
    /** The message a dialog shows about presets, from `textWith`, which writes each name
        shortened to at most the given number of characters. Names stay whole unless the
        dialog's own layout of the text would be wider than the area it is cut to, which
        would lose the end of every line; then they are shortened as little as needed. */
    juce::String fitNamesToDialogArea (const juce::String& title, juce::MessageBoxIconType iconType,
                                       const std::function<juce::String (int longestName)>& textWith);
    /** A warning question about presets, its names fitted as fitNamesToDialogArea does. */
    juce::AlertWindow* createPresetQuestion (const juce::String& title,
                                             const std::function<juce::String (int longestName)>& textWith);
    /** The "Success" message about presets, its names fitted as fitNamesToDialogArea does. */
    void showPresetSuccess (const std::function<juce::String (int longestName)>& textWith);
    void launchDialog (juce::AlertWindow& dialog, std::function<void (int)> onResult);
    /** Shows a menu and remembers its window, so the bar can close it if it goes first. */
    void showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult);
    void showOverwriteQuestion (const juce::String& existingName, std::function<void (int)> onResult);
    void finishSave (const juce::String& name);
    void renameOverwriting (const juce::String& oldName, const juce::String& newName, const juce::String& existing);

    PresettableProcessor* presettableProcessor = nullptr;
    GuiScaleSettings guiScaleSettings;
    ProductInfo productInfo;
    IconButton undoButton { "Undo" };
    IconButton redoButton { "Redo" };
    IconButton presetButton { "Preset" };
    IconButton saveButton { "Save" };
    IconButton settingsButton { "Settings" };
    GuiScalePreset guiScalePreset = scale100;
    bool showSettingsButton = false;
    std::function<void (GuiScalePreset)> onGuiScaleChange;
    MenuBarLookAndFeel menuLookAndFeel;
    DialogLookAndFeel dialogLookAndFeel;
    juce::Colour backgroundColour { 0xff0a0b0c };
    juce::Array<juce::Component::SafePointer<juce::AlertWindow>> openDialogs;
    juce::Component::SafePointer<juce::Component> openMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};

/** "50" gives scale50 and so on; anything else, "100" included, gives scale100. */
MenuBar::GuiScalePreset guiScalePresetFromString (const juce::String& text);
/** The menu label, "50%" to "150%"; "100%" for a value outside the enumeration. */
juce::String guiScalePresetLabel (MenuBar::GuiScalePreset preset);
/** The stored value, "50" to "150"; "100" for a value outside the enumeration. */
juce::String guiScalePresetValue (MenuBar::GuiScalePreset preset);
