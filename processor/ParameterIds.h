#pragma once

#include <array>

/** The ids of the 12 parameters, in layout order (the order the host lists them,
    the listener is registered in and the raw value pointers are cached in). */
namespace ParameterIds
{
inline constexpr const char* power = "power";
inline constexpr const char* character = "character";
inline constexpr const char* bits = "bits";
inline constexpr const char* rate = "rate";
inline constexpr const char* jitter = "jitter";
inline constexpr const char* alias = "alias";
inline constexpr const char* drive = "drive";
inline constexpr const char* noise = "noise";
inline constexpr const char* quantize = "quantize";
inline constexpr const char* dither = "dither";
inline constexpr const char* mix = "mix";
inline constexpr const char* output = "output";

inline constexpr std::array<const char*, 12> all { power, character, bits, rate, jitter, alias,
                                                   drive, noise, quantize, dither, mix, output };
} // namespace ParameterIds
