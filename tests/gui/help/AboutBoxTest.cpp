/*
 * Tests of the about box, driven through ShowAboutBox. Before each modal call, show() queues a
 * zero-delay timer, so the test's checks run inside the box's own event loop while the box is open
 * and then close it by a click, a key or close(). The fixture keeps a shown main window for the
 * box to centre over, and a scratch file with no version record that noRecord() hands to the box
 * as its reader in place of the program's own. The frmAboutBox pointer tells whether a box is
 * showing, and it must be null again once ShowAboutBox returns.
 */
#include "ui/TfrmAboutBox.h"

#include "i18n/InterfaceLanguage.h"
#include "version/TVersionInfo.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fixed geometry gives the centring check a known rectangle, and the window must be
        // exposed before a box can centre over it.
        mainWindow.setGeometry(100, 100, 782, 533);
        mainWindow.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
        ASSERT_TRUE(dir.isValid());
        // A program file without a version record.
        QFile plain(noRecordFile());
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.write("#!/bin/sh\nexit 0\n");
    }

    QString noRecordFile() const { return dir.filePath("no-record"); }
    // The lambda captures the path by value, so the reader stays usable after this call returns;
    // it reads the scratch file instead of the program.
    VersionInfoReader noRecord() const
    {
        const QString file = noRecordFile();
        return [file](TVersionInfo &v) { v.GetVersionInfo(file); };
    }

    // Shows the box modally; `whileOpen` runs inside its event loop. Should
    // the box still be open afterwards, it is closed so the test goes on, and
    // false is returned.
    bool show(const std::function<void(TfrmAboutBox *)> &whileOpen,
              const VersionInfoReader &reader = {})
    {
        // This stays true unless the callback finds the box still visible and has to close it
        // itself.
        bool closed = true;
        // ShowAboutBox blocks in the box's modal loop, and that loop is what fires this timer. So
        // the callback runs while the box is open, and the captures by reference outlive it
        // because show() has not yet returned.
        QTimer::singleShot(0, [&] {
            TfrmAboutBox *box = frmAboutBox;
            if (!box) {
                ADD_FAILURE() << "no about box while it is shown";
                return;
            }
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
            whileOpen(box);
            // This re-reads frmAboutBox rather than the local box, because whileOpen may already
            // have closed it; only a box still showing counts as left open.
            if (frmAboutBox && frmAboutBox->isVisible()) {
                closed = false;
                frmAboutBox->close();
            }
        });
        // An empty reader means ShowAboutBox's own default, which is the program's own record.
        if (reader)
            ShowAboutBox(&mainWindow, reader);
        else
            ShowAboutBox(&mainWindow);
        // Once the modal call returns, no box may remain registered.
        EXPECT_EQ(frmAboutBox, nullptr);
        return closed;
    }

    QWidget mainWindow;
    QTemporaryDir dir;
};

struct Texts
{
    QString name, version, released, copyright, developer, rights, licence;
};

Texts textsOf(TfrmAboutBox *box)
{
    // The initialiser's order must follow the field order of Texts.
    return {box->lblProgramName->text(),       box->lblProgramVersion->text(),
            box->lblReleaseDate->text(),       box->lblCopyrightCompany->text(),
            box->lblDeveloperName->text(),     box->lblAllRightsReserved->text(),
            box->lblLicenseInformation->text()};
}

} // namespace

// No reader is passed, so the labels come from the version record of the test program itself.
TEST_F(AboutBoxTest, LabelsComeFromTheProgramsOwnRecord)
{
    Texts t;
    EXPECT_TRUE(show([&](TfrmAboutBox *box) {
        t = textsOf(box);
        box->close();
    }));
    EXPECT_EQ(t.name, "Kelvaro");
    EXPECT_EQ(t.version, "Version 2.0.0.1065");
    EXPECT_EQ(t.released, "Released 2013-02-06");
    EXPECT_EQ(t.copyright, QString::fromUtf8("Copyright © 2013 Quorvane Foundation"));
    EXPECT_FALSE(t.developer.isEmpty());
    EXPECT_EQ(t.rights, "All rights reserved");
    EXPECT_EQ(t.licence, "");
}

