#include "docscan/MarkerMatcher.h"

#include <cstring>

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
    for (qsizetype i = 1; i < length; ++i) {
        if (rarity(static_cast<unsigned char>(m_marker[i])) >
            rarity(static_cast<unsigned char>(m_marker[m_rareIndex])))
            m_rareIndex = i;
    }
}

void MarkerMatcher::step(char c)
{
    while (m_matched > 0 && m_marker[m_matched] != c)
        m_matched = m_fallback[static_cast<size_t>(m_matched - 1)];
    if (m_marker[m_matched] == c)
        ++m_matched;
}

bool MarkerMatcher::feed(const char *data, qsizetype size, qsizetype &matchStart)
{
    const qsizetype length = m_marker.size();
    const char *marker = m_marker.constData();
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
        // block and is found through its rare byte.
        const qsizetype lastStart = size - length;
        if (lastStart >= i) {
            const char rare = marker[m_rareIndex];
            const char *from = data + i + m_rareIndex;
            const char *const end = data + lastStart + m_rareIndex + 1;
            while (from < end) {
                const char *hit = static_cast<const char *>(
                    std::memchr(from, rare, static_cast<size_t>(end - from)));
                if (!hit)
                    break;
                const char *start = hit - m_rareIndex;
                if (std::memcmp(start, marker, static_cast<size_t>(length)) == 0) {
                    matchStart = start - data;
                    return true;
                }
                from = hit + 1;
            }
            i = lastStart + 1;
        }
        // Fewer than length bytes remain: only a partial match can end here. The one to carry
        // on starts in these bytes, since none was open at i.
        while (i < size)
            step(data[i++]);
    }
    return false;
}
