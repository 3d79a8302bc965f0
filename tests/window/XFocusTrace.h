#pragma once

#include <string>

/** For the Linux window test's account of a failure, beside XSyntheticInput.cpp: from
    watchFocusOf on, the X server's focus events of the window are recorded, and
    takeFocusEvents() returns (and forgets) those that arrived since the last call. */
namespace XFocusTrace
{
void watchFocusOf (void* nativeWindow);
std::string takeFocusEvents();
} // namespace XFocusTrace
