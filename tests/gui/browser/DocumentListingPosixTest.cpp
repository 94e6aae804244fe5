// What the list shows where names are bytes, hidden files start with a dot and folders have
// permission bits.
#include "BrowserFixture.h"

#include "docscan/DocumentIdentifiers.h"
#include "support/RawNameFile.h"

#include <QScopeGuard>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A Latin-1 name from an old disk ("Årsrapport" with "Å" as the byte 0xC5) beside a UTF-8 one:
// both are listed, shown readable, and what is selected opens by the file's own bytes.
TEST_F(BrowserFixture, NameThatIsNotUtf8IsListedReadablyAndOpensByItsOwnBytes)
{
    const QString dir = makeDir(QStringLiteral("old disk"));
    writeFile(dir + u"/Budget.pdf"_qs, markedPdfBytes());
    const RawNameFile latin1(dir, "\xC5rsrapport.pdf", markedPdfBytes());
    ASSERT_TRUE(latin1.isMade());
    // The same name in UTF-8 is another file, which must not be taken for it.
    writeFile(dir + u"/\u00C5rsrapport.pdf"_qs, unmarkedPdfBytes());

    createBrowser();
    openAndWait(dir);
    DocumentListModel &model = *browser->listModel();
    ASSERT_EQ(model.rowCount(), 2);
    QStringList shown;
    for (int row = 0; row < model.rowCount(); ++row)
        shown.append(model.index(row, DocumentListModel::NameColumn).data().toString());
    shown.sort();
    EXPECT_EQ(shown, (QStringList{u"Budget.pdf"_qs, u"\u00C5rsrapport.pdf"_qs}));

    const int row = model.entry(0).path.endsWith(u"Budget.pdf"_qs) ? 1 : 0;
    const DocumentEntry &entry = model.entry(row);
    EXPECT_EQ(entry.size, markedPdfBytes().size());
    EXPECT_EQ(model.index(row, DocumentListModel::NameColumn).data(Qt::ToolTipRole).toString(),
              u"<p style='white-space:pre'>"_qs + dir + u"/\u00C5rsrapport.pdf</p>"_qs);
    clickRow(row);
    ASSERT_EQ(browser->SelectedFiles(), QStringList{entry.path});
    const std::optional<QString> id = GetFOProjectID(entry.path);
    ASSERT_TRUE(id && !id->isEmpty());
    EXPECT_EQ(id, GetFOProjectID(dir + u"/Budget.pdf"_qs));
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
    const QString dir = makeDir(QStringLiteral("locked"));
    writeFile(dir + u"/a.pdf"_qs, markedPdfBytes());
    createBrowser();
    openAndWait(dir);
    ASSERT_EQ(browser->listModel()->rowCount(), 1);
    ASSERT_TRUE(QFile::setPermissions(dir, QFileDevice::WriteOwner));
    if (QFileInfo(dir).isReadable()) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ExeOwner);
        GTEST_SKIP() << "running with rights that read any folder";
    }
    browser->relist();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !browser->isListing(); }, kHangLimitMs));
    EXPECT_EQ(browser->listModel()->rowCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
    QFile::setPermissions(dir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
