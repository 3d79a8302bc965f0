#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <emmintrin.h>

/** exp, 10^x, pow and tanh for the signal chain, in single precision, computed internally
    in double precision with nothing but IEEE add, subtract, multiply, divide, conversions
    and integer bit operations. The platform's math library rounds these functions
    differently on every system; these give the same bits wherever they run.

    Every function has a scalar form and a four-lane SSE2 form (the x86-64 baseline, so
    every build has it). Both run one kernel template with the same operations in the same
    order, so they agree bit for bit. The files that include this header are compiled
    without floating-point contraction (no FMA) and without fast-math; the build enforces it.

    Accuracy: within 1 ULP of the correctly rounded result over the domains the chain uses
    (tests/ChainMathTest.cpp checks every float in them). Infinities and NaN pass through
    the way the standard functions treat them. All noexcept, allocation-free: audio thread. */
namespace ChainMath
{
#if ! defined (__SSE2__) && ! defined (_M_X64)
 #error "ChainMath needs SSE2"
#endif

// The kernels are inlined into every caller, so that their constants fold into the code.
#if defined (__GNUC__)
 #define KORVEL_CHAIN_MATH_INLINE inline __attribute__ ((always_inline))
#else
 #define KORVEL_CHAIN_MATH_INLINE inline
#endif

namespace Detail
{
// Polynomial coefficients: Taylor series, whose truncation errors stay below 2^-27
// relative on the reduced ranges below, inside the 2^-25 that a 1-ULP float needs.
constexpr double ln2 = 0.693147180559945309417;
constexpr double log2e = 1.44269504088896340736;
constexpr double log2of10 = 3.32192809488736234787;
constexpr double sqrtHalf = 0.707106781186547524401;
constexpr double roundingShift = 6755399441055744.0; // 1.5 x 2^52: adding it rounds to an integer
constexpr double exponentLimit = 200.0;              // 2^+-200 is inf or 0 in a float
constexpr double smallTanh = 0.0625;                 // below it tanh runs its own series

/** The two lane types share these operations; Scalar wraps one double, Quad four. */
struct Scalar
{
    double v;
    using Mask = bool;

    static Scalar of (double x) noexcept { return { x }; }
    friend Scalar operator+ (Scalar a, Scalar b) noexcept { return { a.v + b.v }; }
    friend Scalar operator- (Scalar a, Scalar b) noexcept { return { a.v - b.v }; }
    friend Scalar operator* (Scalar a, Scalar b) noexcept { return { a.v * b.v }; }
    friend Scalar operator/ (Scalar a, Scalar b) noexcept { return { a.v / b.v }; }
    friend Mask operator< (Scalar a, Scalar b) noexcept { return a.v < b.v; }
    friend Mask operator> (Scalar a, Scalar b) noexcept { return a.v > b.v; }
    static Scalar select (Mask m, Scalar a, Scalar b) noexcept { return m ? a : b; }

    std::uint64_t bits() const noexcept
    {
        std::uint64_t b;
        std::memcpy (&b, &v, sizeof (b));
        return b;
    }

    static Scalar fromBits (std::uint64_t b) noexcept
    {
        double d;
        std::memcpy (&d, &b, sizeof (d));
        return { d };
    }

    static Mask unordered (Scalar a, Scalar b) noexcept { return a.v != a.v || b.v != b.v; }
    Scalar withBits (std::uint64_t andMask, std::uint64_t orMask) const noexcept { return fromBits ((bits() & andMask) | orMask); }
    Scalar orBitsOf (Scalar other) const noexcept { return fromBits (bits() | other.bits()); }
    Scalar shiftedRight (int n) const noexcept { return fromBits (bits() >> n); }
    Scalar shiftedLeft (int n) const noexcept { return fromBits (bits() << n); }
    Scalar plusBits (std::uint64_t n) const noexcept { return fromBits (bits() + n); }
};

/** Four doubles in two SSE2 registers. Each operation runs on both halves side by side, so
    the processor has two independent chains to overlap. */
struct Quad
{
    __m128d lo, hi;

