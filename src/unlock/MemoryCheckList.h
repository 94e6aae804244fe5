/*
 * Keeps each entry's text and check state in a list, plus a current index, with no window behind
 * it. Setting a check or the current index only stores it and reports nothing.
 */
#pragma once

#include "unlock/CheckList.h"

#include <QList>

// A check list held in memory, for a batch without a window.
class MemoryCheckList : public CheckList
{
public:
    int count() const override { return int(FEntries.size()); }
    QString text(int index) const override { return FEntries.at(index).text; }
    bool isChecked(int index) const override { return FEntries.at(index).checked; }
    void setChecked(int index, bool checked) override { FEntries[index].checked = checked; }
    void clear() override
    {
        FEntries.clear();
        // Clearing also drops the selection, so currentIndex is -1 afterwards, as on a fresh list.
        FCurrent = -1;
    }
    // Adding leaves the current index where it was.
    void add(const QString &text) override { FEntries.append(Entry{text, false}); }
    int currentIndex() const override { return FCurrent; }
    // Stored as given, with no check against count.
    void setCurrentIndex(int index) override { FCurrent = index; }

private:
    struct Entry
    {
        QString text;
        bool checked = false;
    };
    QList<Entry> FEntries;
    int FCurrent = -1;
};
