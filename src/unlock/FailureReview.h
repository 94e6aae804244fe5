#pragma once

#include <QString>

class DesktopServices;
class ReviewView;
class UnlockBatch;

// The error page's handling of the last batch's failures: the message of the
// selected document, the copy to the clipboard and the support mail.
class FailureReview
{
public:
    // `batch` holds the failed documents' codes and GUIDs; it and the other two
    // must outlive this object.
    FailureReview(ReviewView &view, DesktopServices &desktop, const UnlockBatch &batch);

    void chlFailedFilesClick();
    void chbShowErrorMsgClick();
    void chlFailedFilesKeyDown();
    void Label5Click();
    void Copymessagetoclipboard1Click();
    void Sendmailtosupport1Click();
    // True once the link was handed to the desktop; a desktop that could not open it is
    // reported through the view.
    bool SendSupportMail(const QString &address, const QString &subject, const QString &body);

    // The support mail's body for the message last shown.
    const QString &ErrorMessage() const { return FErrorMessage; }

private:
    ReviewView &FView;
    DesktopServices &FDesktop;
    const UnlockBatch &FBatch;
    QString FErrorMessage;
};

// The error page's fixed texts, in the interface's language.
QString ErrorPanelCaption(); // JvCaptionPanel1, Label5 at start
QString ErrorMessageHint();
QString ShowErrorMessagesCaption();
QString CopyMessageMenuCaption();
QString SendMailMenuCaption();
QString CancelMenuCaption();
// The support mail goes to the publisher's support in these words, whatever the interface's
// language.
inline const QString SupportMailSubject = QStringLiteral("Support issue: Kelvaro");
constexpr int ErrorMessageHintMsec = 5000;

// The message for a support mail no mail program took: the support address and the mail
// link, to copy.
QString MailNotOpenedMessage(const QString &supportAddress, const QString &mailLink);