    struct Mask
    {
        __m128d lo, hi;
    };

    static __m128i mask64 (std::uint64_t m) noexcept { return _mm_set1_epi64x (static_cast<long long> (m)); }
    static __m128d pick (__m128d m, __m128d a, __m128d b) noexcept { return _mm_or_pd (_mm_and_pd (m, a), _mm_andnot_pd (m, b)); }
    static __m128d bitAndOr (__m128d v, __m128i andMask, __m128i orMask) noexcept
    {
        return _mm_castsi128_pd (_mm_or_si128 (_mm_and_si128 (_mm_castpd_si128 (v), andMask), orMask));
    }

    static Quad of (double x) noexcept { return { _mm_set1_pd (x), _mm_set1_pd (x) }; }
    friend Quad operator+ (Quad a, Quad b) noexcept { return { _mm_add_pd (a.lo, b.lo), _mm_add_pd (a.hi, b.hi) }; }
    friend Quad operator- (Quad a, Quad b) noexcept { return { _mm_sub_pd (a.lo, b.lo), _mm_sub_pd (a.hi, b.hi) }; }
    friend Quad operator* (Quad a, Quad b) noexcept { return { _mm_mul_pd (a.lo, b.lo), _mm_mul_pd (a.hi, b.hi) }; }
    friend Quad operator/ (Quad a, Quad b) noexcept { return { _mm_div_pd (a.lo, b.lo), _mm_div_pd (a.hi, b.hi) }; }
    friend Mask operator< (Quad a, Quad b) noexcept { return { _mm_cmplt_pd (a.lo, b.lo), _mm_cmplt_pd (a.hi, b.hi) }; }
    friend Mask operator> (Quad a, Quad b) noexcept { return { _mm_cmpgt_pd (a.lo, b.lo), _mm_cmpgt_pd (a.hi, b.hi) }; }
    static Quad select (Mask m, Quad a, Quad b) noexcept { return { pick (m.lo, a.lo, b.lo), pick (m.hi, a.hi, b.hi) }; }
    static Mask unordered (Quad a, Quad b) noexcept { return { _mm_cmpunord_pd (a.lo, b.lo), _mm_cmpunord_pd (a.hi, b.hi) }; }

    Quad withBits (std::uint64_t andMask, std::uint64_t orMask) const noexcept
    {
        const __m128i a = mask64 (andMask), o = mask64 (orMask);
        return { bitAndOr (lo, a, o), bitAndOr (hi, a, o) };
    }
    Quad orBitsOf (Quad other) const noexcept { return { _mm_or_pd (lo, other.lo), _mm_or_pd (hi, other.hi) }; }
    Quad shiftedRight (int n) const noexcept
    {
        return { _mm_castsi128_pd (_mm_srli_epi64 (_mm_castpd_si128 (lo), n)), _mm_castsi128_pd (_mm_srli_epi64 (_mm_castpd_si128 (hi), n)) };
    }
    Quad shiftedLeft (int n) const noexcept
    {
        return { _mm_castsi128_pd (_mm_slli_epi64 (_mm_castpd_si128 (lo), n)), _mm_castsi128_pd (_mm_slli_epi64 (_mm_castpd_si128 (hi), n)) };
    }
    Quad plusBits (std::uint64_t n) const noexcept
    {
        const __m128i m = mask64 (n);
        return { _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (lo), m)), _mm_castsi128_pd (_mm_add_epi64 (_mm_castpd_si128 (hi), m)) };
    }
};

constexpr std::uint64_t signBit = 0x8000000000000000ull;
constexpr std::uint64_t mantissaBits = 0x000FFFFFFFFFFFFFull;
constexpr std::uint64_t exponentOfOne = 0x3FF0000000000000ull;
constexpr std::uint64_t exponentBias = 1023;
constexpr std::uint64_t twoTo52Bits = 0x4330000000000000ull;

