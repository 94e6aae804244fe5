#pragma once

#include "unlock/CheckList.h"

class QListWidget;

// A QListWidget as the unlock run sees a check list. Whatever is changed from here is not a
// user's action: the list's own signals stay quiet meanwhile, so the window's click handlers run
// only for clicks and keys.
class ListWidgetCheckList : public CheckList
{
public:
    explicit ListWidgetCheckList(QListWidget &list);

    int count() const override;
    QString text(int index) const override;
    bool isChecked(int index) const override;
    void setChecked(int index, bool checked) override;
    void clear() override;
    void add(const QString &text) override;
    // The selected entry (the list selects one at a time); -1 when none is.
    int currentIndex() const override;
    void setCurrentIndex(int index) override;

private:
    QListWidget &FList;
};
