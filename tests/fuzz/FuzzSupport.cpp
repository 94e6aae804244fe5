/*
 * Implements the fuzz helpers: a failed check prints and aborts, files go to one temporary folder
 * per process, and raw input is turned into exact-size text, UTF-16 units or NUL-separated pieces.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz {

void fail(const char *what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    // Flushes first so the message is not lost when abort ends the process.
    std::fflush(stderr);
    std::abort();
}

QString scratchDir()
{
    // Static, so the folder is made once on first call and removed when the process exits;
    // QTemporaryDir fills in the trailing Xs.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kelvaro-fuzz-XXXXXX"));
    check(dir.isValid(), "cannot create a scratch folder");
    return dir.path();
}

bool writeFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write or a failed flush counts as failure.
    return file.write(bytes.data(), bytes.size()) == bytes.size() && file.flush();
}

ExactText::ExactText(const QString &text)
    : m_units(new char16_t[size_t(text.size()) + (text.isEmpty() ? 1 : 0)])
{
    std::memcpy(m_units.get(), text.utf16(), size_t(text.size()) * sizeof(char16_t));
    // fromRawData makes the QString point at m_units instead of copying them, so the text lives
    // exactly as long as this object.
    m_text = QString::fromRawData(reinterpret_cast<const QChar *>(m_units.get()), text.size());
}

QString rawUtf16(QByteArrayView bytes)
{
    // Integer division drops an odd last byte: 5 bytes give 2 units.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    return text;
}

std::vector<QByteArrayView> splitAtNul(QByteArrayView bytes, int count)
{
    std::vector<QByteArrayView> pieces;
    qsizetype start = 0;
    // After count - 1 pieces the rest, with any further NULs, becomes the last piece: "a\0b\0c"
    // with count 2 gives "a" and "b\0c"; with fewer NULs there are fewer pieces.
    while (int(pieces.size()) < count - 1) {
        const qsizetype nul = bytes.indexOf('\0', start);
        if (nul < 0)
            break;
        pieces.push_back(bytes.sliced(start, nul - start));
        start = nul + 1;
    }
    pieces.push_back(bytes.sliced(start));
    return pieces;
}

} // namespace fuzz
