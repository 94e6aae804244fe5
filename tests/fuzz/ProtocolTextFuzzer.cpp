// The reply token parser and the composite split over any text.
//
// GetTokenValue must agree with a plain reading of its rule (split str + delimiter at
// every delimiter, take the first segment that begins with the token, ASCII letters
// folded) and never read outside its arguments: each is held in a buffer of exactly
// its length.
#include "FuzzSupport.h"

#include "docscan/DocumentIdentifiers.h"
#include "server/PermissionProtocol.h"

#include <QStringList>

namespace {

char16_t foldAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

bool startsWithFolded(QStringView text, QStringView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (foldAscii(text[i].unicode()) != foldAscii(prefix[i].unicode()))
            return false;
    }
    return true;
}

QString plainTokenValue(const QString &str, const QString &token, const QString &delimiter)
{
    if (token.isEmpty() || delimiter.isEmpty())
        return QString();
    const QStringList segments = (str + delimiter).split(delimiter, Qt::KeepEmptyParts);
    for (const QString &segment : segments) {
        if (startsWithFolded(segment, token))
            return segment.mid(token.size() + 1);
    }
    return QString();
}

QString textOf(QByteArrayView bytes, bool utf16)
{
    return utf16 ? fuzz::rawUtf16(bytes) : QString::fromUtf8(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Byte 0 chooses the decoding of the rest (UTF-8, or raw UTF-16 units with lone
    // surrogates); the rest is str NUL token NUL delimiter.
    const bool utf16 = data[0] & 1;
    const QByteArrayView rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const std::vector<QByteArrayView> parts = fuzz::splitAtNul(rest, 3);
    const fuzz::ExactText str(textOf(parts[0], utf16));
    const fuzz::ExactText token(textOf(parts.size() > 1 ? parts[1] : QByteArrayView(), utf16));
    const fuzz::ExactText delimiter(parts.size() > 2 ? textOf(parts[2], utf16)
                                                     : QStringLiteral("&"));

    const QString value = GetTokenValue(str.text(), token.text(), delimiter.text());
    fuzz::check(value == plainTokenValue(str.text(), token.text(), delimiter.text()),
                "GetTokenValue differs from its rule");
    // The rule cuts str + delimiter, so a delimiter that overlaps itself can leave part of
    // its own copy in the last segment ("aX" cut at "aXa"); nothing else is ever added.
    fuzz::check(value.isEmpty() || (str.text() + delimiter.text()).contains(value),
                "a value that is neither in the reply nor in its delimiter");

    // The reply's usual form too: "&"-separated segments read by the protocol's names.
    for (const QString &name :
         {QStringLiteral("RetVal"), QStringLiteral("Version"), QStringLiteral("DownloadInfoURL")}) {
        const QString v = GetTokenValue(str.text(), name, QStringLiteral("&"));
        fuzz::check(v == plainTokenValue(str.text(), name, QStringLiteral("&")),
                    "GetTokenValue differs from its rule on a reply");
    }

    QString serviceID;
    QString guid;
    fuzz::check(SplitCompositeServiceID(str.text(), serviceID, guid), "split failed");
    if (IsCompositeString(str.text())) {
        fuzz::check(serviceID + QLatin1Char('_') + guid == str.text(), "split loses characters");
        fuzz::check(!serviceID.contains(QLatin1Char('_')), "split is not at the first \"_\"");
    } else {
        fuzz::check(serviceID == str.text() && guid.isEmpty(), "split of a plain ID");
    }
    return 0;
}
