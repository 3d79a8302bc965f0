#pragma once

#include "ChainMath.h"

#include <cmath>

/** A ramp that moves by a constant factor per sample, with the interface and the sequence
    of values of the framework's multiplicative SmoothedValue, except that its factor comes
    from ChainMath instead of the platform's exp and log: the rate, drive and output ramps
    then pass through the same values on every platform. Never ramps from or to 0 (the
    chain keeps gains at or above -100 dB). Audio thread, except reset. */
class MultiplicativeRamp
{
public:
    explicit MultiplicativeRamp (float initialValue = 1.0f) noexcept : currentValue (initialValue), target (initialValue) {}

    /** A new ramp length; jumps to the target. */
    void reset (double sampleRate, double rampLengthSeconds) noexcept
    {
        stepsToTarget = static_cast<int> (std::floor (rampLengthSeconds * sampleRate));
        setCurrentAndTargetValue (target);
    }

    void setCurrentAndTargetValue (float newValue) noexcept
    {
        target = currentValue = newValue;
        countdown = 0;
    }

    void setTargetValue (float newValue) noexcept
    {
        if (newValue == target)
            return;

        if (stepsToTarget <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        target = newValue;
        countdown = stepsToTarget;
        step = ChainMath::rampFactor (currentValue, target, countdown);
    }

    /** The next value; the last step of a ramp lands on the target exactly. */
    float getNextValue() noexcept
    {
        if (! isSmoothing())
            return target;

        --countdown;
        currentValue = isSmoothing() ? currentValue * step : target;
        return currentValue;
    }

    bool isSmoothing() const noexcept { return countdown > 0; }
    float getCurrentValue() const noexcept { return currentValue; }
    float getTargetValue() const noexcept { return target; }

private:
    float currentValue;
    float target;
    float step = 1.0f;
    int countdown = 0;
    int stepsToTarget = 0;
};
