/*
 * Converts file names between the bytes POSIX uses and QString, so that any byte sequence survives
 * the round trip. Decoding walks the bytes, taking each valid UTF-8 sequence as its code point and
 * each other byte as one escaped low surrogate. Encoding cuts the text into runs between escaped
 * bytes, writes each run as UTF-8 and each escaped character as its single byte again.
 */
#include "docscan/posix/PosixFileNames.h"

namespace {

// The length of the valid UTF-8 sequence at bytes[i] and its code point; 0 when the bytes there
// are not valid UTF-8 (a stray continuation byte, an overlong form, a surrogate, beyond U+10FFFF,
// a sequence cut short).
int validSequence(QByteArrayView bytes, qsizetype i, char32_t &codePoint)
{
    // Bytes are read unsigned so that comparisons with 0x80 and above work.
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence that would run past the end is cut short.
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Six payload bits per continuation: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // E0 80 80 builds 0, below the 0x800 minimum for three bytes, so overlong forms fail here.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

bool isEscapedByte(const QString &name, qsizetype i)
{
    const char16_t u = name.at(i).unicode();
    // A low surrogate right after a high one is half of a real pair, as U+10080 is D800 DC80, and
    // stays text.
    return u >= 0xDC80 && u <= 0xDCFF && (i == 0 || !name.at(i - 1).isHighSurrogate());
}

} // namespace

QString DecodePosixFileName(QByteArrayView bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t codePoint = 0;
        const int length = validSequence(bytes, i, codePoint);
        if (length == 0) {
            // ASCII is always valid, so only bytes 0x80 to 0xFF arrive here, as U+DC80 to U+DCFF.
            name.append(QChar(char16_t(0xDC00 + static_cast<unsigned char>(bytes[i]))));
            ++i;
            continue;
        }
        name.append(QString::fromUcs4(&codePoint, 1));
        i += length;
    }
    return name;
}

QByteArray EncodePosixFileName(const QString &name)
{
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype runStart = 0;
    // The loop runs to i == size so that the last run is flushed.
    for (qsizetype i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isEscapedByte(name, i))
            continue;
        // For "a", U+DCE9, "b": at i 1 "a" is written then byte E9, and at i 3 "b".
        bytes.append(QStringView(name).mid(runStart, i - runStart).toUtf8());
        if (i < name.size())
            bytes.append(static_cast<char>(name.at(i).unicode() - 0xDC00));
        runStart = i + 1;
    }
    return bytes;
}
