#pragma once

#include <cstdint>
#include <string>
#include <vector>

/** Pixels read back from the X server's own framebuffer, as a compositor or a
    screenshot tool would see them. Kept free of the framework's headers because
    Xlib's macros (None, Bool, Status, Window...) clash with its names. */
struct XScreenGrab
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb; // row-major, opaque 0xffRRGGBB
    std::string error;               // empty when the grab worked
};

/** Reads the given area of the root window of the default display ($DISPLAY). */
XScreenGrab grabRootWindowArea (int x, int y, int width, int height);
