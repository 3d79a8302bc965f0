// Runs the framework's PNG and JPEG codecs in the Windows build, where they use the
// libpng and libjpeg cross-built from Debian's sources: the embedded background image
// decodes at its size, and a test pattern survives a PNG round trip exactly and a JPEG
// round trip closely. A libjpeg built with another `boolean` than the framework sees
// would fail here, since that type sits inside the structs both sides share.

#include "helpers/PlainChecks.h"

#include <KorvelResources.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdlib>
#include <iostream>

namespace
{
using PlainChecks::check;

constexpr int patternWidth = 96;
constexpr int patternHeight = 64;
constexpr float jpegQuality = 0.95f;
// Mean absolute error per colour channel, in 8-bit steps, that JPEG at this quality
// stays well below on a smooth pattern; a broken codec lands far above it.
constexpr double maxJpegMeanError = 6.0;
// The editor's background image.
constexpr int backgroundWidth = 1232;
constexpr int backgroundHeight = 926;

juce::Image makePattern()
{
    juce::Image image (juce::Image::RGB, patternWidth, patternHeight, true);

    for (int y = 0; y < patternHeight; ++y)
        for (int x = 0; x < patternWidth; ++x)
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (x * 255 / (patternWidth - 1)),
                                                  static_cast<juce::uint8> (y * 255 / (patternHeight - 1)),
                                                  static_cast<juce::uint8> (128)));
    return image;
}

juce::Image roundTrip (juce::ImageFileFormat& format, const juce::Image& image)
{
    juce::MemoryOutputStream encoded;

    if (! format.writeImageToStream (image, encoded))
        return {};

    juce::MemoryInputStream input (encoded.getData(), encoded.getDataSize(), false);
    return format.decodeImage (input);
}

// Largest and mean absolute difference over the colour channels of two images.
void compare (const juce::Image& a, const juce::Image& b, int& maxError, double& meanError)
{
    maxError = 0;
    double total = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            const int errors[] { std::abs (p.getRed() - q.getRed()),
                                 std::abs (p.getGreen() - q.getGreen()),
                                 std::abs (p.getBlue() - q.getBlue()) };

            for (const int error : errors)
            {
                maxError = juce::jmax (maxError, error);
                total += error;
            }
        }

    meanError = total / (3.0 * a.getWidth() * a.getHeight());
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    const auto background = juce::ImageFileFormat::loadFrom (KorvelResources::background_png,
                                                             static_cast<size_t> (KorvelResources::background_pngSize));
    check (background.getWidth() == backgroundWidth && background.getHeight() == backgroundHeight,
           "the background decodes at 1232 x 926 (got " + juce::String (background.getWidth()) + " x "
               + juce::String (background.getHeight()) + ")");

    const auto pattern = makePattern();
    int maxError = 0;
    double meanError = 0.0;

    juce::PNGImageFormat png;
    const auto fromPng = roundTrip (png, pattern);
    check (fromPng.getWidth() == patternWidth && fromPng.getHeight() == patternHeight, "PNG round trip keeps the size");
    if (fromPng.isValid())
    {
        compare (pattern, fromPng, maxError, meanError);
        check (maxError == 0, "PNG round trip is exact (largest error " + juce::String (maxError) + ")");
    }

    juce::JPEGImageFormat jpeg;
    jpeg.setQuality (jpegQuality);
    const auto fromJpeg = roundTrip (jpeg, pattern);
    check (fromJpeg.getWidth() == patternWidth && fromJpeg.getHeight() == patternHeight, "JPEG round trip keeps the size");
    if (fromJpeg.isValid())
    {
        compare (pattern, fromJpeg, maxError, meanError);
        check (meanError < maxJpegMeanError, "JPEG round trip stays close (mean error " + juce::String (meanError, 2) + ")");
    }

    return PlainChecks::finish ("image codecs");
}
