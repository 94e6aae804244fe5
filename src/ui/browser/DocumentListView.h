#pragma once

#include "ui/browser/ClickReportingView.h"

#include <QListView>
#include <QStackedWidget>
#include <QTreeView>

class QAbstractItemModel;
class QItemSelectionModel;

// The document list with its four view styles. Icons and list are one list
// view in different modes; details is a tree view with a header. Both views
// share one model and one selection model, so switching styles keeps the
// entries, the selection and the current entry.
class DocumentListView : public QStackedWidget
{
    Q_OBJECT
public:
    enum class ViewStyle { LargeIcons, SmallIcons, List, Details };

    explicit DocumentListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model);
    QItemSelectionModel *selectionModel() const;

    ViewStyle viewStyle() const { return FStyle; }
    void setViewStyle(ViewStyle style);

    QAbstractItemView *activeView() const;
    QListView *iconView() const { return FIconView; }
    QTreeView *detailsView() const { return FDetailsView; }
    QList<QAbstractItemView *> views() const;

    // Opens the name editor of `row`; the model renames the file on commit.
    void editName(int row);
    // A name editor is open (its keys are its own).
    bool isEditing() const;

signals:
    // Sent after the view has applied the press or click to its selection.
    void pressed(Qt::MouseButton button);
    void clicked();
    void entryDoubleClicked(const QModelIndex &index);
    void contextMenuRequested(const QPoint &globalPos);

private:
    void setUpView(QAbstractItemView *view);

    ClickReportingView<QListView> *FIconView;
    ClickReportingView<QTreeView> *FDetailsView;
    ViewStyle FStyle = ViewStyle::List;
};
