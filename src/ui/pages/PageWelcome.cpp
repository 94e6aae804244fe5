/*
 * Builds the welcome page, which has a framed warning row of a picture and red centred text above
 * a read-only agreement memo. The agreement text comes in through setAgreementText.
 * showConnectionState switches between the normal buttons and the offline warning. Until
 * showConnectionState runs, the warning frame stays visible with an empty label.
 */
#include "ui/pages/PageWelcome.h"

#include "ui/WindowLook.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

PageWelcome::PageWelcome(QWidget *parent)
    : WizardPage(Layout::Welcome, parent)
{
    setObjectName(QStringLiteral("PageWelcome"));
    setTitle(tr("Welcome to the \"Kelvaro\" program"));
    setSubtitle(tr("This program will unlock the license for documents obtained from "
                   "Quorvane Foundation."));
    setBandPicture(Look::picture(QStringLiteral("welcome-band"), QSize(150, 150)));
    // These are the same buttons the connected state sets, so the page offers Next until it is
    // told the computer is offline.
    setVisibleButtons(bkNext | bkCancel | bkHelp);

    bvlWarning = new QFrame(body());
    bvlWarning->setObjectName(QStringLiteral("bvlWarning"));
    bvlWarning->setFrameShape(QFrame::Box);
    bvlWarning->setFrameShadow(QFrame::Sunken);
    imgWarning = Look::pictureLabel(QStringLiteral("imgWarning"), QStringLiteral("warning"),
                                    QSize(32, 32), bvlWarning);
    // The label gets its text only in the offline branch of showConnectionState.
    lblWarning = Look::plainLabel(QStringLiteral("lblWarning"), QString(), bvlWarning);
    lblWarning->setFont(Look::arial(13, true));
    lblWarning->setAlignment(Qt::AlignCenter);
    Look::setTextColour(lblWarning, Qt::red);
    auto *warningRow = new QHBoxLayout(bvlWarning);
    warningRow->setContentsMargins(8, 6, 8, 6);
    warningRow->addWidget(imgWarning);
    warningRow->addWidget(lblWarning, 1);

    memEULA = new QPlainTextEdit(body());
    memEULA->setObjectName(QStringLiteral("memEULA"));
    memEULA->setFrameShape(QFrame::NoFrame);
    // Read-only but enabled, so the whole agreement can be scrolled and read, by the keys too
    // once Tab has brought the focus here. A read-only memo leaves Enter alone, so Enter still
    // presses Next.
    memEULA->setReadOnly(true);
    memEULA->setFocusPolicy(Qt::StrongFocus);
    memEULA->setFont(Look::arial(11, true));

    auto *column = new QVBoxLayout(body());
    column->setContentsMargins(16, 4, 16, 8);
    column->addWidget(bvlWarning);
    // Stretch factor 1 gives the agreement all the spare height, while the warning row keeps its
    // natural size.
    column->addWidget(memEULA, 1);
}

void PageWelcome::setAgreementText(const QString &text)
{
    memEULA->setPlainText(text);
}

void PageWelcome::showConnectionState(bool connected)
{
    // When online, the whole warning row is hidden so the agreement takes its space, and Next and
    // Cancel come back.
    if (connected) {
        lblWarning->hide();
        imgWarning->hide();
        bvlWarning->hide();
        setVisibleButtons(bkNext | bkCancel | bkHelp);
    } else {
        lblWarning->setText(tr("Your computer is not connected to the internet at the moment.\n"
                               "The program requires an internet connection to continue."));
        lblWarning->show();
        imgWarning->show();
        bvlWarning->show();
        // When offline, Next and Cancel are withdrawn, so Finish is the only way to leave apart
        // from Help.
        setVisibleButtons(bkFinish | bkHelp);
    }
}
