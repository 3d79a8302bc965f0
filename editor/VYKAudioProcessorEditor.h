#pragma once

#include "MenuBar.h"
#include "VYKGUI.h"
#include "../processor/ProductInfo.h"
#include "../processor/VYKAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in window: the top bar over the main panel, sized from the window size the
    processor saved or from the chosen display size, at a fixed aspect ratio. */
class VYKAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    explicit VYKAudioProcessorEditor (VYKAudioProcessor& processorToEdit);
    ~VYKAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Sets the resize limits and aspect ratio for the current display and applies the
        saved size, or the display-size preset's size (which it then saves). */
    void updateEditorSize();

    /** The size of the current display-size preset on the current display, at (0, 0). */
    juce::Rectangle<int> sizeForGuiScalePreset() const;

    /** The 100 % size on the current display, at (0, 0). */
    juce::Rectangle<int> defaultEditorSize() const;

    /** Fits a requested size into the current limits and the display, at (0, 0). */
    juce::Rectangle<int> fitSizeToDisplay (int width, int height) const;

    /** The user area of the display that holds the window. */
    juce::Rectangle<int> getDisplayUserArea() const;

    /** Reaction to a display-size choice in the top bar: discards any dragged size. */
    void applyGuiScalePreset (MenuBar::GuiScalePreset preset);

    VYKGUI& getMainPanel() noexcept { return mainPanel; }
    MenuBar& getMenuBar() noexcept { return menuBar; }
    MenuBar::GuiScalePreset getGuiScalePreset() const noexcept { return guiScalePreset; }
    juce::TooltipWindow& getTooltipWindow() noexcept { return tooltipWindow; }

private:
    VYKAudioProcessor* audioProcessor;
    ProductDefinition productDefinition;
    ProductInfo productInfo;
    VYKGUI mainPanel;
    MenuBar menuBar;
    bool resizingGuard = false;
    MenuBar::GuiScalePreset guiScalePreset = MenuBar::scale100;

    // Shows the tooltips of the panel's controls; a child of the editor, so it works
    // inside any host's window and goes with the editor.
    juce::TooltipWindow tooltipWindow { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VYKAudioProcessorEditor)
};
