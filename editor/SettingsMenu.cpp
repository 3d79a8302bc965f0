// The display-size menu of the Settings button and the bar's display-size setters.

#include "MenuBar.h"

namespace
{
// Links a display-size preset to its menu label and to the string stored as the default.
struct ScaleText
{
    MenuBar::GuiScalePreset preset;
    const char* label;
    const char* value;
};

// Menu items appear in this order.
constexpr ScaleText scaleTexts[] {
    { MenuBar::scale50, "50%", "50" },
    { MenuBar::scale75, "75%", "75" },
    { MenuBar::scale100, "100%", "100" },
    { MenuBar::scale125, "125%", "125" },
    { MenuBar::scale150, "150%", "150" },
};

const ScaleText& scaleTextFor (MenuBar::GuiScalePreset preset)
{
    for (const auto& entry : scaleTexts)
        if (entry.preset == preset)
            return entry;

    // A preset not found in the table falls back to the entry at index scale100.
    return scaleTexts[MenuBar::scale100];
}
} // namespace

// Trims and lowercases the text, then needs an exact match on a value string: " 125 " gives
// scale125, but "125%" matches nothing. Anything unmatched gives scale100.
MenuBar::GuiScalePreset guiScalePresetFromString (const juce::String& text)
{
    const auto cleaned = text.trim().toLowerCase();

    for (const auto& entry : scaleTexts)
        if (cleaned == entry.value)
            return entry.preset;

    return MenuBar::scale100;
}

juce::String guiScalePresetLabel (MenuBar::GuiScalePreset preset)
{
    return scaleTextFor (preset).label;
}

juce::String guiScalePresetValue (MenuBar::GuiScalePreset preset)
{
    return scaleTextFor (preset).value;
}

void MenuBar::initialiseGuiScaleSettings (const ProductInfo& info)
{
    // productInfo is stored first because the settings are initialised from the stored copy; the
    // default preset is read only after that.
    productInfo = info;
    guiScaleSettings.initialiseFromProductInfo (productInfo);
    guiScalePreset = loadDefaultGuiScalePreset();
    updateSettingsButtonVisibility();
}

MenuBar::GuiScalePreset MenuBar::loadDefaultGuiScalePreset()
{
    // Whatever string the settings return goes through the parser, so a missing or damaged value
    // ends up as scale100.
    return guiScalePresetFromString (guiScaleSettings.getDefaultGuiScalePreset ("100"));
}

void MenuBar::setCurrentGuiScalePreset (GuiScalePreset preset)
{
    // Only records the preset; no callback runs, so the editor can call this while applying a size
    // without looping.
    guiScalePreset = preset;
}

void MenuBar::setOnGuiScaleChange (std::function<void (GuiScalePreset)> callback)
{
    onGuiScaleChange = std::move (callback);
    // Whether the Settings button shows depends on this callback being set.
    updateSettingsButtonVisibility();
}

juce::PopupMenu MenuBar::createSettingsMenu()
{
    const auto autoSave = guiScaleSettings.isGuiScaleAutoSaveEnabled();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);
    menu.addSectionHeader ("Display Size");

    for (const auto& entry : scaleTexts)
        menu.addItem (settingsMenuFirstScaleId + static_cast<int> (entry.preset), entry.label, true, entry.preset == guiScalePreset);

    menu.addSeparator();
    // "Make Default" is ticked while auto-save is on; choosing it toggles auto-save.
    menu.addItem (settingsMenuMakeDefaultId, "Make Default", true, autoSave);
    return menu;
}

void MenuBar::showSettingsMenu()
{
    // Without a callback a choice could not be applied, so no menu opens.
    if (onGuiScaleChange == nullptr)
        return;

    const auto h = static_cast<float> (getHeight());
    menuLookAndFeel.updateMetrics (h);

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&settingsButton)
                             .withDeletionCheck (*this)
                             .withMinimumWidth (static_cast<int> (std::round (juce::jmax (h * 2.8f, 130.0f))))
                             .withStandardItemHeight (menuLookAndFeel.getMenuItemHeight());

    showMenu (createSettingsMenu(), options, [bar = juce::Component::SafePointer<MenuBar> (this)] (int result)
    {
        handleSettingsMenuResult (bar, result);
    });
}

void MenuBar::handleSettingsMenuResult (juce::Component::SafePointer<MenuBar> bar, int result)
{
    if (bar == nullptr || result == 0)
        return;

    // The range runs from the first scale ID to the first plus scale150, and the offset is cast
    // back to the preset: first + 2 gives enum value 2.
    if (result >= settingsMenuFirstScaleId && result <= settingsMenuFirstScaleId + scale150)
    {
        const auto preset = static_cast<GuiScalePreset> (result - settingsMenuFirstScaleId);
        bar->guiScalePreset = preset;

        // The choice is stored as the default only while auto-save is on.
        if (bar->guiScaleSettings.isGuiScaleAutoSaveEnabled())
            bar->guiScaleSettings.setDefaultGuiScalePreset (guiScalePresetValue (preset));

        if (bar->onGuiScaleChange != nullptr)
            bar->onGuiScaleChange (preset);
    }
    else if (result == settingsMenuMakeDefaultId)
    {
        // Toggling on saves the current preset at once. Toggling off leaves the stored default as
        // it was.
        const auto newState = ! bar->guiScaleSettings.isGuiScaleAutoSaveEnabled();
        bar->guiScaleSettings.setGuiScaleAutoSaveEnabled (newState);

        if (newState)
            bar->guiScaleSettings.setDefaultGuiScalePreset (guiScalePresetValue (bar->guiScalePreset));

        // Re-open so the user sees the tick change; the bar may be gone by then.
        juce::MessageManager::callAsync ([bar]
        {
            // The lambda holds its own SafePointer, so a bar deleted before the message runs is
            // skipped.
            if (bar != nullptr)
                bar->showSettingsMenu();
        });
    }
}
