#include "docscan/MarkerMatcher.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define KELVARO_X86_SKIP 1
#endif

namespace {

// How rarely a byte turns up in PDF files: lower-case letters, digits, white space and the
// delimiters of the PDF syntax are everywhere, upper-case letters less so, the rest seldom.
int rarity(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '\n' || c == '\r' ||
        c == '\t' || c == '/' || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' ||
        c == ']' || c == 0x00 || c == 0xFF)
        return 0;
    if (c >= 'A' && c <= 'Z')
        return 1;
    return 2;
}

#if defined(KELVARO_X86_SKIP)
// Compares the marker in full at each start whose bit is set in mask (bit 0: start s). True with
// matchStart set at the first one that matches.
bool compareCandidates(const char *data, qsizetype s, unsigned mask, QByteArrayView marker,
                       qsizetype &matchStart)
{
    while (mask != 0) {
        const qsizetype start = s + __builtin_ctz(mask);
        if (std::memcmp(data + start, marker.data(), size_t(marker.size())) == 0) {
            matchStart = start;
            return true;
        }
        mask &= mask - 1;
    }
    return false;
}

// The skip loops test the starts s, s + 1, ... for the rare byte (at rareIndex) and its partner
// (at pairIndex) at once, 16 or 32 starts a step; no load reaches past lastStart + the marker's
// length. They return the first start not yet tested, or -1 with matchStart set.
qsizetype skipSse2(const char *data, qsizetype s, qsizetype lastStart, QByteArrayView marker,
                   qsizetype rareIndex, qsizetype pairIndex, qsizetype &matchStart)
{
    const __m128i rare = _mm_set1_epi8(marker[rareIndex]);
    const __m128i pair = _mm_set1_epi8(marker[pairIndex]);
    for (; s + 15 <= lastStart; s += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + s + rareIndex));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + s + pairIndex));
        const auto mask = unsigned(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, rare), _mm_cmpeq_epi8(b, pair))));
        if (mask != 0 && compareCandidates(data, s, mask, marker, matchStart))
            return -1;
    }
    return s;
}

__attribute__((target("avx2"))) qsizetype skipAvx2(const char *data, qsizetype s,
                                                   qsizetype lastStart, QByteArrayView marker,
                                                   qsizetype rareIndex, qsizetype pairIndex,
                                                   qsizetype &matchStart)
{
    const __m256i rare = _mm256_set1_epi8(marker[rareIndex]);
    const __m256i pair = _mm256_set1_epi8(marker[pairIndex]);
    const auto candidates = [&](qsizetype at) __attribute__((target("avx2")))
    {
        const __m256i a =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + at + rareIndex));
        const __m256i b =
            _mm256_loadu_si256(reinterpret_cast<const __m256i *>(data + at + pairIndex));
        return unsigned(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, rare), _mm256_cmpeq_epi8(b, pair))));
    };
    // Two vectors a step: candidates are rare, so the common step is two tests and one branch.
    for (; s + 63 <= lastStart; s += 64) {
        const unsigned low = candidates(s);
        const unsigned high = candidates(s + 32);
        if ((low | high) == 0)
            continue;
        if (low != 0 && compareCandidates(data, s, low, marker, matchStart))
            return -1;
        if (high != 0 && compareCandidates(data, s + 32, high, marker, matchStart))
            return -1;
    }
    for (; s + 31 <= lastStart; s += 32) {
        const unsigned mask = candidates(s);
        if (mask != 0 && compareCandidates(data, s, mask, marker, matchStart))
            return -1;
    }
    return s;
}

bool hasAvx2()
{
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}
#endif

} // namespace

MarkerMatcher::MarkerMatcher(QByteArrayView marker)
    : m_marker(marker.toByteArray())
    , m_fallback(static_cast<size_t>(marker.size()), 0)
{
    const qsizetype length = m_marker.size();
    for (qsizetype i = 1, k = 0; i < length; ++i) {
        while (k > 0 && m_marker[i] != m_marker[k])
            k = m_fallback[static_cast<size_t>(k - 1)];
        if (m_marker[i] == m_marker[k])
            ++k;
        m_fallback[static_cast<size_t>(i)] = k;
    }

    const auto rarityAt = [this](qsizetype i) {
        return rarity(static_cast<unsigned char>(m_marker[i]));
    };
    for (qsizetype i = 1; i < length; ++i) {
        if (rarityAt(i) > rarityAt(m_rareIndex))
            m_rareIndex = i;
    }
    // The partner: the rarest of the other positions, preferring another byte value.
    const auto partnerScore = [&](qsizetype j) {
        return rarityAt(j) * 2 + (m_marker[j] != m_marker[m_rareIndex] ? 1 : 0);
    };
    m_pairIndex = m_rareIndex == 0 ? length - 1 : 0;
    for (qsizetype i = 0; i < length; ++i) {
        if (i != m_rareIndex && partnerScore(i) > partnerScore(m_pairIndex))
            m_pairIndex = i;
    }
}

void MarkerMatcher::step(char c)
{
    while (m_matched > 0 && m_marker[m_matched] != c)
        m_matched = m_fallback[static_cast<size_t>(m_matched - 1)];
    if (m_marker[m_matched] == c)
        ++m_matched;
}

bool MarkerMatcher::findInBlock(const char *data, qsizetype from, qsizetype lastStart,
                                qsizetype &matchStart) const
{
    const qsizetype length = m_marker.size();
    const char *marker = m_marker.constData();
    const char rare = marker[m_rareIndex];
    qsizetype s = from;
#if defined(KELVARO_X86_SKIP)
    if (length > 1) {
        const bool avx2 = hasAvx2();
        s = (avx2 ? skipAvx2 : skipSse2)(data, s, lastStart, m_marker, m_rareIndex, m_pairIndex,
                                         matchStart);
        if (s < 0)
            return true;
        // The SSE2 loop takes the starts the AVX2 loop leaves, 16 at a time.
        if (avx2)
            s = skipSse2(data, s, lastStart, m_marker, m_rareIndex, m_pairIndex, matchStart);
        if (s < 0)
            return true;
    }
#endif
    // The remaining starts (all of them off x86-64): memchr for the rarest byte.
    const char *next = data + s + m_rareIndex;
    const char *const end = data + lastStart + m_rareIndex + 1;
    while (next < end) {
        const char *hit =
            static_cast<const char *>(std::memchr(next, rare, static_cast<size_t>(end - next)));
        if (!hit)
            break;
        const char *start = hit - m_rareIndex;
        if (std::memcmp(start, marker, static_cast<size_t>(length)) == 0) {
            matchStart = start - data;
            return true;
        }
        next = hit + 1;
    }
    return false;
}

bool MarkerMatcher::feed(const char *data, qsizetype size, qsizetype &matchStart)
{
    const qsizetype length = m_marker.size();
    qsizetype i = 0;
    while (i < size) {
        if (m_matched > 0) {
            // Byte by byte while a partial match is open, possibly one begun in an earlier block.
            while (i < size && m_matched > 0) {
                step(data[i++]);
                if (m_matched == length) {
                    matchStart = i - length;
                    return true;
                }
            }
            continue;
        }
        // Nothing half-matched at i: every start from i to size - length lies wholly in this
        // block and is found by the skip loop.
        const qsizetype lastStart = size - length;
        if (lastStart >= i) {
            if (findInBlock(data, i, lastStart, matchStart))
                return true;
            i = lastStart + 1;
        }
        // Fewer than length bytes remain: only a partial match can end here. The one to carry
        // on starts in these bytes, since none was open at i.
        while (i < size)
            step(data[i++]);
    }
    return false;
}
