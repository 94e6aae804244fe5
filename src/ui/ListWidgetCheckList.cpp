/*
 * Presents a QListWidget through the CheckList interface. Each entry keeps its raw text under
 * Qt::UserRole and shows ReadableFileName of it. Every change made from here runs under a
 * QSignalBlocker, so the list emits no signals for it.
 */
#include "ui/ListWidgetCheckList.h"

#include "docscan/DocumentFolder.h"

#include <QListWidget>
#include <QSignalBlocker>

ListWidgetCheckList::ListWidgetCheckList(QListWidget &list)
    : FList(list)
{}

int ListWidgetCheckList::count() const
{
    return FList.count();
}

QString ListWidgetCheckList::text(int index) const
{
    const QListWidgetItem *item = FList.item(index);
    // Returns the stored raw text, not the shown label; an index out of range gives an empty
    // string.
    return item ? item->data(Qt::UserRole).toString() : QString();
}

bool ListWidgetCheckList::isChecked(int index) const
{
    const QListWidgetItem *item = FList.item(index);
    // An index out of range reads as unchecked.
    return item && item->checkState() == Qt::Checked;
}

void ListWidgetCheckList::setChecked(int index, bool checked)
{
    QListWidgetItem *item = FList.item(index);
    // An index out of range is ignored.
    if (!item)
        return;
    const QSignalBlocker quiet(&FList);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ListWidgetCheckList::clear()
{
    const QSignalBlocker quiet(&FList);
    FList.clear();
}

void ListWidgetCheckList::add(const QString &text)
{
    const QSignalBlocker quiet(&FList);
    // Shown readable; the text itself (a file's own name, say) stays with the entry.
    auto *item = new QListWidgetItem(ReadableFileName(text));
    item->setData(Qt::UserRole, text);
    // The entry becomes checkable and starts unchecked.
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    FList.addItem(item);
}

int ListWidgetCheckList::currentIndex() const
{
    const QList<QListWidgetItem *> selected = FList.selectedItems();
    // Returns the row of the first selected item, or -1 when nothing is selected.
    return selected.isEmpty() ? -1 : FList.row(selected.first());
}

void ListWidgetCheckList::setCurrentIndex(int index)
{
    const QSignalBlocker quiet(&FList);
    // An index in range selects that row alone; any other value, for example -1 or count(), clears
    // both the selection and the current row.
    if (index >= 0 && index < FList.count()) {
        FList.setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    } else {
        FList.clearSelection();
        FList.setCurrentRow(-1);
    }
}
