#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <windows.h>

#include <vector>

/** What the Windows editor test does to the desktop as a user and as a camera: mouse and
    keys through SendInput, so they take the platform's path into the windows, and the
    screen's pixels through the desktop's device context. */
namespace Win32Desktop
{
void clickAt (juce::Point<int> screenPosition);
void clickOn (juce::Component& component);

/** A key press and release, with a modifier key held around it when one is given. */
void pressKey (WORD virtualKey, WORD modifier = 0);

/** Types text as the keyboard would deliver it: one character event per letter. */
void typeText (const juce::String& text);

/** The screen's pixels in an area; the part outside the screen stays black. */
juce::Image grabScreen (juce::Rectangle<int> area);

/** Pixels that carry text in a component, widened by a margin: where a snapshot with
    text and one drawn with a typeface without glyphs differ, plus the areas of its
    labels. */
std::vector<bool> textMaskOf (juce::Component& component, int textMarginPx);
} // namespace Win32Desktop
