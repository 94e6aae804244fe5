#include "ui/ListWidgetCheckList.h"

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
