#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Finds the first occurrence of a marker in a byte stream handed over block by block. The
// partial match at the end of one block is carried into the next, so occurrences that straddle
// block boundaries are found, and a match that fails part-way never hides an occurrence starting
// inside it (the prefix function of Knuth, Morris and Pratt). Inside a block, when nothing is
// half-matched, a memchr for the marker's rarest byte skips ahead.
class MarkerMatcher
{
public:
    // marker must not be empty.
    explicit MarkerMatcher(QByteArrayView marker);

    // Feeds the next block of the stream. Returns true when the marker is complete; then
    // matchStart receives the position of its first byte relative to the start of this block
    // (negative when it began in an earlier block).
    bool feed(const char *data, qsizetype size, qsizetype &matchStart);

private:
    void step(char c);

    QByteArray m_marker;
    std::vector<qsizetype> m_fallback; // prefix function: longest proper border of marker[0..i]
    qsizetype m_rareIndex = 0;         // index of the byte memchr looks for
    qsizetype m_matched = 0;           // marker bytes matched at the end of the stream so far
};
