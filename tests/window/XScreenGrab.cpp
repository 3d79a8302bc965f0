/*
 * Reads a rectangle of the default display's root window through a fresh Xlib connection and
 * converts each pixel into opaque 0xffRRGGBB, whatever the visual's channel masks are. Errors
 * leave width, height and pixels empty and set only the error text.
 */
#include "XScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// Counts the zero bits below the mask's lowest set bit, which is how far a channel must be shifted
// down; a zero mask gives 0.
int lowestSetBit (unsigned long mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1ul) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

std::uint32_t channel (unsigned long pixel, unsigned long mask)
{
    // Without this a zero mask would make maximum 0 and the division below would divide by zero.
    if (mask == 0)
        return 0;

    const auto shift = lowestSetBit (mask);
    // Scales the channel to 0..255 whatever its width: for a 5-bit red mask 0xf800, shift is 11
    // and maximum 31, so a full red of 31 becomes 31 * 255 / 31 = 255; for a mask 0xff0000 the
    // value passes unchanged.
    const auto maximum = mask >> shift;
    return static_cast<std::uint32_t> (((pixel & mask) >> shift) * 255ul / maximum);
}
} // namespace

XScreenGrab grabRootWindowArea (int x, int y, int width, int height)
{
    XScreenGrab grab;

    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        grab.error = "cannot open the X display";
        return grab;
    }

    // Our own connection: wait until the server has handled everything queued so far.
    XSync (display, False);

    // AllPlanes with ZPixmap returns whole pixel values, so XGetPixel below yields the bits the
    // channel masks pick from.
    auto* image = XGetImage (display, DefaultRootWindow (display), x, y,
                             static_cast<unsigned int> (width), static_cast<unsigned int> (height),
                             AllPlanes, ZPixmap);

    if (image == nullptr)
    {
        grab.error = "XGetImage returned no image";
        XCloseDisplay (display);
        return grab;
    }

    grab.width = width;
    grab.height = height;
    grab.argb.resize (static_cast<size_t> (width) * static_cast<size_t> (height));

    for (int row = 0; row < height; ++row)
    {
        for (int column = 0; column < width; ++column)
        {
            const auto pixel = XGetPixel (image, column, row);
            grab.argb[static_cast<size_t> (row) * static_cast<size_t> (width) + static_cast<size_t> (column)] =
                0xff000000u | (channel (pixel, image->red_mask) << 16)
                | (channel (pixel, image->green_mask) << 8) | channel (pixel, image->blue_mask);
        }
    }

    XDestroyImage (image);
    XCloseDisplay (display);
    return grab;
}
