#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The display's drawing of the current settings: a reference sine and, over it, the
    sine held in unevenly wide steps (Rate and Jitter) and quantised to the levels of
    the bit depth (Bits). Pure functions of the settings and the plot rectangle. */
namespace DisplayTrace
{
constexpr int minimumSteps = 3;
constexpr int maximumSteps = 128;

using StepEdges = std::array<float, maximumSteps + 1>;

/** The number of steps across the display: one per 440 Hz of rate, 3 to 128. */
int stepCount (double rateHz);

/** Fills edges[0..count] with the steps' edges from 0 to exactly 1. The widths depend
    only on the step number, the jitter (0 to 100 %) and the character, so the same
    settings always give the same steps. */
void computeStepEdges (int count, double jitterPercent, int character, StepEdges& edges);

/** The staircase: each step holds the quantised sine level at its left edge. */
juce::Path makeStaircase (juce::Rectangle<float> plot, double bits, double rateHz, double jitterPercent, int character);

/** The reference sine over the whole plot. */
juce::Path makeReferenceSine (juce::Rectangle<float> plot);
} // namespace DisplayTrace
