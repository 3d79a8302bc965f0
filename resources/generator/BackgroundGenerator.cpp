// Paints the main panel's background image and writes it as a PNG.
//
//   KorvelBackgroundGenerator <background.png> [--preview <preview.png>]
//
// With --preview it also writes the image as the panel finally shows it: stretched over
// the content area of a 1232 x 924 panel at the panel's opacity over its dark backdrop,
// with plain stand-ins for the controls at their layout rectangles, to judge brightness
// and alignment without building the plug-in.

#include "FaceplatePainter.h"

#include <iostream>

namespace
{
using korvel::generator::FaceplatePainter;

// What the panel does before and while it draws the image.
const juce::Colour panelBackdrop { 0xff020305 };
// makePreview fills a rounded rectangle in this colour behind the content area before the image
// covers it, so it shows 3 units past the left and right edges and 8 below the bottom.
const juce::Colour panelShadow { 0xb8000000 };

// The content area of a 1232 x 924 panel: a 16-unit margin, then the largest 4:3 box.
const juce::Rectangle<float> contentArea { 21.333334f, 16.0f, 1189.3333f, 892.0f };

// Takes a rectangle in FaceplatePainter's design units to preview pixels: x and width scale by
// contentArea's width over designWidth, y and height by its height over designHeight, then
// contentArea's origin is added. The margins leave 1200 x 892, whose largest 4:3 box is 892 * 4 /
// 3 = 1189.33 wide, centred at 16 + 5.33 = 21.33.
juce::Rectangle<float> mapDesign (juce::Rectangle<float> design)
{
    const float sx = contentArea.getWidth() / FaceplatePainter::designWidth;
    const float sy = contentArea.getHeight() / FaceplatePainter::designHeight;
    return { design.getX() * sx + contentArea.getX(), design.getY() * sy + contentArea.getY(),
             design.getWidth() * sx, design.getHeight() * sy };
}

void drawKnobStandIn (juce::Graphics& g, juce::Rectangle<float> design)
{
    const auto bounds = mapDesign (design);
    const float size = bounds.getWidth();
    const auto body = bounds.reduced (size * 0.075f + size * 0.12f);
    juce::Path track;
    track.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), size * 0.44f, size * 0.44f, 0.0f,
                         1.23f * juce::MathConstants<float>::pi, 2.77f * juce::MathConstants<float>::pi, true);
    g.setColour (juce::Colour (0xeb414852));
    g.strokePath (track, juce::PathStrokeType (size * 0.05f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    juce::Path value;
    value.addCentredArc (bounds.getCentreX(), bounds.getCentreY(), size * 0.44f, size * 0.44f, 0.0f,
                         1.23f * juce::MathConstants<float>::pi, 1.8f * juce::MathConstants<float>::pi, true);
    g.setColour (juce::Colour (0xfcffa718));
    g.strokePath (value, juce::PathStrokeType (size * 0.055f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setGradientFill ({ juce::Colour (0xff848b99), body.getTopLeft(), juce::Colour (0xff171a21), body.getBottomRight(), false });
    g.fillEllipse (body);
    g.setColour (juce::Colour (0xff272b33));
    g.fillEllipse (body.reduced (size * 0.052f));
}

// One selector segment, inset by one pixel: amber with a brighter 1.4-pixel outline when lit, dark
// with a 0.9-pixel outline when not.
void drawSegmentStandIn (juce::Graphics& g, juce::Rectangle<float> design, bool lit)
{
    const auto r = mapDesign (design).reduced (1.0f);
    g.setColour (lit ? juce::Colour (0xffffa718) : juce::Colour (0xff12161d));
    g.fillRoundedRectangle (r, 7.0f);
    g.setColour (lit ? juce::Colour (0xf2ffc54e) : juce::Colour (0x46c4d8ee));
    g.drawRoundedRectangle (r, 7.0f, lit ? 1.4f : 0.9f);
}

// Bold text centred in the mapped rectangle, rounded to whole pixels, without an ellipsis when it
// does not fit.
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> design, float height, juce::Colour colour)
{
    g.setColour (colour);
    g.setFont (juce::Font (height * 0.965f, juce::Font::bold));
    g.drawText (text, mapDesign (design).toNearestInt(), juce::Justification::centred, false);
}

// Paints in layers, each over the last: backdrop, shadow, the background stretched over
// contentArea, captions, the display window, selector segments, knobs, the power button, the
// dither switch and the readouts.
juce::Image makePreview (const juce::Image& background)
{
    juce::Image preview (juce::Image::RGB, 1232, 924, true, juce::SoftwareImageType());
    juce::Graphics g (preview);

    g.fillAll (panelBackdrop);
    g.setColour (panelShadow);
    const auto shadow = juce::Rectangle<float> (contentArea.getX() - 3.0f, contentArea.getY() + 2.0f,
                                                contentArea.getWidth() + 6.0f, contentArea.getHeight() + 6.0f);
    g.fillRoundedRectangle (shadow, 8.0f);
    g.drawImage (background, contentArea, juce::RectanglePlacement::stretchToFit);

    const juce::Colour grey { 0xff8e8e8e };
    const juce::Colour amber { 0xffffa718 };
    const juce::Colour caption { 0xffc4beb5 };
    drawText (g, "VORDEN AUDIO", { 202, 52, 255, 48 }, 28.0f, grey);
    drawText (g, "VYK", { 430, 13, 372, 82 }, 65.0f, grey);
    drawText (g, "K O R V E L", { 396, 88, 440, 34 }, 21.5f, amber);
    drawText (g, "CHARACTER", { 506, 169, 220, 28 }, 20.0f, caption);
    drawText (g, "BITS", { 92, 333, 220, 34 }, 20.0f, caption);
    drawText (g, "RATE", { 920, 333, 220, 34 }, 20.0f, caption);
    drawText (g, "QUANTIZE", { 116, 720, 350, 28 }, 17.5f, caption);
    drawText (g, "DITHER", { 520, 720, 170, 28 }, 17.5f, caption);
    drawText (g, "MIX", { 768, 714, 140, 28 }, 17.5f, caption);
    drawText (g, "OUTPUT", { 962, 714, 150, 28 }, 17.5f, caption);
    int column = 0;
    // Four captions 132 units apart from 350; each is 118 wide, so the first one's centre (350 +
    // 59 = 409) lines up within a unit of its knob's (352 + 56 = 408).
    for (const auto* name : { "JITTER", "ALIAS", "DRIVE", "NOISE" })
        drawText (g, name, { 350.0f + 132.0f * static_cast<float> (column++), 525, 118, 24 }, 17.5f, caption);

    const auto display = mapDesign ({ 406, 371, 420, 139 }).reduced (5.0f);
    g.setColour (juce::Colour (0xff05080c));
    g.fillRoundedRectangle (display, 7.0f);
    g.setColour (juce::Colour (0xb8c4d8ee));
    g.drawRoundedRectangle (display, 7.0f, 1.0f);

    // Six character segments 181 apart and 164 wide, leaving 17 between them, with the second lit;
    // then three quantize segments 130 apart with the first lit.
    for (int i = 0; i < 6; ++i)
        drawSegmentStandIn (g, { 84.0f + 181.0f * static_cast<float> (i), 211, 164, 64 }, i == 1);
    for (int i = 0; i < 3; ++i)
        drawSegmentStandIn (g, { 94.0f + 130.0f * static_cast<float> (i), 776, 116, 58 }, i == 0);

    drawKnobStandIn (g, { 96, 386, 206, 206 });
    drawKnobStandIn (g, { 930, 386, 206, 206 });
    for (int i = 0; i < 4; ++i)
        drawKnobStandIn (g, { 352.0f + 132.0f * static_cast<float> (i), 548, 112, 112 });
    drawKnobStandIn (g, { 783, 735, 108, 108 });
    drawKnobStandIn (g, { 982, 735, 108, 108 });

    // A vertical gradient from the button's top to its bottom edge, then a dark disc inset by 10.5
    // % of its width.
    const auto power = mapDesign ({ 1100, 38, 88, 88 });
    g.setGradientFill ({ juce::Colour (0xff4d5460), power.getCentreX(), power.getY(), juce::Colour (0xff0f1217), power.getCentreX(), power.getBottom(), false });
    g.fillEllipse (power);
    g.setColour (juce::Colour (0xff191c23));
    g.fillEllipse (power.reduced (power.getWidth() * 0.105f));

    const auto dither = mapDesign ({ 554, 786, 96, 43 });
    g.setColour (juce::Colour (0xff14171d));
    g.fillRoundedRectangle (dither, dither.getHeight() * 0.5f);
    g.setColour (juce::Colour (0xff4a5059));
    g.drawRoundedRectangle (dither, dither.getHeight() * 0.5f, 1.0f);

    // Fixed readouts under the bits, rate, mix and output knobs.
    for (const auto& label : { juce::Rectangle<float> { 111, 610, 176, 34 }, juce::Rectangle<float> { 945, 610, 176, 34 },
                               juce::Rectangle<float> { 782, 845, 110, 30 }, juce::Rectangle<float> { 981, 845, 110, 30 } })
        drawText (g, "0.00", label, 16.0f, juce::Colour (0xffffc54e));
    return preview;
}

// The old file is deleted first because the framework's FileOutputStream appends to a file that
// exists; a stream that does not open, or a failed PNG write, returns false.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;
    juce::PNGImageFormat png;
    return png.writeImageToStream (image, stream);
}
} // namespace

int main (int argc, char* argv[])
{
    // Only one argument, or three with --preview second, are accepted; anything else prints the
    // usage and exits with 2, while an unwritable file exits with 1.
    if (argc != 2 && ! (argc == 4 && juce::String (argv[2]) == "--preview"))
    {
        std::cerr << "usage: KorvelBackgroundGenerator <background.png> [--preview <preview.png>]\n";
        return 2;
    }

    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    const auto background = FaceplatePainter::paint();
    if (! writePng (background, cwd.getChildFile (argv[1])))
    {
        std::cerr << "cannot write " << argv[1] << "\n";
        return 1;
    }

    // The preview is painted from the same image, and only once the background has been written.
    if (argc == 4 && ! writePng (makePreview (background), cwd.getChildFile (argv[3])))
    {
        std::cerr << "cannot write " << argv[3] << "\n";
        return 1;
    }
    return 0;
}
