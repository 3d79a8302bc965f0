#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Helpers for the editor's in-process GUI tests: synthetic mouse events delivered
// straight to a component, and snapshots written as PNGs into the build folder.
namespace EditorTestSupport
{
/** A mouse event for the component at a local position, as the framework would deliver it. */
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                                    juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                                    int numberOfClicks = 1, bool wasDragged = false,
                                    juce::Point<float> mouseDownPosition = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             wasDragged ? mouseDownPosition : position, now, numberOfClicks, wasDragged);
}

/** Drags a rotary knob upwards by the given pixels, as one press, move and release. */
inline void dragKnob (juce::Slider& knob, float upwardPixels)
{
    const auto centre = knob.getLocalBounds().getCentre().toFloat();
    const auto end = centre.translated (0.0f, -upwardPixels);
    knob.mouseDown (mouseEvent (knob, centre));
    knob.mouseDrag (mouseEvent (knob, end, juce::ModifierKeys::leftButtonModifier, 1, true, centre));
    knob.mouseUp (mouseEvent (knob, end, juce::ModifierKeys(), 1, true, centre));
}

inline juce::File snapshotFolder()
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("snapshots");
    folder.createDirectory();
    return folder;
}

/** Renders the component with its children and writes it to snapshots/<name>.png. */
inline juce::Image writeSnapshot (juce::Component& component, const juce::String& name)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    auto file = snapshotFolder().getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);

    return image;
}
} // namespace EditorTestSupport
