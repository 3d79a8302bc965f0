// The preset button's menu: factory presets, and user presets with Load, Rename and Delete.

#include "MenuBar.h"

// Builds the menu and fills `contents` with the name lists that the item IDs index into, so the
// result handler maps an ID back to a name from this snapshot instead of asking the processor
// again. With no processor attached it returns an empty menu and leaves `contents` as it was.
juce::PopupMenu MenuBar::createPresetMenu (PresetMenuContents& contents)
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLookAndFeel);

    if (presettableProcessor == nullptr)
        return menu;

    const auto currentName = presettableProcessor->getCurrentPresetName();
    // Used below so that a user preset with the same name as a factory preset does not tick the
    // factory entry.
    const auto currentIsUser = presettableProcessor->isCurrentPresetUser();

    menu.addSectionHeader ("Factory Presets");
    contents.factoryNames = presettableProcessor->getFactoryPresetNames();
    // Keeps only the first maxFactoryPresets names; a shorter list is left whole.
    contents.factoryNames.removeRange (PresetMenuContents::maxFactoryPresets, contents.factoryNames.size());

    for (int i = 0; i < contents.factoryNames.size(); ++i)
    {
        const auto& name = contents.factoryNames[i];
        // Exact comparison on purpose: the factory look-up is exact too.
        menu.addItem (contents.factoryId (i), name, true, ! currentIsUser && name == currentName);
    }

    contents.userNames = presettableProcessor->getUserPresetNames();

    // With no user presets there is neither a separator nor a header.
    if (! contents.userNames.isEmpty())
    {
        menu.addSeparator();
        menu.addSectionHeader ("User Presets");

        for (int i = 0; i < contents.userNames.size(); ++i)
        {
            // Each user preset gets its own submenu, and each action takes its ID from its own
            // range, so the handler can tell the action from the range the ID falls in.
            juce::PopupMenu actions;
            actions.setLookAndFeel (&menuLookAndFeel);
            actions.addItem (contents.loadId (i), "Load", true, false);
            actions.addItem (contents.renameId (i), "Rename", true, false);
            actions.addItem (contents.deleteId (i), "Delete", true, false);
            menu.addSubMenu (contents.userNames[i], actions, true);
        }
    }

    return menu;
}

void MenuBar::showPresetMenu()
{
    if (presettableProcessor == nullptr)
        return;

    const auto h = getHeight();
    menuLookAndFeel.updateMetrics (static_cast<float> (h));

    // `contents` is copied into the callback by value, so the handler works from the names this
    // menu was built with.
    PresetMenuContents contents;
    auto menu = createPresetMenu (contents);

    // The width is four times the bar height, but at least 180: a 30 px bar gives 120, so 180 is
    // used; a 60 px bar gives 240.
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (&presetButton)
                             .withDeletionCheck (*this)
                             .withMinimumWidth (static_cast<int> (std::round (juce::jmax (static_cast<float> (h) * 4.0f, 180.0f))))
                             .withStandardItemHeight (menuLookAndFeel.getMenuItemHeight());

    // The bar may be deleted before the menu returns, so it is passed as a SafePointer and checked
    // in the handler.
    showMenu (menu, options, [bar = juce::Component::SafePointer<MenuBar> (this), contents] (int result)
    {
        handlePresetMenuResult (bar, contents, result);
    });
}

void MenuBar::handlePresetMenuResult (juce::Component::SafePointer<MenuBar> bar,
                                      const PresetMenuContents& contents, int result)
{
    // A result of zero or less means the menu was dismissed without a choice.
    if (bar == nullptr || bar->presettableProcessor == nullptr || result <= 0)
        return;

    auto& processor = *bar->presettableProcessor;
    const auto numUser = contents.userNames.size();
    // The range is half-open, [first, first + count): with count 0 no ID matches, so an empty list
    // never claims a result.
    const auto inBlock = [&] (int first, int count) { return result >= first && result < first + count; };

    if (inBlock (contents.factoryId (0), contents.factoryNames.size()))
    {
        // The name index is the result's offset from the block's first ID; for example, factoryId
        // (0) + 2 loads the third factory name.
        processor.loadFactoryPreset (contents.factoryNames[result - contents.factoryId (0)]);
        bar->updatePresetButtonLabel();
    }
    else if (inBlock (contents.loadId (0), numUser))
    {
        // A preset whose file has gone since the menu opened simply fails to load.
        if (processor.loadUserPreset (contents.userNames[result - contents.loadId (0)]))
            bar->updatePresetButtonLabel();
    }
    else if (inBlock (contents.renameId (0), numUser))
    {
        // The handler only opens the dialog; the name comes from the snapshot taken when the menu
        // opened.
        bar->showRenamePresetDialog (contents.userNames[result - contents.renameId (0)]);
    }
    else if (inBlock (contents.deleteId (0), numUser))
    {
        bar->showDeletePresetDialog (contents.userNames[result - contents.deleteId (0)]);
    }
}
