#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

#include <memory>
#include <optional>

// The system's code page: what the program makes of bytes that say nothing about their
// encoding. Backends are stateless and may be used from any thread.
class SystemCodePage
{
public:
    virtual ~SystemCodePage() = default;

    // The character of one byte of a document identifier, for bytes 0x80 and up (below
    // that the byte is its own character).
    virtual QChar identifierChar(unsigned char byte) const = 0;

    // The text of a file's bytes that begin with no byte-order mark.
    virtual QString textWithoutMark(QByteArrayView bytes) const = 0;
};

// The text of bytes in the character set named by label (an IANA name such as "koi8-r" or
// "windows-1252", in lower case), or nothing when this system does not know the set. Any
// thread.
std::optional<QString> DecodeNamedCharset(const QByteArray &label, QByteArrayView bytes);

// The backend of the platform this build runs on.
std::unique_ptr<SystemCodePage> CreatePlatformCodePage();

// The code page the program reads with: the platform's, unless a test put another in place.
const SystemCodePage &CurrentCodePage();

// Puts another code page in place (for tests); nullptr returns to the platform's. Returns the
// one it replaces (nullptr for the platform's). Not owned; see ScopedCodePage for the scoped
// form. Set it while no other thread reads.
const SystemCodePage *SetCodePage(const SystemCodePage *codePage);

// Puts another code page in place for as long as it lives, then restores the previous one.
class ScopedCodePage
{
public:
    explicit ScopedCodePage(const SystemCodePage &codePage)
        : m_previous(SetCodePage(&codePage))
    {}
    ~ScopedCodePage() { SetCodePage(m_previous); }

    ScopedCodePage(const ScopedCodePage &) = delete;
    ScopedCodePage &operator=(const ScopedCodePage &) = delete;

private:
    const SystemCodePage *m_previous;
};