/** Keeps t inside +-exponentLimit; a NaN stays NaN (both comparisons are false). */
template <typename V>
KORVEL_CHAIN_MATH_INLINE V clampExponent (V t) noexcept
{
    const V hi = V::of (exponentLimit), lo = V::of (-exponentLimit);
    t = V::select (t > hi, hi, t);
    return V::select (t < lo, lo, t);
}

/** 2^t for |t| <= 200: t = n + f with n whole and |f| <= 1/2; 2^f from its series in
    f ln 2 (degree 7, error below 2^-27), 2^n written straight into the exponent field.
    The series is summed in pairs of terms (Estrin's scheme), a short dependency chain. */
template <typename V>
KORVEL_CHAIN_MATH_INLINE V exp2 (V t) noexcept
{
    const V shifted = t + V::of (roundingShift); // n sits in the low mantissa bits
    const V n = shifted - V::of (roundingShift);
    const V x = (t - n) * V::of (ln2);

    const V x2 = x * x;
    const V p01 = V::of (1.0) + x;
    const V p23 = V::of (0.5) + V::of (1.0 / 6.0) * x;
    const V p45 = V::of (1.0 / 24.0) + V::of (1.0 / 120.0) * x;
    const V p67 = V::of (1.0 / 720.0) + V::of (1.0 / 5040.0) * x;
    const V p = (p01 + p23 * x2) + (p45 + p67 * x2) * (x2 * x2);

    const V scale = shifted.plusBits (exponentBias).shiftedLeft (52);
    return p * scale;
}

/** log2 x for x >= 0 as a double (0 gives -1023, infinity 1024; the caller handles NaN).
    x = 2^k m with m in [sqrt 1/2, sqrt 2), so that near 1 nothing cancels; ln m from the
    series of atanh in s = (m - 1) / (m + 1), |s| <= 0.172, up to s^9 (error below 2^-29). */
template <typename V>
KORVEL_CHAIN_MATH_INLINE V log2 (V x) noexcept
{
    V m = x.withBits (mantissaBits, exponentOfOne);                            // [1, 2)
    V k = x.shiftedRight (52).withBits (~0ull, twoTo52Bits) - V::of (4503599627370496.0 + 1023.0);
    const auto high = m > V::of (2.0 * sqrtHalf);
    m = V::select (high, m * V::of (0.5), m);
    k = V::select (high, k + V::of (1.0), k);

    const V s = (m - V::of (1.0)) / (m + V::of (1.0));
    const V s2 = s * s;
    const V s4 = s2 * s2;
    const V p = (V::of (1.0) + V::of (1.0 / 3.0) * s2) + ((V::of (1.0 / 5.0) + V::of (1.0 / 7.0) * s2) + V::of (1.0 / 9.0) * s4) * s4;
    return k + (s * p) * V::of (2.0 * log2e);
}

template <typename V>
KORVEL_CHAIN_MATH_INLINE V exp (V x) noexcept { return exp2 (clampExponent (x * V::of (log2e))); }

template <typename V>
KORVEL_CHAIN_MATH_INLINE V exp10 (V x) noexcept { return exp2 (clampExponent (x * V::of (log2of10))); }

/** |x|^y for a finite y; 0 and infinity follow the limits of 2^(y log2 |x|); NaN in
    either gives NaN. */
template <typename V>
KORVEL_CHAIN_MATH_INLINE V pow (V x, V y) noexcept
{
    const V result = exp2 (clampExponent (y * log2 (x.withBits (~signBit, 0))));
    return V::select (V::unordered (x, y), x + y, result);
}

/** tanh, odd by construction: the magnitude is computed and the sign put back. Below
    1/16 its own series up to x^9 (no cancellation near 0, exact at 0); above, 1 - 2 /
    (e^2|x| + 1), which reaches exactly 1 once the float result would round there. */
