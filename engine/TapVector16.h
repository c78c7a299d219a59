#pragma once

#ifndef ONDREL_TAPS_SSE2
 #if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
  #define ONDREL_TAPS_SSE2 1
 #else
  #define ONDREL_TAPS_SSE2 0
 #endif
#endif

#if ONDREL_TAPS_SSE2
 #include <emmintrin.h>
#endif

/** Sixteen floats held in registers for the delay line's 16-tap kernels: a sliding window
    that takes samples in at one end and gives them out at the other, dotted with or
    accumulated from one 16-byte-aligned kernel row.
*/
class TapVector16
{
public:
    /** `source` must be 16-byte aligned. */
    void load (const float* source) noexcept
    {
       #if ONDREL_TAPS_SSE2
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_load_ps (source + 4 * i);
       #else
        for (int i = 0; i < 16; ++i)
            v[i] = source[i];
       #endif
    }

    /** `destination` must be 16-byte aligned. */
    void store (float* destination) const noexcept
    {
       #if ONDREL_TAPS_SSE2
        for (int i = 0; i < 4; ++i)
            _mm_store_ps (destination + 4 * i, v[i]);
       #else
        for (int i = 0; i < 16; ++i)
            destination[i] = v[i];
       #endif
    }

    /** Moves every element one place toward index 0, dropping element 0, and puts `x` at index 15. */
    void shiftIn (float x) noexcept
    {
       #if ONDREL_TAPS_SSE2
        v[0] = shiftInto (v[0], v[1]);
        v[1] = shiftInto (v[1], v[2]);
        v[2] = shiftInto (v[2], v[3]);
        v[3] = shiftInto (v[3], _mm_set_ss (x));
       #else
        for (int i = 0; i < 15; ++i)
            v[i] = v[i + 1];
        v[15] = x;
       #endif
    }

    float front() const noexcept
    {
       #if ONDREL_TAPS_SSE2
        return _mm_cvtss_f32 (v[0]);
       #else
        return v[0];
       #endif
    }

    /** Sum of element k times row[k]; the partial sums are formed four lanes at a time. */
    float dot (const float* row) const noexcept
    {
       #if ONDREL_TAPS_SSE2
        const __m128 low = _mm_add_ps (_mm_mul_ps (v[0], _mm_load_ps (row)),
                                       _mm_mul_ps (v[1], _mm_load_ps (row + 4)));
        const __m128 high = _mm_add_ps (_mm_mul_ps (v[2], _mm_load_ps (row + 8)),
                                        _mm_mul_ps (v[3], _mm_load_ps (row + 12)));
        return horizontalSum (_mm_add_ps (low, high));
       #else
        float sum = 0.0f;
        for (int k = 0; k < 16; ++k)
            sum += v[k] * row[k];
        return sum;
       #endif
    }

    /** Sum of window[k] * row[k] over 16 taps; `window` needs no alignment, `row` 16 bytes. */
    static float dot (const float* window, const float* row) noexcept
    {
       #if ONDREL_TAPS_SSE2
        const __m128 low = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (window), _mm_load_ps (row)),
                                       _mm_mul_ps (_mm_loadu_ps (window + 4), _mm_load_ps (row + 4)));
        const __m128 high = _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (window + 8), _mm_load_ps (row + 8)),
                                        _mm_mul_ps (_mm_loadu_ps (window + 12), _mm_load_ps (row + 12)));
        return horizontalSum (_mm_add_ps (low, high));
       #else
        float sum = 0.0f;
        for (int k = 0; k < 16; ++k)
            sum += window[k] * row[k];
        return sum;
       #endif
    }

    /** Element k += row[k] * scale. */
    void addScaled (const float* row, float scale) noexcept
    {
       #if ONDREL_TAPS_SSE2
        const __m128 s = _mm_set1_ps (scale);
        for (int i = 0; i < 4; ++i)
            v[i] = _mm_add_ps (v[i], _mm_mul_ps (_mm_load_ps (row + 4 * i), s));
       #else
        for (int k = 0; k < 16; ++k)
            v[k] += row[k] * scale;
       #endif
    }

private:
   #if ONDREL_TAPS_SSE2
    // (v0 + v2) + (v1 + v3)
    static float horizontalSum (__m128 v) noexcept
    {
        const __m128 pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, _MM_SHUFFLE (1, 1, 1, 1))));
    }

    // [a1, a2, a3, b0]
    static __m128 shiftInto (__m128 a, __m128 b) noexcept
    {
        const __m128 mixed = _mm_move_ss (a, b);
        return _mm_shuffle_ps (mixed, mixed, _MM_SHUFFLE (0, 3, 2, 1));
    }

    __m128 v[4] = { _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps() };
   #else
    float v[16] = {};
   #endif
};
