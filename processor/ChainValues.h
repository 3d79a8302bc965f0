#pragma once

#include "DspKernels.h"
#include "VYKAudioProcessor.h"

#include <algorithm>
#include <cmath>

/** What the signal chain derives, sample by sample, from its smoothed parameters: the
    clamped rate, the filter poles, the hold interval, the alias weight and the makeup gain,
    computed one sample at a time or, while parameters ramp, ahead over a piece of a block
    four samples at a time with the same bits. Used by SignalChainBlock.h; audio thread only. */
namespace SignalChainBlock
{
// Hold rates below 250 Hz are raised to it; a rate that is not finite reads as 12 kHz.
constexpr float minimumRateHz = 250.0f;
constexpr float defaultRateHz = 12000.0f;
constexpr float audibleNoiseGain = 0.0000001f;

// One-pole cutoffs: never below 20 Hz, never above 0.49 of the sample rate.
constexpr float minimumCutoffHz = 20.0f;
constexpr float maximumCutoffShare = 0.49f;
constexpr float minusTwoPi = -6.2831855f;

constexpr float aliasCurve = 0.72f;
constexpr float minimumDriveGain = 0.0001f;
constexpr float makeupExponent = -0.2f;
constexpr float maximumJitter = 1.5f;

// Hold interval: jitter spreads it by up to 46 % of the jitter (at most 82 %); a pending
// interval may not outlast 1.5 new ones when the rate rises.
constexpr float jitterSpread = 0.46f;
constexpr float maximumJitterSpread = 0.82f;
constexpr float pendingHoldCap = 1.5f;

// A rate that is not finite is taken as the default before the range clamp: left as it
// is, it would stop the hold for good.
inline float clampRate (float hz, double sampleRate) noexcept
{
    if (! std::isfinite (hz))
        hz = defaultRateHz;

    if (hz < minimumRateHz)
        return minimumRateHz;

    return std::min (hz, static_cast<float> (std::max (sampleRate, static_cast<double> (minimumRateHz))));
}

// ratio x rate as a one-pole coefficient at sample rate S.
inline float lowPassCoefficient (float ratio, float rateHz, float sampleRateHz) noexcept
{
    const float cutoff = ratio * rateHz;
    const float limited = cutoff < minimumCutoffHz ? minimumCutoffHz : std::min (maximumCutoffShare * sampleRateHz, cutoff);
    return ChainMath::exp (limited * minusTwoPi / sampleRateHz);
}

/** clampPole (lowPassCoefficient (...)) on four rates, bit for bit as the scalar forms. */
inline __m128 clampedLowPassPoles (float ratio, __m128 rateHz, float sampleRateHz) noexcept
{
    const __m128 cutoff = _mm_mul_ps (_mm_set1_ps (ratio), rateHz);
    const __m128 ceiling = _mm_set1_ps (maximumCutoffShare * sampleRateHz);
    const __m128 limited = DspKernels::select (_mm_cmplt_ps (cutoff, _mm_set1_ps (minimumCutoffHz)), _mm_set1_ps (minimumCutoffHz),
                                               DspKernels::select (_mm_cmplt_ps (cutoff, ceiling), cutoff, ceiling));
    const __m128 pole = ChainMath::exp (_mm_div_ps (_mm_mul_ps (limited, _mm_set1_ps (minusTwoPi)), _mm_set1_ps (sampleRateHz)));

    const __m128 maximum = _mm_set1_ps (DspKernels::maximumPole);
    const __m128 usable = _mm_andnot_ps (_mm_cmplt_ps (pole, _mm_setzero_ps()), DspKernels::finiteMask (pole));
    return _mm_and_ps (usable, DspKernels::select (_mm_cmplt_ps (maximum, pole), maximum, pole));
}

/** The drive gain a sample uses: never below -80 dB, which the makeup gain inverts. */
inline float driveGainOf (float smoothedDrive) noexcept
{
    return std::isnan (smoothedDrive) ? minimumDriveGain : std::max (smoothedDrive, minimumDriveGain);
}

/** While parameters ramp, the costly derived values of a piece of the block, worked out
    ahead four samples at a time; update takes them from here instead of computing them. */
struct DerivedAhead
{
    float* preFilterPole;
    float* reconstructionPole;
    float* aliasWeight;
    float* makeup;
};

/** The values a sample derives from the eight smoothed parameters. The costly ones (the
    two filter poles, the hold interval, the alias weight and the makeup gain) are pure
    functions of one smoothed value each, so update recomputes each only when its input
    changed since the previous sample: the result is the same, bit for bit, as computing
    everything every sample. The cache keys start outside each input's range (rate >= 250
    Hz, alias 0..1, drive gain >= 0.0001), so the first update computes everything. */
struct SampleValues
{
    float rate = -1.0f;
    float jitter = 0.0f;
    float alias = -1.0f;
    float driveGain = -1.0f;
    float noiseAmp = 0.0f;
    float mix = 0.0f;
    float outGain = 1.0f;
    float power = 0.0f;

