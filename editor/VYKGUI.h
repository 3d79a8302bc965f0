#pragma once

#include "../processor/VYKAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

/** The main panel below the top bar: eight knobs with value labels, the CHARACTER and
    QUANTIZE segment rows, the power button, the dither switch and the display, drawn
    on a 1232 x 924 design canvas. Every user edit is one named undo step; a timer
    polls the processor so the panel follows automation, presets and undo. */
class VYKGUI : public juce::Component,
               public juce::Timer
{
public:
    static constexpr int numKnobs = 8;
    static constexpr int numCharacterButtons = 6;
    static constexpr int numQuantizeButtons = 3;

    /** The panel's 17 colours, addressed by index. */
    struct Palette
    {
        Palette();
        juce::Colour operator[] (int index) const;

        std::array<juce::Colour, 17> colours;
    };

    /** Draws the eight knobs; colours and the power state come from the owning panel. */
    class RotaryKnobLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit RotaryKnobLookAndFeel (VYKGUI* ownerPanel) : owner (ownerPanel) {}
        ~RotaryKnobLookAndFeel() override;

        void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                               float sliderPosProportional, float rotaryStartAngle,
                               float rotaryEndAngle, juce::Slider& slider) override;

    private:
        VYKGUI* owner;
    };

    /** Draws the CHARACTER and QUANTIZE segment buttons. */
    class SegmentLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        explicit SegmentLookAndFeel (VYKGUI* ownerPanel) : owner (ownerPanel) {}
        ~SegmentLookAndFeel() override;

        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    private:
        VYKGUI* owner;
    };

    /** Calls onGestureStart before a mouse press is handled and onGestureEnd after the
        release has toggled the button, so one undo step encloses the toggle. */
    class GestureButtonBase
    {
    public:
        std::function<void()> onGestureStart;
        std::function<void()> onGestureEnd;
    };

    /** The round power button; lit while its own toggle state is on. */
    class PowerButton : public juce::Button,
                        public GestureButtonBase
    {
    public:
        explicit PowerButton (const juce::String& buttonName) : juce::Button (buttonName) {}

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    };

    /** The pill-shaped dither switch; lit while on and the panel is powered. */
    class SwitchButton : public juce::Button,
                         public GestureButtonBase
    {
    public:
        explicit SwitchButton (const juce::String& buttonName) : juce::Button (buttonName) {}

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        VYKGUI* owner = nullptr;
    };

    /** A knob's value label that the user can click to type a value. */
    class EditableValueLabel : public juce::Label
    {
    public:
        EditableValueLabel() : juce::Label ({}, {}) {}

        std::function<void (const juce::String&)> onTextEdited;

    protected:
        juce::TextEditor* createEditorComponent() override;
        void textWasEdited() override;
        void editorShown (juce::TextEditor* openedEditor) override;
        void editorAboutToBeHidden (juce::TextEditor* closingEditor) override;

    private:
        juce::String textWhenShown;
        juce::String typedText;
    };

    explicit VYKGUI (VYKAudioProcessor& processorToUse);
    ~VYKGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    bool isPowerOn() const;
    void syncSegmentButtons();

    /** The largest 4:3 rectangle inside the panel's margin, in panel coordinates. */
    juce::Rectangle<float> getContentArea() const;

    /** A design size times the panel scale (0.4 to 2.5). */
    float scaled (float designSize) const;

    /** A rectangle of the 1232 x 924 design canvas mapped into panel coordinates. */
    juce::Rectangle<float> mapFromDesign (float x, float y, float w, float h) const;

    static juce::Font makeBoldFont (float height);

    juce::String formatValue (const juce::Slider& knob) const;
    void applyTypedValue (juce::Slider& knob, EditableValueLabel& label, const juce::String& typedText);
    void refreshValueLabel (juce::Slider& knob);
    void updateValueLabelColours();

    // Read access for the editor, tests and benchmarks.
    const Palette& getPalette() const noexcept { return palette; }
    juce::Rectangle<float> getDisplayArea() const noexcept { return displayArea; }
    std::array<juce::Slider*, numKnobs> getKnobs() noexcept;
    EditableValueLabel& getValueLabel (int knobIndex) { return valueLabels[static_cast<size_t> (knobIndex)]; }
    juce::TextButton& getCharacterButton (int index) { return characterButtons[static_cast<size_t> (index)]; }
    juce::TextButton& getQuantizeButton (int index) { return quantizeButtons[static_cast<size_t> (index)]; }
    PowerButton& getPowerButton() noexcept { return powerButton; }
    SwitchButton& getDitherSwitch() noexcept { return ditherSwitch; }
    bool isUndoStepOpen() const noexcept { return undoStepOpen; }

private:
    void setUpRotarySlider (juce::Slider& slider, double minimum, double maximum, double interval,
                            const juce::String& name, bool isRate);
    void setUpValueLabels();
    void layoutMainSection();
    void layoutBottomSection();
    void placeFromDesign (juce::Component& component, float x, float y, float w, float h);

    void paintBackground (juce::Graphics& g);
    void paintHeader (juce::Graphics& g);
    void paintDisplay (juce::Graphics& g);
    void paintCaptions (juce::Graphics& g);
    void drawDesignText (juce::Graphics& g, const juce::String& text, float fontSize,
                         float x, float y, float w, float h, juce::Justification justification);

    void openUndoStep (const juce::String& name);
    void closeUndoStep();
    void segmentClicked (const juce::String& stepName, const juce::String& parameterId, int index);
    void repaintDisplay();
    int knobIndexOf (const juce::Slider& knob) const;
    float readRawParameter (const std::atomic<float>* cached, const char* parameterId) const;

    juce::Image backgroundImage;
    VYKAudioProcessor& processor;
    Palette palette;
    RotaryKnobLookAndFeel knobLookAndFeel { this };
    SegmentLookAndFeel segmentLookAndFeel { this };

    juce::Slider bitsSlider, rateSlider, jitterSlider, aliasSlider, driveSlider, noiseSlider, mixSlider, outputSlider;
    std::array<EditableValueLabel, numKnobs> valueLabels;
    std::array<juce::TextButton, numCharacterButtons> characterButtons;
    std::array<juce::TextButton, numQuantizeButtons> quantizeButtons;
    PowerButton powerButton { "Power" };
    SwitchButton ditherSwitch { "Dither" };

    bool lastPowerState = true;
    int lastCharacterIndex = -1;
    int lastQuantizeIndex = -1;
    std::array<double, numKnobs> lastSliderValues {};

    // True while this panel has opened an undo step that it has not pushed yet, so that
    // a panel destroyed mid-gesture still closes the step.
    bool undoStepOpen = false;

    // The knob (in knob order) whose drag has begun and not yet ended, or -1.
    int knobInGesture = -1;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> bitsAttachment, rateAttachment,
        jitterAttachment, aliasAttachment, driveAttachment, noiseAttachment, mixAttachment, outputAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> powerAttachment, ditherAttachment;

    juce::Rectangle<float> displayArea;

    // The background resampled to the content area's size in device pixels; remade
    // whenever that size changes.
    juce::Image scaledBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VYKGUI)
};
