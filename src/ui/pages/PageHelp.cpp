#include "ui/pages/PageHelp.h"

#include "ui/WindowLook.h"
#include "ui/widgets/LinkLabel.h"

#include <QLabel>
#include <QVBoxLayout>

PageHelp::PageHelp(QWidget *parent)
    : WizardPage(Layout::Interior, parent)
{
    setObjectName(QStringLiteral("PageHelp"));
    setTitle(tr("Help & Information"));
    setSubtitle(tr("In order to supply you with the most up-to-date information, all "
                   "help and information is available on-line."));
    setVisibleButtons(bkBack | bkCancel);
    setEnableJumpToPage(false);
    imgQVLogo = Look::pictureLabel(QStringLiteral("imgQVLogo"), QStringLiteral("logo"),
                                   QSize(89, 57), header());
    setHeaderWidget(imgQVLogo);

    Panel6 = Look::whitePanel(body());
    Panel6->setObjectName(QStringLiteral("Panel6"));
    JvLinkLabel1 = new LinkLabel(Panel6);
    JvLinkLabel1->setObjectName(QStringLiteral("JvLinkLabel1"));
    JvLinkLabel1->setFont(Look::arial(13));
    JvLinkLabel1->setMargins(QMargins(10, 10, 10, 10));
    connect(JvLinkLabel1, &LinkLabel::linkClicked, this, &PageHelp::linkClicked);
    auto *panelLayout = new QVBoxLayout(Panel6);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(JvLinkLabel1);
    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Panel6);
}

// The label goes down with the page's children, after this part of the page is gone.
PageHelp::~PageHelp()
{
    disconnect(JvLinkLabel1, nullptr, this, nullptr);
}

void PageHelp::setHelpText(const QString &caption)
{
    JvLinkLabel1->setCaption(caption);
}

void PageHelp::repaintHelpText()
{
    // A focused widget that is hidden hands the focus on, which in the label means to its next
    // link. The keys stay on the link they acted on: the label gives the focus up for the
    // moment and takes it back on the same link.
    const bool focused = window()->focusWidget() == JvLinkLabel1;
    const int link = JvLinkLabel1->focusedLink();
    if (focused)
        JvLinkLabel1->clearFocus();
    JvLinkLabel1->hide();
    JvLinkLabel1->show();
    if (focused) {
        JvLinkLabel1->setFocus(Qt::OtherFocusReason);
        JvLinkLabel1->setFocusedLink(link);
    }
}
