#pragma once

#include "unlock/MemoryCheckList.h"

#include <QStringList>

// A check list in memory, with a look at its texts.
class FakeCheckList : public MemoryCheckList
{
public:
    QStringList texts() const
    {
        QStringList result;
        for (int i = 0; i < count(); ++i)
            result.append(text(i));
        return result;
    }
    QStringList checkedTexts() const
    {
        QStringList result;
        for (int i = 0; i < count(); ++i) {
            if (isChecked(i))
                result.append(text(i));
        }
        return result;
    }
    // Replaces the content, all checked or all unchecked.
    void setTexts(const QStringList &texts, bool checked)
    {
        clear();
        for (const QString &t : texts) {
            add(t);
            setChecked(count() - 1, checked);
        }
    }
};
