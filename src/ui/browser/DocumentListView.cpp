/*
 * Builds the document list as a stack of two views over one model: a list view that serves the
 * large-icon, small-icon and list styles, and a tree view for details. Both views get the same
 * setup and report their presses, clicks, double clicks and context-menu requests through this
 * widget's own signals. setModel gives both views the model and then makes the details view use
 * the icon view's selection model, so selectionModel() always answers for both. setViewStyle
 * reconfigures the icon view for its style, brings the active view to the front and carries the
 * keyboard focus over to it.
 */
#include "ui/browser/DocumentListView.h"

#include <QHeaderView>

namespace {

// The selection stays visible while another control has the focus.
void keepSelectionVisible(QWidget *w)
{
    QPalette p = w->palette();
    // Copies the active highlight colours into the inactive group, so the unfocused list draws its
    // selection exactly as the focused one does.
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        p.setColor(QPalette::Inactive, role, p.color(QPalette::Active, role));
    w->setPalette(p);
}

} // namespace

DocumentListView::DocumentListView(QWidget *parent)
    : QStackedWidget(parent)
{
    FIconView = new ClickReportingView<QListView>(this);
    FDetailsView = new ClickReportingView<QTreeView>(this);
    auto *iconView = FIconView;
    auto *detailsView = FDetailsView;
    for (auto *v : {static_cast<QWidget *>(iconView), static_cast<QWidget *>(detailsView)})
        v->setFocusPolicy(Qt::StrongFocus);
    // A right press on the background clears the selection, as a file
    // manager does, so the menu that follows is the view menu.
    const auto afterPress = [this](QAbstractItemView *view, QMouseEvent *event) {
        // The press position is in viewport coordinates. Clearing happens before pressed is
        // emitted, so a handler sees the empty selection.
        if (event->button() == Qt::RightButton &&
            !view->indexAt(event->position().toPoint()).isValid())
            view->selectionModel()->clearSelection();
        emit pressed(event->button());
    };
    iconView->afterPress = [=](QMouseEvent *e) { afterPress(iconView, e); };
    detailsView->afterPress = [=](QMouseEvent *e) { afterPress(detailsView, e); };
    // One lambda is assigned to both views, so a click in either view emits the same clicked
    // signal.
    iconView->afterClick = detailsView->afterClick = [this] { emit clicked(); };
    FIconView->setObjectName(QStringLiteral("ShellListView1Icons"));
    FDetailsView->setObjectName(QStringLiteral("ShellListView1Details"));

    setUpView(FIconView);
    setUpView(FDetailsView);
    FIconView->setMovement(QListView::Static);
    FIconView->setResizeMode(QListView::Adjust);
    FIconView->setSelectionRectVisible(true);
    FIconView->setTextElideMode(Qt::ElideMiddle);
    FDetailsView->setRootIsDecorated(false);
    FDetailsView->setItemsExpandable(false);
    FDetailsView->setUniformRowHeights(true);
    FDetailsView->setAllColumnsShowFocus(true);
    FDetailsView->header()->setStretchLastSection(false);
    FDetailsView->header()->setSectionsMovable(false);

    addWidget(FIconView);
    addWidget(FDetailsView);
    // FStyle already defaults to List; the call is still needed to put the icon view into list
    // mode and make it the current widget and focus proxy.
    setViewStyle(ViewStyle::List);
}

void DocumentListView::setUpView(QAbstractItemView *view)
{
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setEditTriggers(QAbstractItemView::EditKeyPressed);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    keepSelectionVisible(view);
    connect(view, &QAbstractItemView::doubleClicked, this, &DocumentListView::entryDoubleClicked);
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &pos) {
        emit contextMenuRequested(view->viewport()->mapToGlobal(pos));
    });
}

void DocumentListView::setModel(QAbstractItemModel *model)
{
    FIconView->setModel(model);
    FDetailsView->setModel(model);
    // Must follow both setModel calls: setModel gives each view a fresh selection model, which
    // would split the selection again.
    FDetailsView->setSelectionModel(FIconView->selectionModel());
    // Columns follow the model's order: Name stretches, while Size, Type and Date modified get
    // fixed starting widths in pixels.
    FDetailsView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    FDetailsView->header()->resizeSection(1, 80);
    FDetailsView->header()->resizeSection(2, 120);
    FDetailsView->header()->resizeSection(3, 130);
}

QItemSelectionModel *DocumentListView::selectionModel() const
{
    return FIconView->selectionModel();
}

QAbstractItemView *DocumentListView::activeView() const
{
    return FStyle == ViewStyle::Details ? static_cast<QAbstractItemView *>(FDetailsView)
                                        : static_cast<QAbstractItemView *>(FIconView);
}

QList<QAbstractItemView *> DocumentListView::views() const
{
    return {FIconView, FDetailsView};
}

void DocumentListView::setViewStyle(ViewStyle style)
{
    // Read before FStyle changes, so it reflects the view being left; the focus then moves to the
    // new view.
    const bool hadFocus = activeView()->hasFocus();
    FStyle = style;
    switch (style) {
    case ViewStyle::LargeIcons:
        FIconView->setViewMode(QListView::IconMode);
        FIconView->setFlow(QListView::LeftToRight);
        FIconView->setWrapping(true);
        FIconView->setWordWrap(true);
        FIconView->setIconSize(QSize(32, 32));
        FIconView->setGridSize(QSize(96, 68));
        break;
    case ViewStyle::SmallIcons:
    case ViewStyle::List:
        FIconView->setViewMode(QListView::ListMode);
        // Small icons fill rows, the list fills columns.
        FIconView->setFlow(style == ViewStyle::SmallIcons ? QListView::LeftToRight
                                                          : QListView::TopToBottom);
        FIconView->setWrapping(true);
        FIconView->setWordWrap(false);
        FIconView->setIconSize(QSize(16, 16));
        // An empty size turns the grid off, so list-mode items take their own size instead of the
        // 96×68 cells used by large icons.
        FIconView->setGridSize(QSize());
        break;
    case ViewStyle::Details:
        // The icon view keeps whatever mode it last had; it is hidden while details is shown.
        FDetailsView->setIconSize(QSize(16, 16));
        break;
    }
    // setViewMode resets the movement; the order stays the listing's.
    FIconView->setMovement(QListView::Static);
    setCurrentWidget(activeView());
    // Focusing the stacked widget, for example by Tab, then lands in the view that is showing.
    setFocusProxy(activeView());
    if (hadFocus)
        activeView()->setFocus();
    // Before setModel the icon view has no selection model, so the constructor's call skips the
    // scroll.
    if (selectionModel())
        activeView()->scrollTo(selectionModel()->currentIndex());
}

bool DocumentListView::isEditing() const
{
    return FIconView->isEditing() || FDetailsView->isEditing();
}

void DocumentListView::editName(int row)
{
    QAbstractItemView *view = activeView();
    if (!view->model() || row < 0 || row >= view->model()->rowCount())
        return;
    const QModelIndex index = view->model()->index(row, 0);
    // Moves the current entry only, leaving the rest of the selection alone.
    view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    // The editor opens only where the model's flags allow editing, which is the name column.
    view->edit(index);
}
