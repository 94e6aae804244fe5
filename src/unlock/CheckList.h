#pragma once

#include <QString>

// A list of texts, each with a check box, one of which may be selected: what the
// batch and the failure review need of chlSelectedFiles and chlFailedFiles.
// Changing a check box from here is not a user's click: an implementation must
// not report it back as one.
class CheckList
{
public:
    virtual ~CheckList() = default;
    virtual int count() const = 0;
    virtual QString text(int index) const = 0;
    virtual bool isChecked(int index) const = 0;
    virtual void setChecked(int index, bool checked) = 0;
    virtual void clear() = 0;
    virtual void add(const QString &text) = 0; // appended, unchecked
    virtual int currentIndex() const = 0;      // -1 when nothing is selected
    virtual void setCurrentIndex(int index) = 0;
};

// Whether at least one entry is checked.
inline bool AnyChecked(const CheckList &list)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.isChecked(i))
            return true;
    return false;
}
