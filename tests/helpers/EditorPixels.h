#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <iostream>

/** Colour tests and snapshot files for the programs that read the editor's pixels back
    from the screen (the Linux window test and the Windows editor test under Wine). */
namespace EditorPixels
{
inline const juce::Colour barFill { 0xff0a0b0cu };

inline bool isAmber (juce::Colour c) { return c.getRed() > 220 && c.getGreen() > 130 && c.getGreen() < 200 && c.getBlue() < 90; }
inline bool isPlateBlue (juce::Colour c) { return c.getBlue() > 120 && c.getBlue() > c.getRed() + 60 && c.getBlue() > c.getGreen() + 30; }

inline bool isNear (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    return std::abs (actual.getRed() - expected.getRed()) <= tolerance
           && std::abs (actual.getGreen() - expected.getGreen()) <= tolerance
           && std::abs (actual.getBlue() - expected.getBlue()) <= tolerance;
}

/** Writes the image as snapshots/<name>.png below the working folder. */
inline void writePng (const juce::Image& image, const juce::String& name)
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("snapshots");
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
        juce::PNGImageFormat().writeImageToStream (image, *stream);

    std::cout << "wrote " << file.getFullPathName() << std::endl;
}
} // namespace EditorPixels
