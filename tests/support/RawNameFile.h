#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <fcntl.h>
#include <unistd.h>

// A file made by the bytes of its name, which need not be valid UTF-8 (a Latin-1 "\xC5rsrapport"
// from an old disk), removed again when this goes: QTemporaryDir cannot remove a name that no
// QString spells.
class RawNameFile
{
public:
    RawNameFile(const QString &dir, const QByteArray &name, const QByteArray &contents)
        : m_path(QFile::encodeName(dir) + '/' + name)
    {
        const int fd = ::open(m_path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        m_made = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
        m_made = ::close(fd) == 0 && m_made;
    }
    ~RawNameFile() { ::unlink(m_path.constData()); }
    RawNameFile(const RawNameFile &) = delete;
    RawNameFile &operator=(const RawNameFile &) = delete;

    bool isMade() const { return m_made; }

    // The arguments for /bin/sh that run program with arguments and then this file's path, by
    // its bytes: a QProcess passes only text, so printf makes the bytes from octal escapes.
    QStringList shellArguments(const QString &program, const QStringList &arguments = {}) const
    {
        const QString format = PrintfFormat(m_path);
        return QStringList{
                   QStringLiteral("-c"),
                   QStringLiteral("p=$1; shift; exec \"$p\" \"$@\" \"$(printf '%1')\"").arg(format),
                   QStringLiteral("sh"), program} +
               arguments;
    }
    // The format for the shell's printf that prints bytes, whatever they are: octal escapes.
    static QString PrintfFormat(const QByteArray &bytes)
    {
        QString format;
        for (const char byte : bytes)
            format += QStringLiteral("\\%1").arg(static_cast<unsigned char>(byte), 3, 8,
                                                 QLatin1Char('0'));
        return format;
    }
    // The full path's bytes.
    const QByteArray &path() const { return m_path; }

private:
    QByteArray m_path;
    bool m_made = false;
};
