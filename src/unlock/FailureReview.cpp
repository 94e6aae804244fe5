#include "unlock/FailureReview.h"

#include "app/DesktopServices.h"
#include "unlock/CheckList.h"
#include "unlock/FailureMessage.h"
#include "unlock/ReviewView.h"
#include "unlock/UnlockBatch.h"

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
    FView.showBalloonHint(ErrorMessageHint, ErrorMessageHintMsec);
}

void FailureReview::chbShowErrorMsgClick()
{
    if (FView.isShowErrorMsgChecked()) {
        chlFailedFilesClick();
        FView.setErrorPanelVisible(true);
    } else {
        FView.setErrorPanelVisible(false);
    }
}

void FailureReview::chlFailedFilesKeyDown()
{
    chbShowErrorMsgClick();
}

void FailureReview::Label5Click()
{
    FView.popupMessageMenu();
}

void FailureReview::Copymessagetoclipboard1Click()
{
    const QString line = FView.messageLine();
    if (!line.isEmpty())
        FDesktop.setClipboardText(line);
}

void FailureReview::Sendmailtosupport1Click()
{
    SendSupportMail(FView.supportEmailAddress(), SupportMailSubject, FErrorMessage);
}

bool FailureReview::SendSupportMail(const QString &address, const QString &subject,
                                    const QString &body)
{
    const QUrl url = SupportMailUrl(BuildSupportMailLink(address, subject, body));
    if (!url.isValid())
        return false;
    // Whether a mail program took it is not our business: the hand-over is the result.
    FDesktop.openUrl(url);
    return true;
}
