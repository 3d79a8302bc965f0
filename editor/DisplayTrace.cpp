/*
 * Builds the display's two paths from the settings. makeStaircase turns Rate into a step count
 * with stepCount and gets normalised step edges from computeStepEdges. It then samples sineAt at
 * each step's left edge, rounds the value to the bit depth's levels, and draws a horizontal hold
 * for each step joined by vertical risers. makeReferenceSine draws the unquantised sineAt as 180
 * points across the same plot. Both paths share the amplitude, the phase offset and the plot's
 * middle line, so the staircase sits on the sine.
 */
#include "DisplayTrace.h"

#include <algorithm>
#include <cmath>

namespace DisplayTrace
{
namespace
{
constexpr int sinePoints = 180;
constexpr float amplitude = 0.36f; // of the plot's height, around its middle
constexpr float phaseOffset = 0.05f;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

constexpr float hzPerStep = 440.0f;
constexpr float minimumRateHz = 250.0f;
constexpr float maximumRateHz = 96000.0f;
constexpr float jitterSpread = 0.62f;
constexpr float minimumWidthFactor = 0.18f;

// A fixed pseudo-random number in [0, 1) per step and character.
float stepRandom (int step, int character)
{
    // The result is the fractional part of a large multiple of a sine whose argument depends only
    // on step and character, so equal inputs give equal values on every call.
    const float v = std::sin (static_cast<float> (step) * 12.9898f + static_cast<float> (character + 1) * 37.719f)
                  * 43758.547f;
    return v - std::floor (v);
}

float sineAt (float t) { return std::sin (twoPi * (t - phaseOffset)); }
} // namespace

int stepCount (double rateHz)
{
    const float rate = juce::jlimit (minimumRateHz, maximumRateHz, static_cast<float> (rateHz));
    // Examples: 48000 Hz gives 48000 / 440 = 109.1, rounded to 109 steps; 250 Hz gives 0.57,
    // rounded to 1 and raised to 3; 96000 Hz gives 218, held at 128.
    return juce::jlimit (minimumSteps, maximumSteps, juce::roundToInt (rate / hzPerStep));
}

void computeStepEdges (int count, double jitterPercent, int character, StepEdges& edges)
{
    // The clamp keeps edges[count] inside the array of maximumSteps + 1 entries.
    count = juce::jlimit (minimumSteps, maximumSteps, count);
    const float jitter = juce::jlimit (0.0f, 1.0f, static_cast<float> (jitterPercent) * 0.01f);

    edges[0] = 0.0f;

    for (int j = 1; j <= count; ++j)
    {
        const float r = stepRandom (j, character);
        // The width factor lies in 1 plus or minus 0.62 times the jitter: at 100 % jitter a random
        // of 0 gives 0.38 and one near 1 gives nearly 1.62; the 0.18 floor keeps every width
        // positive.
        const float widthFactor = std::max (minimumWidthFactor, 1.0f + (2.0f * r - 1.0f) * jitter * jitterSpread);
        edges[static_cast<size_t> (j)] = edges[static_cast<size_t> (j - 1)] + widthFactor;
    }

    float total = edges[static_cast<size_t> (count)];
    // Written as a negated greater-than so that a NaN total also falls back to 1 instead of being
    // used as a divisor.
    if (! (total > 0.0f))
        total = 1.0f;

    // Dividing by the last edge makes it exactly 1: three widths of 1 give the edges 0, 1/3, 2/3
    // and 1.
    for (int j = 1; j <= count; ++j)
        edges[static_cast<size_t> (j)] /= total;
}

juce::Path makeStaircase (juce::Rectangle<float> plot, double bits, double rateHz, double jitterPercent, int character)
{
    const int bitDepth = juce::jlimit (1, 24, juce::roundToInt (bits));
    // topLevel is the highest code at this depth: 8 bits give 255.
    const double topLevel = std::pow (2.0, bitDepth) - 1.0;
    const int count = stepCount (rateHz);
    const float mid = plot.getY() + plot.getHeight() * 0.5f;

    StepEdges edges;
    computeStepEdges (count, jitterPercent, character, edges);

    auto levelY = [&] (float edge)
    {
        // Maps the sine from -1..1 onto 0..topLevel, rounds to a whole code and maps back; at 1
        // bit every level is 0 or 1, so the staircase jumps between the top and bottom of the
        // amplitude.
        const double level = std::round ((static_cast<double> (sineAt (edge)) + 1.0) * 0.5 * topLevel);
        return mid - plot.getHeight() * static_cast<float> (2.0 * level / topLevel - 1.0) * amplitude;
    };
    auto xOf = [&] (float edge) { return plot.getX() + plot.getWidth() * edge; };

    juce::Path staircase;
    // Reserves room for the start point plus up to two lines per step.
    staircase.preallocateSpace (3 * (2 * count + 1));

    for (int i = 0; i < count; ++i)
    {
        const float left = edges[static_cast<size_t> (i)];
        const float right = edges[static_cast<size_t> (i + 1)];
        const float y = levelY (left);

        if (i == 0)
            staircase.startNewSubPath (xOf (left), y);

        staircase.lineTo (xOf (right), y);

        // The last step gets no riser, so the path ends on the plot's right edge at the last hold
        // level.
        if (i < count - 1)
            staircase.lineTo (xOf (right), levelY (right));
    }

    return staircase;
}

juce::Path makeReferenceSine (juce::Rectangle<float> plot)
{
    const float mid = plot.getY() + plot.getHeight() * 0.5f;

    juce::Path sine;
    sine.preallocateSpace (3 * sinePoints);

    for (int i = 0; i < sinePoints; ++i)
    {
        // t runs from 0 to 1 inclusive over the 180 points, so the first and last points lie on
        // the plot's left and right edges.
        const float t = static_cast<float> (i) / static_cast<float> (sinePoints - 1);
        const juce::Point<float> point { plot.getX() + plot.getWidth() * t, mid - plot.getHeight() * sineAt (t) * amplitude };

        if (i == 0)
            sine.startNewSubPath (point);
        else
            sine.lineTo (point);
    }

    return sine;
}
} // namespace DisplayTrace
