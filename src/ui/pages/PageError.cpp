#include "ui/pages/PageError.h"

#include "ui/WindowLook.h"
#include "ui/widgets/CaptionPanel.h"
#include "ui/widgets/MenuLabel.h"
#include "unlock/FailureReview.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QListWidget *newList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QStringLiteral("chlFailedFiles"));
    list->setAccessibleName(PageError::tr("Documents not unlocked"));
    return list;
}

} // namespace

PageError::PageError(QWidget *parent)
    : WizardPage(Layout::Interior, parent)
    , chlFailedFiles(newList(body()))
    , FCheckList(*chlFailedFiles)
{
    setObjectName(QStringLiteral("PageError"));
    setTitle(tr("The unlock process was not successful"));
    setSubtitle(tr("Errors occurred while attempting to unlock the selected "
                   "documents.  Please press the \"Back\" key if you want to retry "
                   "unlocking these documents or press \"Cancel\" to quit."));
    setVisibleButtons(bkStart | bkBack | bkCancel | bkHelp);

    JvCaptionPanel1 = new CaptionPanel(body());
    JvCaptionPanel1->setObjectName(QStringLiteral("JvCaptionPanel1"));
    JvCaptionPanel1->setCaption(ErrorPanelCaption());
    // Tab reaches the line; the Menu key or Shift+F10 opens its menu there, the mouse's
    // context menu at the pointer.
    Label5 = new MenuLabel(ErrorPanelCaption(), JvCaptionPanel1->body());
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setToolTip(ErrorMessageHint());
    Label5->setWordWrap(true);
    Label5->setCursor(Qt::PointingHandCursor);
    Label5->installEventFilter(this);
    connect(Label5, &MenuLabel::menuRequested, this, &PageError::popupMessageMenu);
    auto *panelColumn = new QVBoxLayout(JvCaptionPanel1->body());
    panelColumn->addWidget(Label5);
    JvCaptionPanel1->setFixedHeight(64);
    JvCaptionPanel1->hide();

    chbShowErrorMsg = new QCheckBox(ShowErrorMessagesCaption(), body());
    chbShowErrorMsg->setObjectName(QStringLiteral("chbShowErrorMsg"));
    chbShowErrorMsg->setChecked(true);
    chbShowErrorMsg->hide();

    // The hint pointing at the message menu: a small frameless pop-up that goes by itself.
    BalloonHint1 = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
    BalloonHint1->setObjectName(QStringLiteral("BalloonHint1"));
    BalloonHint1->setTextFormat(Qt::PlainText);
    BalloonHint1->setForegroundRole(QPalette::ToolTipText);
    BalloonHint1->setBackgroundRole(QPalette::ToolTipBase);
    BalloonHint1->setAutoFillBackground(true);
    BalloonHint1->setFrameShape(QFrame::Box);
    BalloonHint1->setMargin(6);
    BalloonHint1->hide();
    FBalloonHintTimer = new QTimer(this);
    FBalloonHintTimer->setObjectName(QStringLiteral("BalloonHint1Timer"));
    FBalloonHintTimer->setSingleShot(true);
    connect(FBalloonHintTimer, &QTimer::timeout, BalloonHint1, &QWidget::hide);

    createMessageMenu();

    // Only the user's clicks and keys report: the lists are filled with their signals blocked.
    connect(chlFailedFiles, &QListWidget::itemChanged, this, &PageError::failedCheckClicked);
    connect(chlFailedFiles, &QListWidget::itemSelectionChanged, this,
            &PageError::failedSelectionChanged);
    chlFailedFiles->installEventFilter(this);
    connect(chbShowErrorMsg, &QCheckBox::clicked, this, &PageError::showErrorMsgClicked);

    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(8, 8, 8, 8);
    column->addWidget(chlFailedFiles, 1);
    column->addWidget(JvCaptionPanel1);
    column->addWidget(chbShowErrorMsg);
    setPageEnabled(false);
}

// The controls go down with the page's children, after this part of the page is gone: none may
// reach it through a signal or the event filter then.
PageError::~PageError()
{
    chlFailedFiles->removeEventFilter(this);
    Label5->removeEventFilter(this);
    for (QObject *sender :
         std::initializer_list<QObject *>{chlFailedFiles, chbShowErrorMsg, Label5})
        disconnect(sender, nullptr, this, nullptr);
    for (QAction *action : PopupMenu2->actions())
        disconnect(action, nullptr, this, nullptr);
}

void PageError::createMessageMenu()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QAction *Copymessagetoclipboard1 = PopupMenu2->addAction(CopyMessageMenuCaption());
    Copymessagetoclipboard1->setObjectName(QStringLiteral("Copymessagetoclipboard1"));
    connect(Copymessagetoclipboard1, &QAction::triggered, this, &PageError::copyChosen);
    QAction *Sendmailtosupport1 = PopupMenu2->addAction(SendMailMenuCaption());
    Sendmailtosupport1->setObjectName(QStringLiteral("Sendmailtosupport1"));
    connect(Sendmailtosupport1, &QAction::triggered, this, &PageError::mailChosen);
    PopupMenu2->addSeparator();
    // Choosing it only closes the menu.
    PopupMenu2->addAction(CancelMenuCaption())->setObjectName(QStringLiteral("Cancelmenu1"));
}

void PageError::showArrivalButtons()
{
    WizardButtons buttons = bkStart | bkCancel | bkHelp;
    if (AnyChecked(FCheckList))
        buttons |= bkBack;
    setVisibleButtons(buttons);
}

void PageError::showCheckButtons(bool withBack)
{
    setVisibleButtons(withBack ? bkBack | bkCancel | bkHelp : bkCancel | bkHelp);
}

QString PageError::messageLine() const
{
    return Label5->text();
}

void PageError::setMessageLine(const QString &text)
{
    Label5->setText(text);
}

void PageError::setMessageLineVisible(bool visible)
{
    Label5->setVisible(visible);
}

void PageError::setErrorPanelVisible(bool visible)
{
    JvCaptionPanel1->setVisible(visible);
}

bool PageError::isShowErrorMsgChecked() const
{
    return chbShowErrorMsg->isChecked();
}

void PageError::showBalloonHint(const QString &text, int hideAfterMsec, const QPoint &anchor)
{
    BalloonHint1->setText(text);
    // Its own text's size: a window's adjustSize() would hold it to part of a small screen and
    // cut a longer (translated) hint.
    BalloonHint1->resize(BalloonHint1->sizeHint());
    BalloonHint1->move(anchor - QPoint(BalloonHint1->width() / 2, 0));
    BalloonHint1->show();
    BalloonHint1->raise();
    FBalloonHintTimer->start(hideAfterMsec);
}

void PageError::popupMessageMenu(const QPoint &globalPos)
{
    // A window system that sends its own request for the Menu key asks a second time.
    if (!PopupMenu2->isVisible())
        PopupMenu2->popup(globalPos);
}

bool PageError::eventFilter(QObject *watched, QEvent *event)
{
    // The review sees every key before the list acts on it.
    if (watched == chlFailedFiles && event->type() == QEvent::KeyPress) {
        emit failedKeyDown();
        return false;
    }
    if (watched == Label5) {
        // Only mouse events are QMouseEvents: look at the button after the type.
        if (event->type() != QEvent::MouseButtonDblClick &&
            event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const bool left = mouse->button() == Qt::LeftButton;
        if (left && (event->type() == QEvent::MouseButtonDblClick ||
                     Label5->rect().contains(mouse->position().toPoint()))) {
            emit messageClicked();
            return true;
        }
        return false;
    }
    return WizardPage::eventFilter(watched, event);
}
