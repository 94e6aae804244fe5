#pragma once

#include "docscan/DocumentFolder.h"

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// Folders held in memory, read entry by entry in the order they were added, with the name rules
// of the platform to be imitated: by default those of POSIX ("/" separates, a leading "."
// hides); a hidden attribute and other separators stand in for another platform's. It counts what
// it is asked (entries read, file lookups) and can run a hook at each, so a test can cancel or
// hold a listing at a chosen point. Safe to use from several threads once set up.
class FakeDocumentFolder : public DocumentFolder
{
public:
    struct Entry
    {
        QString name;
        bool regular = true; // false: a folder
        qint64 size = 0;
        bool hiddenAttribute = false;
    };

    // Adds an entry to dir (the folder itself comes into being with its first entry).
    void add(const QString &dir, Entry entry)
    {
        QMutexLocker lock(&m_mutex);
        m_folders[dir].push_back(std::move(entry));
    }
    void addFile(const QString &dir, const QString &name, qint64 size = 0)
    {
        add(dir, Entry{name, true, size, false});
    }

    // The separators of file names (default "/"); whether a leading "." hides (default true).
    void setSeparators(const QString &separators) { m_separators = separators; }
    void setLeadingDotHides(bool hides) { m_leadingDotHides = hides; }

    // Runs before each entry is read, with the count of entries read so far in this listing.
    void onEntry(std::function<void(int read)> hook) { m_onEntry = std::move(hook); }
    // Runs at each lookup of a file's facts, with its path.
    void onFacts(std::function<void(const QString &path)> hook) { m_onFacts = std::move(hook); }

    int entriesRead() const { return m_entriesRead; }
    int factsLookups() const { return m_factsLookups; }

    std::optional<QStringList> listFiles(const QString &dir,
                                         const std::function<bool(const QString &name)> &wanted,
                                         const std::atomic<bool> *cancel = nullptr,
                                         QString *error = nullptr) const override
    {
        std::vector<Entry> entries;
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_folders.find(dir);
            if (it == m_folders.end()) {
                if (error)
                    *error = QStringLiteral("No such file or directory");
                return std::nullopt;
            }
            entries = it->second;
        }
        QStringList names;
        int read = 0;
        for (const Entry &entry : entries) {
            if (m_onEntry)
                m_onEntry(read);
            if (cancel && cancel->load())
                return std::nullopt;
            ++read;
            ++m_entriesRead;
            const bool hidden = entry.hiddenAttribute ||
                                (m_leadingDotHides && entry.name.startsWith(QLatin1Char('.')));
            if (!hidden && wanted(entry.name) && entry.regular)
                names.append(entry.name);
        }
        return names;
    }

    std::optional<DocumentFileFacts> facts(const QString &path) const override
    {
        ++m_factsLookups;
        if (m_onFacts)
            m_onFacts(path);
        QMutexLocker lock(&m_mutex);
        const qsizetype nameStart = fileNameStart(path);
        const QString dir = path.left(std::max<qsizetype>(nameStart - 1, 0));
        const QString name = path.mid(nameStart);
        const auto folder = m_folders.find(dir);
        if (folder != m_folders.end()) {
            for (const Entry &entry : folder->second) {
                if (entry.name == name)
                    return DocumentFileFacts{!entry.regular, entry.size, {}, {}, {}};
            }
        }
        if (m_folders.count(path))
            return DocumentFileFacts{true, 0, {}, {}, {}};
        return std::nullopt;
    }

    qsizetype fileNameStart(QStringView path) const override
    {
        qsizetype start = 0;
        for (const QChar separator : m_separators)
            start = std::max(start, path.lastIndexOf(separator) + 1);
        return start;
    }

private:
    mutable QMutex m_mutex;
    std::map<QString, std::vector<Entry>> m_folders;
    QString m_separators = QStringLiteral("/");
    bool m_leadingDotHides = true;
    std::function<void(int)> m_onEntry;
    std::function<void(const QString &)> m_onFacts;
    mutable std::atomic<int> m_entriesRead{0};
    mutable std::atomic<int> m_factsLookups{0};
};
