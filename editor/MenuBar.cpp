#include "MenuBar.h"

// Placeholder bar with the interface the editor calls; the buttons, menus and
// display-size preferences replace it.

MenuBar::MenuBar() = default;
MenuBar::~MenuBar() = default;

void MenuBar::setPresettableProcessor (PresettableProcessor* processor) { presettableProcessor = processor; }
void MenuBar::setShowSettingsButton (bool shouldShow) { showSettingsButton = shouldShow; }
void MenuBar::initialiseGuiScaleSettings (const ProductInfo& info) { productInfo = info; }
MenuBar::GuiScalePreset MenuBar::loadDefaultGuiScalePreset() { return scale100; }
void MenuBar::setCurrentGuiScalePreset (GuiScalePreset preset) { guiScalePreset = preset; }
void MenuBar::setOnGuiScaleChange (std::function<void (GuiScalePreset)> callback) { onGuiScaleChange = std::move (callback); }
void MenuBar::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff0a0b0cu)); }
void MenuBar::resized() {}
void MenuBar::timerCallback() {}
