/*
 * Sets up the shared pieces of the browser GUI tests: sample PDF bytes, a file writer, and a gtest
 * fixture that runs each test inside a private temporary tree. SetUp makes a canonical home folder
 * under root and points HOME and XDG_DATA_HOME at it, so anything the browser stores or trashes
 * stays inside the test's tree. Tests then call makeDir to add folders under root and
 * createBrowser to build and show a DocumentBrowser whose message-box texts are collected in
 * messages. Only after that can openAndWait, listedNames, view and the click helpers be used,
 * since they all dereference browser.
 */
#pragma once

#include "fakes/FakeDesktopServices.h"
#include "support/HangLimit.h"
#include "ui/browser/DocumentBrowser.h"
#include "ui/browser/DocumentListModel.h"
#include "ui/browser/DocumentListView.h"

#include "SamplePdf.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The regular document of the tests, with both a document id and a service id set.
inline QByteArray markedPdfBytes()
{
    SamplePdfRecipe recipe;
    recipe.documentId = "DOC1";
    recipe.serviceId = "SV1";
    return MakeSamplePdf(recipe);
}

// The same kind of sample with fileOpenMarker turned off and only a service id.
inline QByteArray unmarkedPdfBytes()
{
    SamplePdfRecipe recipe;
    recipe.fileOpenMarker = false;
    recipe.serviceId = "SV1";
    return MakeSamplePdf(recipe);
}

// ASSERT_* in a void helper returns only from this helper, so after a failed open or write the
// calling test still goes on.
inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // A short write counts as a failure: the whole byte array must reach the file.
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A browser on a private home folder, its own desktop and a recorded message box.
class BrowserFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        home = root.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home));
        // canonicalFilePath is empty for a missing path, so it comes after mkpath; it resolves
        // links so home matches the paths the browser reports.
        home = QFileInfo(home).canonicalFilePath();
        // The trash lives below the home folder, on the same file system as the test folders.
        qputenv("HOME", QFile::encodeName(home));
        // The trash test later expects deleted files under home/.local/share/Trash, which this
        // data folder places inside root.
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.local/share")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    }

    // The browser is released here, before the fixture's own members are destroyed.
    void TearDown() override { browser.reset(); }

    // Folders are made relative to root, not home, and come back canonical; a failed mkpath is
    // only an EXPECT, and the returned path is then empty.
    QString makeDir(const QString &relative)
    {
        const QString path = root.filePath(relative);
        EXPECT_TRUE(QDir().mkpath(path));
        return QFileInfo(path).canonicalFilePath();
    }

    // Each call replaces the previous browser, destroying it, so a test can build a fresh one on
    // the same fixture.
    DocumentBrowser &createBrowser(DocumentTest test = {})
    {
        browser = std::make_unique<DocumentBrowser>(desktop);
        browser->setMessageReporter(
            [this](QWidget *, const QString &text) { messages.append(text); });
        // The test object is handed over only when it converts to true, so the default argument
        // leaves the browser's own setting in place.
        if (test)
            browser->setDocumentTest(std::move(test));
        // A known size keeps layouts predictable, so clickEmptySpace's corner and the rows'
        // rectangles land where the tests expect.
        browser->resize(800, 500);
        browser->show();
        return *browser;
    }

    // Opens dir and waits until its listing is published.
    void openAndWait(const QString &dir)
    {
        browser->setLastDirectory(dir);
        // Fails the helper if the listing is still running after kHangLimitMs.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    }

    QStringList listedNames() const
    {
        QStringList names;
        for (const DocumentEntry &e : browser->listModel()->entries())
            names.append(QFileInfo(e.path).fileName());
        return names;
    }

    // activeView changes with the view style, so clicks and key presses always go to the view
    // currently shown.
    QAbstractItemView *view() const { return browser->listView()->activeView(); }

    void clickRow(int row, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButton button = Qt::LeftButton)
    {
        // An index that is out of range or not laid out gives an invalid rectangle, which stops
        // the helper before it clicks.
        const QRect rect = view()->visualRect(browser->listModel()->index(row, 0));
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(view()->viewport(), button, mods, rect.center());
    }

    void clickEmptySpace()
    {
        // Five pixels in from the viewport's bottom-right corner; the assertion below makes sure
        // no row reaches that point.
        const QPoint corner(view()->viewport()->width() - 5, view()->viewport()->height() - 5);
        ASSERT_FALSE(view()->indexAt(corner).isValid());
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, corner);
    }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir root;
    QString home;
    FakeDesktopServices desktop;
    // Every text the browser reports through its message reporter, in order.
    QStringList messages;
    std::unique_ptr<DocumentBrowser> browser;
};