// In Danish the box's own words are Danish and the release date is written as Danish writes a
// date; the record's names stay as they are. KELVARO_SCREENSHOT_DIR, when set, receives its
// picture.
TEST_F(AboutBoxTest, InDanishTheWordsAndTheReleaseDateAreDanish)
{
    // The current language is saved so that it can be restored at the end and later tests run in
    // it.
    const InterfaceLanguage previous = CurrentInterfaceLanguage();
    ASSERT_TRUE(InstallInterfaceLanguage(InterfaceLanguage::Danish));
    Texts t;
    QString warning;
    QString title;
    EXPECT_TRUE(show([&](TfrmAboutBox *box) {
        t = textsOf(box);
        warning = box->findChild<QPlainTextEdit *>("Memo1")->toPlainText();
        title = box->windowTitle();
        const QString shots = qEnvironmentVariable("KELVARO_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            EXPECT_TRUE(box->grab().save(shots + "/10-about-box.png"));
        }
        box->close();
    }));
    // A second showing with no record isolates the translated prefixes, with their trailing space,
    // from the values they normally precede.
    EXPECT_TRUE(show(
        [&](TfrmAboutBox *box) {
            EXPECT_EQ(box->lblReleaseDate->text(), "Udgivet ");
            EXPECT_EQ(box->lblProgramVersion->text(), "Version ");
            box->close();
        },
        noRecord()));
    // This restores the language before the checks, which only compare values copied while the box
    // was open.
    InstallInterfaceLanguage(previous);
    EXPECT_EQ(t.name, "Kelvaro");
    EXPECT_EQ(t.version, "Version 2.0.0.1065");
    EXPECT_EQ(t.released, "Udgivet 6. februar 2013");
    EXPECT_EQ(t.copyright, QString::fromUtf8("Copyright © 2013 Quorvane Foundation"));
    EXPECT_EQ(t.rights, "Alle rettigheder forbeholdes");
    EXPECT_TRUE(warning.startsWith("Advarsel: ")) << warning.toStdString();
    EXPECT_EQ(title, "Om programmet");
}

TEST_F(AboutBoxTest, ProgramWithoutRecordShowsPrefixesAlone)
{
    Texts t;
    EXPECT_TRUE(show(
        [&](TfrmAboutBox *box) {
            t = textsOf(box);
            box->close();
        },
        noRecord()));
    EXPECT_EQ(t.name, "");
    EXPECT_EQ(t.version, "Version ");
    EXPECT_EQ(t.released, "Released ");
    EXPECT_EQ(t.copyright, "");
    EXPECT_EQ(t.developer, "");
    EXPECT_EQ(t.rights, "All rights reserved");
    EXPECT_EQ(t.licence, "");
}

TEST_F(AboutBoxTest, ModalFramelessAndCentredOverTheMainWindow)
{
    EXPECT_TRUE(show([&](TfrmAboutBox *box) {
        EXPECT_EQ(QApplication::activeModalWidget(), box);
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(box->windowTitle(), "About the program");
        // The client size 582 x 258 equals Panel1's right edge (130 + 452) and the gradient's
        // height in the layout table below.
        EXPECT_EQ(box->findChild<QWidget *>("client")->size(), QSize(582, 258));
        // The centres may differ by rounding; for example, an offset of (1, 1) has a Manhattan
        // length of 2 and still passes.
        const QPoint offset = box->frameGeometry().center() - mainWindow.frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        box->close();
    }));
}

