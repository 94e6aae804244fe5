#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QFrame;
class QPlainTextEdit;
class TVersionInfo;

// Fills a TVersionInfo; by default from the running program's own record.
using VersionInfoReader = std::function<void(TVersionInfo &)>;

// The about box: product name, version, release date and rights texts of the
// program, read from its version record. A frameless pop-up with a thin border,
// shown modally over the main window; any click on it or any key that types a
// character closes it, and it is destroyed once closed.
class TfrmAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAboutBox(QWidget *parent = nullptr, VersionInfoReader reader = {});
    ~TfrmAboutBox() override;

    QLabel *lblProgramName = nullptr;
    QLabel *lblProgramVersion = nullptr;
    QLabel *lblReleaseDate = nullptr;
    QLabel *lblCopyrightCompany = nullptr;
    QLabel *lblDeveloperName = nullptr;
    QLabel *lblAllRightsReserved = nullptr;
    QLabel *lblLicenseInformation = nullptr;
    QWidget *JvGradient1 = nullptr;
    QWidget *Image1 = nullptr;
    QWidget *Image2 = nullptr;
    QFrame *Panel1 = nullptr;
    QFrame *Bevel1 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;

protected:
    // CreateParams: the native window, each time it is created, is a pop-up with a thin border.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate(const VersionInfoReader &reader);
    void FormClick();
    void FormKeyPress();
    void buildControls();
};

// The open about box, or null whenever none exists.
extern TfrmAboutBox *frmAboutBox;

// Shows the about box modally over mainWindow and returns once it has closed.
// Each call builds a fresh box that reads the version record again.
void ShowAboutBox(QWidget *mainWindow);
void ShowAboutBox(QWidget *mainWindow, const VersionInfoReader &reader);
