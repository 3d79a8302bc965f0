#include "VYKAudioProcessorEditor.h"

#include "EditorSizing.h"

#include <cmath>

namespace
{
// The main panel polls the processor at about 30 Hz while the window is open.
constexpr int openEditorRefreshMs = 33;
} // namespace

VYKAudioProcessorEditor::VYKAudioProcessorEditor (VYKAudioProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      audioProcessor (&processorToEdit),
      mainPanel (processorToEdit)
{
    fillProductInfo (productInfo, productDefinition);
    setResizable (true, true);

    menuBar.setPresettableProcessor (audioProcessor);
    menuBar.initialiseGuiScaleSettings (productInfo);
    menuBar.setShowSettingsButton (true);

    guiScalePreset = menuBar.loadDefaultGuiScalePreset();
    menuBar.setCurrentGuiScalePreset (guiScalePreset);
    menuBar.setOnGuiScaleChange ([this] (MenuBar::GuiScalePreset preset) { applyGuiScalePreset (preset); });

    addAndMakeVisible (mainPanel);
    addAndMakeVisible (menuBar);

    mainPanel.startTimer (openEditorRefreshMs);
    mainPanel.repaint();

    updateEditorSize();
}

VYKAudioProcessorEditor::~VYKAudioProcessorEditor() = default;

void VYKAudioProcessorEditor::paint (juce::Graphics&) {}

void VYKAudioProcessorEditor::resized()
{
    const int menuBarHeight = static_cast<int> (std::round (static_cast<float> (getHeight()) * productInfo.menuBarHeightFraction));
    menuBar.setBounds (0, 0, getWidth(), menuBarHeight);
    mainPanel.setBounds (0, menuBarHeight, getWidth(), getHeight() - menuBarHeight);

    // Only a size the user or host chose is remembered, and only one worth reopening at.
    const auto smallest = EditorSizing::smallestStoredSize (productInfo);

    if (! resizingGuard && getWidth() >= smallest.getWidth() && getHeight() >= smallest.getHeight())
    {
        audioProcessor->savedWindowWidth.exchange (static_cast<float> (getWidth()));
        audioProcessor->savedWindowHeight.exchange (static_cast<float> (getHeight()));
        audioProcessor->savedWindowSizeSet.exchange (true);
    }
}

void VYKAudioProcessorEditor::updateEditorSize()
{
    const juce::ScopedValueSetter<bool> guard (resizingGuard, true);

    const auto target = sizeForGuiScalePreset();
    const auto limits = EditorSizing::computeLimits (productInfo, getDisplayUserArea());

    // A saved size from a larger display is clamped per axis; the aspect ratio is
    // restored by the next resize.
    const int savedWidth = juce::jlimit (limits.minWidth, limits.maxWidth,
                                         juce::roundToInt (audioProcessor->savedWindowWidth.load()));
    const int savedHeight = juce::jlimit (limits.minHeight, limits.maxHeight,
                                          juce::roundToInt (audioProcessor->savedWindowHeight.load()));

    setResizable (true, true);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);

    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (limits.aspect);

    if (audioProcessor->savedWindowSizeSet.load())
    {
        setSize (savedWidth, savedHeight);
        return;
    }

    audioProcessor->savedWindowWidth.exchange (static_cast<float> (target.getWidth()));
    audioProcessor->savedWindowHeight.exchange (static_cast<float> (target.getHeight()));
    audioProcessor->savedWindowSizeSet.exchange (true);
    setSize (target.getWidth(), target.getHeight());
}

juce::Rectangle<int> VYKAudioProcessorEditor::sizeForGuiScalePreset() const
{
    return EditorSizing::sizeForGuiScalePreset (productInfo, getDisplayUserArea(), guiScalePreset);
}

juce::Rectangle<int> VYKAudioProcessorEditor::defaultEditorSize() const
{
    return EditorSizing::defaultEditorSize (productInfo, getDisplayUserArea());
}

juce::Rectangle<int> VYKAudioProcessorEditor::fitSizeToDisplay (int width, int height) const
{
    return EditorSizing::fitSizeToDisplay (productInfo, getDisplayUserArea(), width, height);
}

juce::Rectangle<int> VYKAudioProcessorEditor::getDisplayUserArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto screenBounds = getScreenBounds();

    // Before the host puts the window on screen (while it is built) it has no screen
    // bounds, and the framework answers an empty rectangle with the last display it
    // lists, which on a desktop of several monitors need not be the primary one.
    if (getPeer() != nullptr && ! screenBounds.isEmpty())
        if (const auto* display = displays.getDisplayForRect (screenBounds))
            return display->userArea;

    if (const auto* primary = displays.getPrimaryDisplay())
        return primary->userArea;

    return displays.getRectangleList (true).getBounds();
}

void VYKAudioProcessorEditor::applyGuiScalePreset (MenuBar::GuiScalePreset preset)
{
    guiScalePreset = preset;
    menuBar.setCurrentGuiScalePreset (preset);

    audioProcessor->savedWindowSizeSet.exchange (false);
    updateEditorSize();

    resized();
    repaint();
}
