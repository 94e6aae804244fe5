#include "ui/ListWidgetCheckList.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// Changes made by the unlock run are not user clicks: the list stays quiet for them and
// reports the user's own.
TEST(ListWidgetCheckList, ChangesFromCodeAreNotReportedAsClicks)
{
    QListWidget widget;
    ListWidgetCheckList list(widget);
    QSignalSpy changed(&widget, &QListWidget::itemChanged);
    QSignalSpy selection(&widget, &QListWidget::itemSelectionChanged);

    list.add("/docs/a.pdf");
    list.add("/docs/b.pdf");
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.text(1), "/docs/b.pdf");
    EXPECT_FALSE(list.isChecked(0)); // appended unchecked
    EXPECT_TRUE(widget.item(0)->flags() & Qt::ItemIsUserCheckable);
    list.setChecked(0, true);
    list.setChecked(1, true);
    list.setChecked(1, false);
    list.setCurrentIndex(1);
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(widget.item(1)->isSelected());
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(selection.count(), 0);

    // The user's check does report.
    list.add("/docs/c.pdf");
    widget.item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(list.isChecked(0));
}

// A file whose name is not UTF-8 (the byte 0xC5 of a Latin-1 "Årsrapport") shows with the byte
// escaped, never as its UTF-8 twin, and the list gives back the name as it came, so a run again
// opens the same file.
TEST(ListWidgetCheckList, ShowsANameReadableAndKeepsItsOwnBytes)
{
    QListWidget widget;
    ListWidgetCheckList list(widget);
    const QString latin1 = u"/docs/"_qs + QChar(0xDCC5) + u"rsrapport.pdf"_qs;
    list.add(latin1);
    list.add(u"/docs/\u00C5rsrapport.pdf"_qs);
    EXPECT_EQ(widget.item(0)->text(), u"/docs/\\xc5rsrapport.pdf"_qs);
    EXPECT_EQ(widget.item(1)->text(), u"/docs/\u00C5rsrapport.pdf"_qs);
    EXPECT_EQ(list.text(0), latin1);
    EXPECT_EQ(list.text(1), u"/docs/\u00C5rsrapport.pdf"_qs);
}

TEST(ListWidgetCheckList, NothingSelectedIsMinusOneAndOutOfRangeIsHarmless)
{
    QListWidget widget;
    ListWidgetCheckList list(widget);
    list.add("/docs/a.pdf");
    list.add("/docs/b.pdf");
    list.setCurrentIndex(0);
    // The user takes the selection away; the current row alone is not a selection.
    widget.clearSelection();
    EXPECT_EQ(list.currentIndex(), -1);
    list.setCurrentIndex(1);
    list.setCurrentIndex(7);
    EXPECT_EQ(list.currentIndex(), -1);
    EXPECT_EQ(list.text(7), QString());
    EXPECT_FALSE(list.isChecked(-1));
    list.setChecked(7, true); // nothing there, nothing happens
    EXPECT_EQ(list.count(), 2);
}

namespace {

struct EntryAsRead
{
    QString name;
    bool checkable;
    bool checked;
    bool operator==(const EntryAsRead &) const = default;
};

// The list's entries as a screen reader reads them.
QList<EntryAsRead> entriesAsRead(QListWidget &widget)
{
    QList<EntryAsRead> entries;
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&widget);
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface *entry = list->child(i);
        if (entry && entry->role() == QAccessible::ListItem) {
            entries.append({entry->text(QAccessible::Name), bool(entry->state().checkable),
                            bool(entry->state().checked)});
        }
    }
    return entries;
}

} // namespace

// A screen reader reads every entry with its check box; Space on the focused entry toggles it
// the way a click on its box does, through itemChanged, the signal the window's check-click
// handlers take.
TEST(ListWidgetCheckList, EntriesReadWithTheirCheckAndSpaceTogglesTheFocusedOne)
{
    QListWidget widget;
    ListWidgetCheckList list(widget);
    for (const char *path : {"/docs/a.pdf", "/docs/b.pdf", "/docs/c.pdf"})
        list.add(QString::fromLatin1(path));
    list.setChecked(0, true);
    list.setChecked(2, true);
    widget.show();
    QApplication::setActiveWindow(&widget);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    widget.setFocus();

    EXPECT_EQ(QAccessible::queryAccessibleInterface(&widget)->role(), QAccessible::List);
    EXPECT_EQ(entriesAsRead(widget), (QList<EntryAsRead>{{"/docs/a.pdf", true, true},
                                                         {"/docs/b.pdf", true, false},
                                                         {"/docs/c.pdf", true, true}}));

    QSignalSpy changed(&widget, &QListWidget::itemChanged);
    list.setCurrentIndex(1);
    ASSERT_EQ(widget.currentRow(), 1);

    QTest::keyClick(&widget, Qt::Key_Space);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QListWidgetItem *>(), widget.item(1));
    EXPECT_TRUE(list.isChecked(1));
    EXPECT_TRUE(entriesAsRead(widget).at(1).checked);

    QTest::keyClick(&widget, Qt::Key_Space);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(list.isChecked(1));
    EXPECT_FALSE(entriesAsRead(widget).at(1).checked);
    // The others kept their checks.
    EXPECT_TRUE(list.isChecked(0));
    EXPECT_TRUE(list.isChecked(2));
}
