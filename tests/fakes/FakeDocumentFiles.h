#pragma once

#include "docscan/DocumentFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstring>
#include <memory>

// In-memory documents behind a DocumentOpener, with failures on demand and a count of the files
// still open, so tests can see that every path closes its file.
class FakeDocumentFiles
{
public:
    struct State
    {
        QHash<QString, QByteArray> files;
        int successfulOpensLeft = -1; // opens that still succeed; -1: all do
        qint64 failReadAt = -1;       // a read reaching this offset fails; -1: none does
        int opens = 0;
        int openNow = 0;
        qint64 bytesRead = 0;
    };

    void add(const QString &name, const QByteArray &bytes) { m_state->files.insert(name, bytes); }
    // After count more successful opens, every open fails (the file "vanished").
    void failOpensAfter(int count) { m_state->successfulOpensLeft = count; }
    void failReadAt(qint64 offset) { m_state->failReadAt = offset; }

    int opens() const { return m_state->opens; }
    int openNow() const { return m_state->openNow; }
    qint64 bytesRead() const { return m_state->bytesRead; }

    DocumentOpener opener() const
    {
        return [state = m_state](const QString &name) -> std::unique_ptr<DocumentFile> {
            if (!state->files.contains(name) || state->successfulOpensLeft == 0)
                return nullptr;
            if (state->successfulOpensLeft > 0)
                --state->successfulOpensLeft;
            ++state->opens;
            return std::make_unique<File>(state, state->files.value(name));
        };
    }

private:
    class File : public DocumentFile
    {
    public:
        File(std::shared_ptr<State> state, QByteArray bytes)
            : m_state(std::move(state))
            , m_bytes(std::move(bytes))
        {
            ++m_state->openNow;
        }
        ~File() override { --m_state->openNow; }

        qint64 read(char *data, qint64 maxSize) override
        {
            const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_pos);
            if (m_state->failReadAt >= 0 && m_pos + count > m_state->failReadAt)
                return -1;
            std::memcpy(data, m_bytes.constData() + m_pos, size_t(count));
            m_pos += count;
            m_state->bytesRead += count;
            return count;
        }
        bool seek(qint64 offset) override
        {
            if (offset < 0)
                return false;
            m_pos = qMin(offset, qint64(m_bytes.size()));
            return true;
        }

    private:
        std::shared_ptr<State> m_state;
        QByteArray m_bytes;
        qint64 m_pos = 0;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};