TEST_F(AboutBoxTest, ControlsSitWhereTheLayoutPutsThem)
{
    struct Place
    {
        const char *name;
        QRect geometry;
        int pixelSize; // 0: not a label
    };
    // Each geometry is relative to the widget's parent and is compared exactly, with no tolerance.
    const Place places[] = {
        {"JvGradient1", {0, 0, 130, 258}, 0},
        {"Image1", {6, 5, 119, 118}, 0},
        {"Image2", {2, 128, 127, 121}, 0},
        {"Panel1", {130, 0, 452, 258}, 0},
        {"lblProgramName", {8, 16, 440, 21}, 16},
        {"lblProgramVersion", {8, 56, 440, 16}, 13},
        {"lblReleaseDate", {8, 74, 440, 14}, 13},
        {"lblCopyrightCompany", {8, 96, 440, 20}, 13},
        {"lblDeveloperName", {8, 120, 440, 18}, 13},
        {"lblAllRightsReserved", {8, 144, 440, 18}, 11},
        {"lblLicenseInformation", {8, 184, 440, 14}, 11},
        {"Memo1", {6, 210, 440, 42}, 0},
    };
    // The box is built directly, without a modal loop, because only its layout is inspected.
    TfrmAboutBox box(nullptr, noRecord());
    for (const Place &p : places) {
        auto *w = box.findChild<QWidget *>(p.name);
        ASSERT_NE(w, nullptr) << p.name;
        EXPECT_EQ(w->geometry(), p.geometry) << p.name;
        if (p.pixelSize) {
            EXPECT_EQ(w->font().pixelSize(), p.pixelSize) << p.name;
            EXPECT_TRUE(w->font().bold()) << p.name;
            // The cast relies on pixelSize being non-zero only for entries that name a QLabel.
            EXPECT_TRUE(static_cast<QLabel *>(w)->alignment() & Qt::AlignHCenter) << p.name;
        }
    }
    EXPECT_TRUE(box.Memo1->isReadOnly());
    EXPECT_FALSE(box.Memo1->isEnabled());
    EXPECT_EQ(box.Memo1->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(box.Memo1->toPlainText().contains("copyright"));
    EXPECT_EQ(box.Panel1->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
}

struct KeyCase
{
    const char *name;
    Qt::Key key;
    bool closes;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

// The fixture and the parameter are combined, so each key case gets a fresh main window and
// scratch file.
class AboutBoxKeys : public AboutBoxTest, public ::testing::WithParamInterface<KeyCase>
{};

TEST_P(AboutBoxKeys, CharacterKeysCloseOthersDoNot)
{
    const KeyCase &c = GetParam();
    // The result is false when the key left the box open and show() had to close it.
    const bool closed = show([&](TfrmAboutBox *box) { QTest::keyClick(box, c.key); }, noRecord());
    EXPECT_EQ(closed, c.closes);
}

// Escape, Enter, keypad Enter, Space, Backspace, a letter and a digit close the box; arrows,
// function keys, Shift alone and PageDown leave it open.
INSTANTIATE_TEST_SUITE_P(
    Keys, AboutBoxKeys,
    ::testing::Values(
        KeyCase{"Escape", Qt::Key_Escape, true}, KeyCase{"Enter", Qt::Key_Return, true},
        KeyCase{"KeypadEnter", Qt::Key_Enter, true}, KeyCase{"Space", Qt::Key_Space, true},
        KeyCase{"Backspace", Qt::Key_Backspace, true}, KeyCase{"Letter", Qt::Key_K, true},
        KeyCase{"Digit", Qt::Key_7, true}, KeyCase{"Up", Qt::Key_Up, false},
        KeyCase{"Left", Qt::Key_Left, false}, KeyCase{"F1", Qt::Key_F1, false},
        KeyCase{"F5", Qt::Key_F5, false}, KeyCase{"ShiftAlone", Qt::Key_Shift, false},
        KeyCase{"PageDown", Qt::Key_PageDown, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AboutBoxTest, ArrowThenEscape)
{
    // The box must survive the arrow and then close on Escape, so show() still reports true.
    bool openAfterArrow = false;
    EXPECT_TRUE(show(
        [&](TfrmAboutBox *box) {
            QTest::keyClick(box, Qt::Key_Down);
            openAfterArrow = box->isVisible();
            QTest::keyClick(box, Qt::Key_Escape);
        },
        noRecord()));
    EXPECT_TRUE(openAfterArrow);
}

TEST_F(AboutBoxTest, AnyClickOnTheBoxClosesIt)
{
    // "frmAboutBox" is the box's own object name, which the lookup at the click resolves to the
    // box itself.
    const char *targets[] = {"frmAboutBox",
                             "JvGradient1",
                             "Image1",
                             "Image2",
                             "Panel1",
                             "lblProgramName",
                             "lblProgramVersion",
                             "lblReleaseDate",
                             "lblCopyrightCompany",
                             "lblDeveloperName",
                             "lblAllRightsReserved",
                             "lblLicenseInformation",
                             "Memo1"};
    for (const char *target : targets) {
        const bool closed = show(
            [&](TfrmAboutBox *box) {
                QWidget *w = box->objectName() == target ? box : box->findChild<QWidget *>(target);
                ASSERT_NE(w, nullptr) << target;
                // The frame's own pixel is the background; elsewhere the middle.
                const QPoint at = w == box ? QPoint(0, 0) : w->rect().center();
                QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
            },
            noRecord());
        EXPECT_TRUE(closed) << target;
    }
}

TEST_F(AboutBoxTest, EveryShowingBuildsAFreshBox)
{
    int built = 0;
    int destroyed = 0;
    Texts first;
    Texts second;
    // The box is shown twice, so a box kept from the first showing would be caught.
    for (Texts *t : {&first, &second}) {
        EXPECT_TRUE(show([&](TfrmAboutBox *box) {
            ++built;
            // The destruction of each box is counted; the capture by reference is of a counter
            // that lives for the whole test.
            QObject::connect(box, &QObject::destroyed, [&] { ++destroyed; });
            *t = textsOf(box);
            QTest::keyClick(box, Qt::Key_Escape);
        }));
        // After each showing the count of destroyed boxes equals the count built, so every box is
        // gone by the time ShowAboutBox returns.
        EXPECT_EQ(destroyed, built);
    }
    EXPECT_EQ(built, 2);
    // The fresh box reads the same record and shows the same texts.
    EXPECT_EQ(second.version, first.version);
    EXPECT_EQ(second.name, first.name);
}
