#pragma once

#include "unlock/CheckList.h"

#include <QList>

// A check list in memory.
class FakeCheckList : public CheckList
{
public:
    struct Entry
    {
        QString text;
        bool checked = false;
    };

    int count() const override { return int(entries.size()); }
    QString text(int index) const override { return entries.at(index).text; }
    bool isChecked(int index) const override { return entries.at(index).checked; }
    void setChecked(int index, bool checked) override { entries[index].checked = checked; }
    void clear() override
    {
        entries.clear();
        current = -1;
    }
    void add(const QString &text) override { entries.append(Entry{text, false}); }
    int currentIndex() const override { return current; }
    void setCurrentIndex(int index) override { current = index; }

    QStringList texts() const
    {
        QStringList result;
        for (const Entry &e : entries)
            result.append(e.text);
        return result;
    }
    QStringList checkedTexts() const
    {
        QStringList result;
        for (const Entry &e : entries) {
            if (e.checked)
                result.append(e.text);
        }
        return result;
    }
    // Replaces the content, all checked or all unchecked.
    void setTexts(const QStringList &texts, bool checked)
    {
        clear();
        for (const QString &t : texts)
            entries.append(Entry{t, checked});
    }

    QList<Entry> entries;
    int current = -1;
};
