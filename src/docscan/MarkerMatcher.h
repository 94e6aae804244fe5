#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

// Finds the first occurrence of a marker in a byte stream handed over block by block. The
// partial match at the end of one block is carried into the next, so occurrences that straddle
// block boundaries are found, and a match that fails part-way never hides an occurrence starting
// inside it (the prefix function of Knuth, Morris and Pratt). Inside a block, when nothing is
// half-matched, a skip loop looks for the marker's two rarest bytes at once (16 positions a step
// with SSE2, else memchr for the rarest), so only likely starts are compared in full.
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
    bool findInBlock(const char *data, qsizetype from, qsizetype lastStart,
                     qsizetype &matchStart) const;

    QByteArray m_marker;
    std::vector<qsizetype> m_fallback; // prefix function: longest proper border of marker[0..i]
    qsizetype m_rareIndex = 0;         // index of the rarest byte, which the skip looks for
    qsizetype m_pairIndex = 0;         // index of the next rarest, checked alongside it
    qsizetype m_matched = 0;           // marker bytes matched at the end of the stream so far
};
