#include "MenuBar.h"

#include <KorvelResources.h>

namespace
{
const juce::String presetArrow = juce::String ("  ") + juce::String::charToString (static_cast<juce::juce_wchar> (0x25be));

int roundHalfAway (float value)
{
    return static_cast<int> (std::round (value));
}
} // namespace

MenuBar::MenuBar()
{
    undoButton.setText ({});
    undoButton.hoverOverlayEnabled = false;
    undoButton.setIconId (IconButton::undoIcon);
    redoButton.setText ({});
    redoButton.hoverOverlayEnabled = false;
    redoButton.setIconId (IconButton::redoIcon);

    presetButton.setText ("Presets" + presetArrow);
    saveButton.setText ("Save");
    settingsButton.setText ({});

    // The whole document is parsed, so the line break before the svg element is fine.
    if (auto svg = juce::XmlDocument (getSettingsIconText()).getDocumentElement())
        settingsButton.setIcon (juce::Drawable::createFromSVG (*svg));
    else
        settingsButton.setIconId (IconButton::gearIcon);

    for (auto* button : { &undoButton, &redoButton, &presetButton, &saveButton, &settingsButton })
        addAndMakeVisible (button);
    settingsButton.setVisible (false);

    undoButton.onClick = [this]
    {
        if (presettableProcessor != nullptr)
            presettableProcessor->undo();
    };
    redoButton.onClick = [this]
    {
        if (presettableProcessor != nullptr)
            presettableProcessor->redo();
    };
    presetButton.onClick = [this] { showPresetMenu(); };
    saveButton.onClick = [this] { showSavePresetDialog(); };
    settingsButton.onClick = [this] { showSettingsMenu(); };

    // Undo and Redo start as they must look with no processor, not enabled until the
    // first tick.
    updateUndoRedoButtons();
    startTimer (timerIntervalMs);
}

MenuBar::~MenuBar()
{
    // Menus and dialogs are top-level windows drawn with this bar's look-and-feels.
    // Closing them here means none outlives the look-and-feels, and their pending
    // callbacks, which the framework still delivers, find the bar gone and do nothing.
    if (auto* menuWindow = openMenu.getComponent())
    {
        menuWindow->setVisible (false);
        menuWindow->setLookAndFeel (nullptr);
        menuWindow->exitModalState (0); // the framework deletes the menu's window
    }

    for (auto& dialog : openDialogs)
        if (auto* window = dialog.getComponent())
            delete window;
}

void MenuBar::showMenu (juce::PopupMenu menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)
{
    auto* modalBefore = juce::Component::getCurrentlyModalComponent();
    menu.showMenuAsync (options, std::move (onResult));

    // The menu's window has just become the topmost modal component; if no window
    // opened, whatever was modal before is not the bar's to close.
    auto* modalNow = juce::Component::getCurrentlyModalComponent();
    openMenu = modalNow != modalBefore ? modalNow : nullptr;
}

juce::String MenuBar::getSettingsIconText()
{
    return juce::String::fromUTF8 (KorvelResources::settingsicon_svg, KorvelResources::settingsicon_svgSize);
}

void MenuBar::setPresettableProcessor (PresettableProcessor* processor)
{
    presettableProcessor = processor;
    updatePresetButtonLabel();
    updateUndoRedoButtons();
}

void MenuBar::setShowSettingsButton (bool shouldShow)
{
    showSettingsButton = shouldShow;
    updateSettingsButtonVisibility();
    resized();
    repaint();
}

void MenuBar::updateSettingsButtonVisibility()
{
    settingsButton.setVisible (showSettingsButton || onGuiScaleChange != nullptr);
}

void MenuBar::updatePresetButtonLabel()
{
    juce::String label ("Presets");

    if (presettableProcessor != nullptr)
        label = presettableProcessor->getCurrentPresetDisplayName().trim();

    if (label.isEmpty() || label == "Preset")
        label = "Presets";

    presetButton.setText (label + presetArrow);
}

void MenuBar::updateUndoRedoButtons()
{
    undoButton.setVisible (true);
    redoButton.setVisible (true);
    undoButton.setEnabled (presettableProcessor != nullptr && presettableProcessor->canUndo());
    redoButton.setEnabled (presettableProcessor != nullptr && presettableProcessor->canRedo());
}

void MenuBar::timerCallback()
{
    updatePresetButtonLabel();
    updateUndoRedoButtons();
}

void MenuBar::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void MenuBar::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    menuLookAndFeel.updateMetrics (h);

    // Undo carries the bar's margin and Redo does not, so at common widths Redo
    // overlaps Undo's right edge by a few pixels; the product has always looked so.
    const auto pad = juce::jmax (h * 0.12f, 6.0f);
    const auto d = juce::jmax (h * 0.9f - 2.0f * pad, 18.0f);
    const auto s = roundHalfAway (d);
    const auto y = roundHalfAway ((h - static_cast<float> (s)) * 0.5f);
    const auto b = h * 0.8f;

    undoButton.setBounds (roundHalfAway (w * 0.01f + pad), y, s, s);
    redoButton.setBounds (roundHalfAway (pad) + static_cast<int> (juce::jmax (1.0f, d * 0.2f)) + s, y, s, s);

    const auto l = roundHalfAway (w * 0.24f);
    const auto px = w * 0.5f - static_cast<float> (l) * 0.8f;
    presetButton.setBounds (roundHalfAway (px), roundHalfAway (pad), l, s);
    saveButton.setBounds (roundHalfAway (static_cast<float> (l) + px + w * 0.01f), roundHalfAway (pad), roundHalfAway (h * 1.8f), s);
    settingsButton.setBounds (roundHalfAway (w * 0.9f), static_cast<int> ((h - b) * 0.5f), static_cast<int> (b), static_cast<int> (b));

    undoButton.setIconSize (b * 0.56f, b * 0.56f);
    redoButton.setIconSize (b * 0.56f, b * 0.56f);
    settingsButton.setIconSize (b * 0.5f, b * 0.5f);
}
