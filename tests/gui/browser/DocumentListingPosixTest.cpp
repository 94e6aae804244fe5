// What the list shows where names are bytes, hidden files start with a dot and folders have
// permission bits.
#include "BrowserFixture.h"

#include "docscan/DocumentIdentifiers.h"
#include "docscan/posix/PosixFileNames.h"
#include "support/RawNameFile.h"
#include "support/UnprivilegedAccount.h"
#include "ui/browser/PropertiesDialog.h"

#include <QLocale>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A Latin-1 name from an old disk ("Årsrapport" with "Å" as the byte 0xC5) beside a UTF-8 one:
// both are listed, the byte shown escaped so that neither is taken for the other, and what is
// selected, opened, shown in Properties or renamed is reached by the file's own bytes.
TEST_F(BrowserFixture, NameThatIsNotUtf8IsListedReadablyAndOpensByItsOwnBytes)
{
    const QString dir = makeDir(QStringLiteral("old disk"));
    writeFile(dir + u"/Budget.pdf"_qs, markedPdfBytes());
    const RawNameFile latin1(dir, "\xC5rsrapport.pdf", markedPdfBytes());
    ASSERT_TRUE(latin1.isMade());
    // The same name in UTF-8 is another file, of another size, which must not be taken for it.
    writeFile(dir + u"/\u00C5rsrapport.pdf"_qs, unmarkedPdfBytes() + QByteArray(1000, ' '));

    createBrowser();
    openAndWait(dir);
    DocumentListModel &model = *browser->listModel();
    ASSERT_EQ(model.rowCount(), 2);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row, DocumentListModel::NameColumn).data().toString());
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"Budget.pdf"_qs, u"\\xc5rsrapport.pdf"_qs}));

    const int row = model.entry(0).path.endsWith(u"Budget.pdf"_qs) ? 1 : 0;
    const DocumentEntry &entry = model.entry(row);
    const QModelIndex name = model.index(row, DocumentListModel::NameColumn);
    EXPECT_EQ(entry.size, markedPdfBytes().size());
    EXPECT_EQ(name.data(Qt::ToolTipRole).toString(),
              u"<p style='white-space:pre'>"_qs + dir + u"/\\xc5rsrapport.pdf</p>"_qs);
    clickRow(row);
    ASSERT_EQ(browser->SelectedFiles(), QStringList{entry.path});
    const std::optional<QString> id = GetFOProjectID(entry.path);
    ASSERT_TRUE(id && !id->isEmpty());
    EXPECT_EQ(id, GetFOProjectID(dir + u"/Budget.pdf"_qs));

    // Opened: the desktop is handed the path that names these bytes.
    browser->openEntry(row);
    ASSERT_EQ(desktop.openedPaths.size(), 1);
    EXPECT_EQ(EncodePosixFileName(desktop.openedPaths.first()), latin1.path());

    // Properties: this file's, its name shown as the list shows it.
    browser->showEntryProperties();
    auto *dialog = browser->findChild<PropertiesDialog *>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->valueOf(u"Name"_qs), u"\\xc5rsrapport.pdf"_qs);
    EXPECT_EQ(dialog->valueOf(u"Folder"_qs), dir);
    EXPECT_TRUE(dialog->valueOf(u"Size"_qs)
                    .contains(u"(%1 "_qs.arg(QLocale().toString(markedPdfBytes().size()))))
        << dialog->valueOf(u"Size"_qs).toStdString();
    EXPECT_FALSE(dialog->valueOf(u"Modified"_qs).isEmpty());
    dialog->close();
}