    float perHold = 1.0f;
    double pendingHoldLimit = 1.0;
    float preFilterPole = 0.0f;
    float reconstructionPole = 0.0f;
    float aliasWeight = 0.0f;
    float makeup = 1.0f;
    float reconstructionShare = 0.0f;
    bool addNoise = false;

    void update (float smoothedRate, float smoothedJitter, float smoothedAlias, float smoothedDrive,
                 float smoothedNoise, float smoothedMix, float smoothedOutput, float smoothedPower,
                 const CharacterSettings& settings, double sampleRate, float sampleRateHz,
                 const DerivedAhead* ahead = nullptr, int index = 0) noexcept
    {
        const float newRate = clampRate (smoothedRate, sampleRate);
        jitter = std::clamp (smoothedJitter * settings.jitterScale, 0.0f, maximumJitter);
        const float newAlias = VYKAudioProcessor::clampUnit (smoothedAlias);
        const float newDriveGain = driveGainOf (smoothedDrive);
        noiseAmp = smoothedNoise * settings.noiseScale;
        addNoise = noiseAmp > audibleNoiseGain;
        mix = smoothedMix;
        outGain = smoothedOutput;
        power = smoothedPower;

        if (newRate != rate)
        {
            rate = newRate;
            perHold = static_cast<float> (sampleRate) / rate;
            pendingHoldLimit = static_cast<double> (std::max (pendingHoldCap * perHold, 1.0f));

            if (ahead == nullptr)
            {
                preFilterPole = DspKernels::clampPole (lowPassCoefficient (settings.preFilterRatio, rate, sampleRateHz));
                reconstructionPole = DspKernels::clampPole (lowPassCoefficient (settings.reconstructionRatio, rate, sampleRateHz));
            }
        }

        if (newAlias != alias)
        {
            alias = newAlias;
            reconstructionShare = (1.0f - alias) * settings.reconstructionBlend;

            if (ahead == nullptr)
                aliasWeight = ChainMath::pow (alias, aliasCurve);
        }

        if (newDriveGain != driveGain)
        {
            driveGain = newDriveGain;

            if (ahead == nullptr)
                makeup = ChainMath::pow (driveGain, makeupExponent);
        }

        if (ahead != nullptr)
        {
            preFilterPole = ahead->preFilterPole[index];
            reconstructionPole = ahead->reconstructionPole[index];
            aliasWeight = ahead->aliasWeight[index];
            makeup = ahead->makeup[index];
        }
    }
};

/** For a piece of numSamples samples: steps copies of the rate, alias and drive ramps along
    (they run ahead of the chain's own, through the same values) and works out the poles, the
    alias weight and the makeup gain that update would compute, four samples at a time where
    a ramp moves, once for the piece where it stands still. */
template <typename RateRamp, typename AliasRamp, typename DriveRamp>
void deriveAhead (RateRamp& rateRamp, AliasRamp& aliasRamp, DriveRamp& driveRamp, float* rates, float* aliases,
                  float* driveGains, const DerivedAhead& out, int numSamples, const CharacterSettings& settings,
                  double sampleRate, float sampleRateHz) noexcept
{
    const bool rateMoves = rateRamp.isSmoothing();
    const bool aliasMoves = aliasRamp.isSmoothing();
    const bool driveMoves = driveRamp.isSmoothing();

    for (int i = 0; i < numSamples; ++i)
    {
        rates[i] = clampRate (rateRamp.getNextValue(), sampleRate);
        aliases[i] = VYKAudioProcessor::clampUnit (aliasRamp.getNextValue());
        driveGains[i] = driveGainOf (driveRamp.getNextValue());
    }

    // Four at a time up to the end of the last group (the rows are whole groups long); the
    // values past numSamples come from stale scratch and are never read.
    for (int i = 0; i < numSamples; i += 4)
    {
        if (rateMoves)
        {
            const __m128 rate = _mm_loadu_ps (rates + i);
            _mm_storeu_ps (out.preFilterPole + i, clampedLowPassPoles (settings.preFilterRatio, rate, sampleRateHz));
            _mm_storeu_ps (out.reconstructionPole + i, clampedLowPassPoles (settings.reconstructionRatio, rate, sampleRateHz));
        }

        if (aliasMoves)
            _mm_storeu_ps (out.aliasWeight + i, ChainMath::pow (_mm_loadu_ps (aliases + i), aliasCurve));

        if (driveMoves)
            _mm_storeu_ps (out.makeup + i, ChainMath::pow (_mm_loadu_ps (driveGains + i), makeupExponent));
    }

    const auto fill = [numSamples] (float* row, float value) { std::fill (row, row + numSamples, value); };

    if (! rateMoves)
    {
        fill (out.preFilterPole, DspKernels::clampPole (lowPassCoefficient (settings.preFilterRatio, rates[0], sampleRateHz)));
        fill (out.reconstructionPole, DspKernels::clampPole (lowPassCoefficient (settings.reconstructionRatio, rates[0], sampleRateHz)));
    }

    if (! aliasMoves)
        fill (out.aliasWeight, ChainMath::pow (aliases[0], aliasCurve));

    if (! driveMoves)
        fill (out.makeup, ChainMath::pow (driveGains[0], makeupExponent));
}
} // namespace SignalChainBlock
