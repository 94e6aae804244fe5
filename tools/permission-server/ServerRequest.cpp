/*
 * Turns a raw request head into the fields of ServerRequest and answers query lookups on it. parse
 * splits the head on LF and drops a trailing CR from each line. It takes the method and target
 * from the first line, splits path and query at the first '?', and keeps the first Cookie header.
 * The unlock accessors first match the query against a fixed key order and otherwise fall back to
 * value(), which splits on '&'.
 */
#include "ServerRequest.h"

#include <QList>

namespace {

// The length check comes first, so qstrnicmp never compares past the end of text.
bool startsWithNoCase(QByteArrayView text, QByteArrayView prefix)
{
    return text.size() >= prefix.size() &&
           qstrnicmp(text.data(), prefix.size(), prefix.data(), prefix.size()) == 0;
}

} // namespace

std::optional<ServerRequest> ServerRequest::parse(const QByteArray &head)
{
    ServerRequest request;
    const QList<QByteArray> lines = head.split('\n');
    request.requestLine = lines.value(0);
    if (request.requestLine.endsWith('\r'))
        request.requestLine.chop(1);

    const qsizetype space = request.requestLine.indexOf(' ');
    // A missing space, or a space at index 0, rejects the line: " /x HTTP/1.1" has no method.
    if (space <= 0)
        return std::nullopt;
    request.method = request.requestLine.left(space);
    QByteArray rest = request.requestLine.mid(space + 1);
    // The target may hold spaces: it ends at the last " HTTP/".
    const qsizetype version = rest.lastIndexOf(" HTTP/");
    if (version >= 0)
        rest.truncate(version);
    request.target = rest;
    if (request.target.isEmpty())
        return std::nullopt;

    QByteArray target = request.target;
    if (startsWithNoCase(target, "http://")) { // absolute form: drop scheme and host
        const qsizetype slash = target.indexOf('/', 7);
        target = slash < 0 ? QByteArray("/") : target.mid(slash);
    }
    const qsizetype question = target.indexOf('?');
    request.path = question < 0 ? target : target.left(question);
    request.query = question < 0 ? QByteArray() : target.mid(question + 1);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            break;
        // Only the first Cookie header is kept; mid(7) skips "cookie:" and trimmed() drops the
        // padding.
        if (startsWithNoCase(line, "cookie:") && !request.cookie)
            request.cookie = line.mid(7).trimmed();
    }
    return request;
}

std::optional<QByteArray> ServerRequest::value(QByteArrayView key) const
{
    for (const QByteArray &segment : query.split('&')) {
        const qsizetype equals = segment.indexOf('=');
        const QByteArrayView name =
            equals < 0 ? QByteArrayView(segment) : QByteArrayView(segment).first(equals);
        // Equal lengths plus a case-insensitive prefix give a case-insensitive match of the whole
        // name. The first match wins, and a segment without '=' yields an empty value, not
        // nullopt.
        if (name.size() == key.size() && startsWithNoCase(name, key))
            return equals < 0 ? QByteArray() : segment.mid(equals + 1);
    }
    return std::nullopt;
}

std::optional<QByteArray> ServerRequest::unlockGuid() const
{
    static const QByteArray prefix = "Request=Unlock&GUID=";
    // When the query starts with the prefix, all the rest is the GUID, '&' and spaces included.
    if (startsWithNoCase(query, prefix))
        return query.mid(prefix.size());
    return value("GUID");
}

bool ServerRequest::unlockIdentifiers(QByteArray &docId, QByteArray &diskId, QByteArray &userId,
                                      QByteArray &hostId) const
{
    static const QByteArray prefix = "Request=Unlock&DocID=";
    if (startsWithNoCase(query, prefix)) {
        // Each key is searched after the one before it, and 8 is the length of "&DiskID=",
        // "&UserID=" and "&HostID=". All three must be found, or the key-by-key fallback is used.
        const qsizetype disk = query.indexOf("&DiskID=", prefix.size());
        const qsizetype user = disk < 0 ? -1 : query.indexOf("&UserID=", disk + 8);
        const qsizetype host = user < 0 ? -1 : query.indexOf("&HostID=", user + 8);
        if (host >= 0) {
            docId = query.mid(prefix.size(), disk - prefix.size());
            diskId = query.mid(disk + 8, user - disk - 8);
            userId = query.mid(user + 8, host - user - 8);
            hostId = query.mid(host + 8);
            return true;
        }
    }
    // In the fallback only DocID is required; a missing DiskID, UserID or HostID becomes empty.
    const std::optional<QByteArray> doc = value("DocID");
    if (!doc)
        return false;
    docId = *doc;
    diskId = value("DiskID").value_or(QByteArray());
    userId = value("UserID").value_or(QByteArray());
    hostId = value("HostID").value_or(QByteArray());
    return true;
}
