#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// One request as the reference server reads it. Parsed leniently, by hand: the client sends
// query values unencoded, so the request line may hold raw spaces, "&" and "%" that a strict
// HTTP parser would refuse.
class ServerRequest
{
public:
    // Parses a request head (request line and header lines, CR LF separated, the final empty
    // line optional). std::nullopt when there is no request line with a method and a target.
    static std::optional<ServerRequest> parse(const QByteArray &head);

    // The value of the first query segment named key ("key=value", split on "&" and the first
    // "="); std::nullopt when there is none. Keys compare in ASCII without regard to case.
    std::optional<QByteArray> value(QByteArrayView key) const;

    // The identifiers of an unlock request. Values are taken by the fixed order of the keys, so
    // a value that itself holds "&" (the client does not encode it) is read whole.
    std::optional<QByteArray> unlockGuid() const;
    bool unlockIdentifiers(QByteArray &docId, QByteArray &diskId, QByteArray &userId,
                           QByteArray &hostId) const;

    QByteArray requestLine; // as received, without CR LF
    QByteArray method;
    QByteArray target;                // everything between the method and the last " HTTP/x.y"
    QByteArray path;                  // the target up to "?"
    QByteArray query;                 // the target after the first "?"
    std::optional<QByteArray> cookie; // the Cookie header's value, when one came
};