template <typename V>
KORVEL_CHAIN_MATH_INLINE V tanh (V x) noexcept
{
    const V a = x.withBits (~signBit, 0);
    const V a2 = a * a;
    const V p = (V::of (2.0 / 15.0) * a2 - V::of (1.0 / 3.0)) + (V::of (62.0 / 2835.0) * a2 - V::of (17.0 / 315.0)) * (a2 * a2);
    const V small = a + a * (a2 * p);

    const V e = exp2 (clampExponent (a * V::of (2.0 * log2e)));
    const V large = V::of (1.0) - V::of (2.0) / (e + V::of (1.0));
    return V::select (a < V::of (smallTanh), small, large).orBitsOf (x.withBits (signBit, 0));
}

template <typename Kernel>
KORVEL_CHAIN_MATH_INLINE float onScalar (float x, Kernel kernel) noexcept
{
    return static_cast<float> (kernel (Scalar { static_cast<double> (x) }).v);
}

template <typename Kernel>
KORVEL_CHAIN_MATH_INLINE __m128 onLanes (__m128 x, Kernel kernel) noexcept
{
    const Quad result = kernel (Quad { _mm_cvtps_pd (x), _mm_cvtps_pd (_mm_movehl_ps (x, x)) });
    return _mm_movelh_ps (_mm_cvtpd_ps (result.lo), _mm_cvtpd_ps (result.hi));
}
} // namespace Detail

/** e^x. */
inline float exp (float x) noexcept { return Detail::onScalar (x, [] (auto v) { return Detail::exp (v); }); }
inline __m128 exp (__m128 x) noexcept { return Detail::onLanes (x, [] (auto v) { return Detail::exp (v); }); }

/** 10^x, for decibels to gain. */
inline float exp10 (float x) noexcept { return Detail::onScalar (x, [] (auto v) { return Detail::exp10 (v); }); }
inline __m128 exp10 (__m128 x) noexcept { return Detail::onLanes (x, [] (auto v) { return Detail::exp10 (v); }); }

/** |x|^y for a finite y (the sign of x is ignored). */
inline float pow (float x, float y) noexcept
{
    return Detail::onScalar (x, [y] (auto v) { return Detail::pow (v, decltype (v)::of (static_cast<double> (y))); });
}

inline __m128 pow (__m128 x, float y) noexcept
{
    return Detail::onLanes (x, [y] (auto v) { return Detail::pow (v, decltype (v)::of (static_cast<double> (y))); });
}

inline float tanh (float x) noexcept { return Detail::onScalar (x, [] (auto v) { return Detail::tanh (v); }); }
inline __m128 tanh (__m128 x) noexcept { return Detail::onLanes (x, [] (auto v) { return Detail::tanh (v); }); }

/** The factor that takes |from| to |to| in numSteps equal ratios, (|to| / |from|)^(1 / numSteps),
    for numSteps >= 1, formed in double precision from the two logarithms. Where either is
    0, infinite or NaN, the limit of that formula: infinity, 0 or NaN. */
inline float rampFactor (float from, float to, int numSteps) noexcept
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const auto logOf = [] (float v)
    {
        const double magnitude = std::abs (static_cast<double> (v));

        if (magnitude == 0.0)
            return -infinity;
        if (! (magnitude < infinity))
            return magnitude; // infinity or NaN

        return Detail::log2 (Detail::Scalar { magnitude }).v;
    };

    const double exponent = (logOf (to) - logOf (from)) / static_cast<double> (numSteps);

    if (! (std::abs (exponent) < infinity))
        return static_cast<float> (exponent > 0.0 ? infinity : (exponent < 0.0 ? 0.0 : exponent));

    return static_cast<float> (Detail::exp2 (Detail::clampExponent (Detail::Scalar { exponent })).v);
}
} // namespace ChainMath
