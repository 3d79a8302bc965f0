#pragma once

#include "../processor/PresettableProcessor.h"
#include "../processor/ProductInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The strip across the top of the editor: undo, redo, the preset menu, save and the
    display-size menu. It reaches the processor only through PresettableProcessor. */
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

    MenuBar();
    ~MenuBar() override;

    void setPresettableProcessor (PresettableProcessor* processor);
    void setShowSettingsButton (bool shouldShow);

    void initialiseGuiScaleSettings (const ProductInfo& info);
    GuiScalePreset loadDefaultGuiScalePreset();
    void setCurrentGuiScalePreset (GuiScalePreset preset);
    void setOnGuiScaleChange (std::function<void (GuiScalePreset)> callback);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;

    PresettableProcessor* presettableProcessor = nullptr;
    ProductInfo productInfo;
    GuiScalePreset guiScalePreset = scale100;
    bool showSettingsButton = false;
    std::function<void (GuiScalePreset)> onGuiScaleChange;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MenuBar)
};
