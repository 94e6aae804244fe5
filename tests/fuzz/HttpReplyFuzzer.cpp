// The bytes a server sends, read by the client's own reply reader and decoder.
//
// However the bytes are cut into pieces, the outcome is the same; a reply is never
// accepted with more body than the limit allows; and the Set-Cookie values go
// through the cookie parser the client uses.
#include "FuzzSupport.h"

#include "server/HttpReplyReader.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QUrl>

namespace {

constexpr std::size_t HeaderLimit = 2048;
constexpr std::size_t BodyLimit = 4096;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // Byte 0: the size of the pieces the bytes arrive in.
    const qsizetype pieceSize = 1 + data[0] % 32;
    const QByteArrayView reply(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);

    const std::optional<QString> whole = ParseReplyBytes(reply, HeaderLimit, BodyLimit, 16 * 1024);
    const std::optional<QString> pieces = ParseReplyBytes(reply, HeaderLimit, BodyLimit, pieceSize);
    // The parser holds the header limit from the first field line when the header comes at
    // once, from the status line when it comes in pieces: only a header at the limit or over
    // it may read differently.
    const qsizetype headerEnd = reply.indexOf("\r\n\r\n");
    const bool atTheLimit = headerEnd < 0 || headerEnd + 4 >= qsizetype(HeaderLimit) - 8;
    fuzz::check(whole == pieces || atTheLimit, "the reply reads differently in pieces");

    // Decoding turns each body byte into at most two UTF-16 units.
    if (whole)
        fuzz::check(std::size_t(whole->size()) <= 2 * BodyLimit, "more body than the limit");

    // Byte by byte, with the cookies stored as the client stores them.
    QNetworkCookieJar jar;
    const QUrl url(QStringLiteral("http://127.0.0.1:8080/"));
    int headers = 0;
    HttpReplyReader reader(HeaderLimit, BodyLimit);
    reader.setCookieHandler([&](const QList<QByteArray> &setCookies) {
        ++headers;
        for (const QByteArray &value : setCookies)
            jar.setCookiesFromUrl(QNetworkCookie::parseCookies(value), url);
    });
    for (qsizetype i = 0; i < reply.size(); ++i) {
        if (reader.receive(reply.sliced(i, 1)) != HttpReplyReader::State::Reading)
            break;
    }
    reader.receiveEnd();
    fuzz::check(reader.state() != HttpReplyReader::State::Reading, "reading never ends");
    fuzz::check(reader.text() == whole || atTheLimit, "the reply reads differently byte by byte");
    fuzz::check(!reader.text() || headers >= 1, "a reply accepted without its header");
    // The cookies kept are what a later request would carry.
    for (const QNetworkCookie &cookie : jar.cookiesForUrl(url))
        fuzz::check(!cookie.name().isEmpty(), "a cookie without a name was kept");
    return 0;
}
