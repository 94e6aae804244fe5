/*
 * Drives the error page of the failure review. A click on the failed list looks up the selected
 * row in the batch's two parallel lists, result codes as text and document GUIDs. It shows the
 * translated line and keeps the support mail body in FErrorMessage. The send-mail item later reads
 * that field, so it mails the body of the last entry that could be looked up. The check box shows
 * or hides the panel, refreshing it first; the key handler goes through the check box, so keys
 * refresh the message only while the box is on.
 */
#include "unlock/FailureReview.h"

#include "platform/DesktopServices.h"
#include "unlock/CheckList.h"
#include "unlock/FailureMessage.h"
#include "unlock/ReviewView.h"
#include "unlock/UnlockBatch.h"

#include <QCoreApplication>

FailureReview::FailureReview(ReviewView &view, DesktopServices &desktop, const UnlockBatch &batch)
    : FView(view)
    , FDesktop(desktop)
    , FBatch(batch)
{}

void FailureReview::chlFailedFilesClick()
{
    const int k = FView.failedFiles().currentIndex();
    const QStringList &codes = FBatch.FileErrorMessages();
    const QStringList &guids = FBatch.FileErrorGUIDs();
    bool ok = false;
    // ok stays false when k is out of range or the stored code is not a number, such as "abc" or
    // empty text; FErrorMessage then keeps its earlier body.
    const qint32 code = (k >= 0 && k < codes.size()) ? codes.at(k).toInt(&ok) : 0;
    // Nothing selected, or an entry the batch has no record of: nothing to look up.
    if (!ok || k >= guids.size()) {
        FView.setMessageLineVisible(false);
    } else {
        const QString &guid = guids.at(k);
        FView.setMessageLineVisible(true);
        FView.setMessageLine(BuildErrorLine(code, guid));
        FErrorMessage = BuildErrorMailBody(code, guid);
    }
    // The hint shows on every click, even when the line was hidden.
    FView.showBalloonHint(ErrorMessageHint(), ErrorMessageHintMsec);
}

void FailureReview::chbShowErrorMsgClick()
{
    if (FView.isShowErrorMsgChecked()) {
        // Refreshed before the panel appears, so it does not open on a line left from an earlier
        // selection.
        chlFailedFilesClick();
        FView.setErrorPanelVisible(true);
    } else {
        FView.setErrorPanelVisible(false);
    }
}

void FailureReview::chlFailedFilesKeyDown()
{
    // With the check box off this only hides the panel again, so moving through the list by keys
    // refreshes nothing.
    chbShowErrorMsgClick();
}

void FailureReview::Label5Click()
{
    FView.popupMessageMenu();
}

void FailureReview::Copymessagetoclipboard1Click()
{
    const QString line = FView.messageLine();
    // Copies the shown line, not the mail body; an empty line leaves the clipboard as it was.
    if (!line.isEmpty())
        FDesktop.setClipboardText(line);
}

void FailureReview::Sendmailtosupport1Click()
{
    // Uses FErrorMessage as it stands; before any successful lookup it is empty.
    SendSupportMail(FView.supportEmailAddress(), SupportMailSubject, FErrorMessage);
}

bool FailureReview::SendSupportMail(const QString &address, const QString &subject,
                                    const QString &body)
{
    const QString link = BuildSupportMailLink(address, subject, body);
    // The only false result; a link that parses but that no program opens still returns true.
    if (!IsMailLink(link))
        return false;
    // The link goes over as written, owned by the main window. The hand-over is the result. When
    // no mail program took the link, the user is told where to write instead.
    if (!FDesktop.openLink(link, FView.ownerWindow()))
        FView.showMessage(MailNotOpenedMessage(address, link));
    return true;
}

QString MailNotOpenedMessage(const QString &supportAddress, const QString &mailLink)
{
    // With no support address set, the message says so where the address would be.
    return QCoreApplication::translate("FailureReview",
                                       "The support mail could not be opened: no mail program "
                                       "could be started.\n\nWrite to the support address:\n"
                                       "%1\n\nThe mail link was:\n%2")
        .arg(supportAddress.isEmpty()
                 ? QCoreApplication::translate("FailureReview", "(none is set)")
                 : supportAddress,
             mailLink);
}

QString ErrorPanelCaption()
{
    return QCoreApplication::translate("FailureReview", "Error message");
}

QString ErrorMessageHint()
{
    return QCoreApplication::translate("FailureReview", "Click on the error message for options");
}

QString ShowErrorMessagesCaption()
{
    return QCoreApplication::translate("FailureReview", "Show error messages");
}

// "&" marks the menu item's keyboard accelerator letter.
QString CopyMessageMenuCaption()
{
    return QCoreApplication::translate("FailureReview", "&Copy error message to clipboard");
}

QString SendMailMenuCaption()
{
    return QCoreApplication::translate("FailureReview", "&Send mail to support at Quorvane ");
}

QString CancelMenuCaption()
{
    return QCoreApplication::translate("FailureReview", "Cancel menu");
}
