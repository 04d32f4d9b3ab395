#pragma once
// Whether every index of a list names one of a container's records, asked once for the whole list: a
// walk that reads the records by the list then needs no check at each read, which would cost it a
// comparison and a branch for every record it visits (and for every parent or child it looks up).
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Process {

// True when every entry lies from 0 to count - 1 (a negative one never does).
inline bool IndicesBelow(std::span<const int32_t> list, std::size_t count) {
    if (list.empty()) return true;
    if (count == 0) return false;
    // As unsigned, a negative index lies above the largest an int32_t can name, and so above the last.
    const auto last = static_cast<uint32_t>(count - 1 > INT32_MAX ? INT32_MAX : count - 1);
    const int32_t* const at = list.data();
    const std::size_t length = list.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four at a time, compared as unsigned by flipping the sign bits of both sides.
    const __m128i flip = _mm_set1_epi32(INT32_MIN);
    const __m128i bound = _mm_xor_si128(_mm_set1_epi32(static_cast<int32_t>(last)), flip);
    __m128i above = _mm_setzero_si128();
    for (; i + 4 <= length; i += 4) {
        const __m128i entries = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
        above = _mm_or_si128(above, _mm_cmpgt_epi32(_mm_xor_si128(entries, flip), bound));
    }
    if (_mm_movemask_epi8(above) != 0) return false;
#endif
    for (; i < length; ++i)
        if (static_cast<uint32_t>(at[i]) > last) return false;
    return true;
}

} // namespace Process
