#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Helpers shared by the fuzz targets. A finding aborts the process, so libFuzzer
// (or the corpus replay) keeps the input that caused it.
namespace fuzz {

// Stops with a message: a property the target checks does not hold.
[[noreturn]] void fail(const char *what);

inline void check(bool condition, const char *what)
{
    if (!condition)
        fail(what);
}

// A private folder for the files a target writes, created on first use and
// removed when the process ends.
QString scratchDir();

// Replaces the file at path with exactly these bytes.
bool writeFile(const QString &path, QByteArrayView bytes);

// Text held in a buffer of exactly its length (no terminator, no spare capacity),
// so AddressSanitizer catches a read past its end.
class ExactText
{
public:
    explicit ExactText(const QString &text);
    const QString &text() const { return m_text; }

private:
    std::unique_ptr<char16_t[]> m_units;
    QString m_text;
};

// The input's bytes as UTF-16 code units (an odd last byte is dropped): any
// sequence of units, lone surrogates included.
QString rawUtf16(QByteArrayView bytes);

// Splits bytes at its first `count - 1` NUL bytes into at most count pieces.
std::vector<QByteArrayView> splitAtNul(QByteArrayView bytes, int count);

} // namespace fuzz