// Renaming such a file in place edits the name as the list shows it: the escaped byte stays the
// byte unless the user changes the escape, and the UTF-8 twin is never touched.
TEST_F(BrowserFixture, RenamingANameThatIsNotUtf8KeepsItsBytesUnlessTheUserChangesThem)
{
    const QString dir = makeDir(QStringLiteral("old disk"));
    const QByteArray folder = QFile::encodeName(dir);
    const auto exists = [&](const QByteArray &name) {
        struct stat status
        {};
        return ::stat(QByteArray(folder + '/' + name).constData(), &status) == 0;
    };
    const auto removeAll = qScopeGuard([&] {
        for (const QByteArray name : {"\xC5rsbericht.pdf", "\xC3\x85rsbericht.pdf"})
            ::unlink(QByteArray(folder + '/' + name).constData());
    });
    RawNameFile latin1(dir, "\xC5rsrapport.pdf", markedPdfBytes());
    ASSERT_TRUE(latin1.isMade());
    writeFile(dir + u"/\u00C5rsrapport.pdf"_qs, markedPdfBytes());

    createBrowser();
    openAndWait(dir);
    DocumentListModel &model = *browser->listModel();
    ASSERT_EQ(model.rowCount(), 2);
    const int row =
        model.index(0, DocumentListModel::NameColumn).data().toString().startsWith(u'\\') ? 0 : 1;
    const QModelIndex name = model.index(row, DocumentListModel::NameColumn);
    // The editor starts from the name as shown.
    EXPECT_EQ(name.data(Qt::EditRole).toString(), u"\\xc5rsrapport.pdf"_qs);

    // The user changes the rest of the name.
    ASSERT_TRUE(model.setData(name, u"\\xc5rsbericht.pdf"_qs, Qt::EditRole));
    EXPECT_TRUE(exists("\xC5rsbericht.pdf"));
    EXPECT_FALSE(exists("\xC5rsrapport.pdf"));
    EXPECT_TRUE(exists("\xC3\x85rsrapport.pdf"));
    EXPECT_EQ(EncodePosixFileName(model.entry(row).path), folder + "/\xC5rsbericht.pdf");
    EXPECT_EQ(name.data().toString(), u"\\xc5rsbericht.pdf"_qs);

    // The user changes the escape itself: the name becomes UTF-8 text.
    ASSERT_TRUE(model.setData(name, u"\u00C5rsbericht.pdf"_qs, Qt::EditRole));
    EXPECT_TRUE(exists("\xC3\x85rsbericht.pdf"));
    EXPECT_FALSE(exists("\xC5rsbericht.pdf"));
    EXPECT_EQ(name.data().toString(), u"\u00C5rsbericht.pdf"_qs);
}

TEST_F(BrowserFixture, ListsOnlyLowerCaseMarkedPdfsOfTheFolder)
{
    const QString dir = makeDir(QStringLiteral("docs"));
    writeFile(dir + u"/marked.pdf"_qs, markedPdfBytes());
    writeFile(dir + u"/unmarked.pdf"_qs, unmarkedPdfBytes());
    writeFile(dir + u"/upper.PDF"_qs, markedPdfBytes());
    writeFile(dir + u"/archive.zip"_qs, markedPdfBytes());
    writeFile(dir + u"/notes.txt"_qs, markedPdfBytes());
    writeFile(dir + u"/.hidden.pdf"_qs, markedPdfBytes());
    ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("folder.pdf")));
    ASSERT_TRUE(QFile::link(dir + u"/marked.pdf"_qs, dir + u"/link.pdf"_qs));
    // A name that is not valid UTF-8 is listed like the others.
    const QByteArray badName = QFile::encodeName(dir) + "/bad\xff.pdf";
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // The temporary folder cannot remove a name it cannot spell.
    const auto removeBadName = qScopeGuard([&] { ::unlink(badName.constData()); });
    const QByteArray bytes = markedPdfBytes();
    ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
    ::close(fd);

    createBrowser();
    openAndWait(dir);

    EXPECT_EQ(listedNames(), (QStringList{u"bad"_qs + QChar(0xDCFF) + u".pdf"_qs, u"link.pdf"_qs,
                                          u"marked.pdf"_qs}));
    EXPECT_EQ(browser->listModel()->entry(2).path, dir + u"/marked.pdf"_qs);
    EXPECT_FALSE(browser->listModel()->entry(2).isFolder);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(BrowserFixture, UnreadableFolderListsNothing)
{
    KELVARO_RUN_AS_UNPRIVILEGED_ACCOUNT();
    const QString dir = makeDir(QStringLiteral("locked"));
    writeFile(dir + u"/a.pdf"_qs, markedPdfBytes());
    createBrowser();
    openAndWait(dir);
    ASSERT_EQ(browser->listModel()->rowCount(), 1);
    ASSERT_TRUE(QFile::setPermissions(dir, QFileDevice::WriteOwner));
    browser->relist();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    EXPECT_EQ(browser->listModel()->rowCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
