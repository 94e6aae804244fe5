// Failures whose reasons are the POSIX system's own: files by their errno texts, and the
// settings file of the INI store.
#include "FailureReasons.h"

#include "platform/posix/IniSettingsStore.h"
#include "platform/posix/PosixDesktopServices.h"
#include "unlock/FailureMessage.h"

namespace failure_reasons {

// Each row is named by its own name field, so that field must hold only characters gtest allows in
// a test name.
INSTANTIATE_TEST_SUITE_P(
    PosixTable, FailureReasons,
    ::testing::Values(
        FailureCase{"UnreadableDocument",
                    [](FailureReasonsTest &t) {
                        // A missing file gives code 1. So does a folder whose name ends in .pdf,
                        // which fails with the system's text for a directory.
                        EXPECT_EQ(t.unlock(t.documents + u"/gone.pdf"_qs), 1);
                        QDir().mkpath(t.documents + u"/folder.pdf"_qs);
                        EXPECT_EQ(t.unlock(t.documents + u"/folder.pdf"_qs), 1);
                        // Neither failure may reach the server, so it sees no connection at all.
                        EXPECT_EQ(t.server.connectionCount(), 0);
                        // The missing file leaves two lines, one when it cannot be opened and one
                        // when its document ID cannot be read. Each names only the file and not
                        // its folder.
                        return QStringList{
                            u"\"gone.pdf\" cannot be opened: No such file or directory"_qs,
                            u"\"gone.pdf\" could not be read for its document ID"_qs,
                            u"\"folder.pdf\" cannot be opened: Is a directory"_qs};
                    }},
        // The support mail where the desktop has no launcher: the program says so itself, and
        // nothing of the mail's text (the identifiers, the document's folder) reaches the log.
        FailureCase{
            "SupportMailWithoutALauncher",
            [](FailureReasonsTest &t) {
                const QString emptyFolder = t.scratch.filePath(u"no-programs"_qs);
                EXPECT_TRUE(QDir().mkpath(emptyFolder));
                // PATH points at an empty folder, so no launcher program can be found, and HOME is
                // moved into the scratch folder.
                const ScopedEnvironmentVariable path("PATH",
                                                     QFile::encodeName(emptyFolder).constData());
                const ScopedEnvironmentVariable home(
                    "HOME",
                    QFile::encodeName(t.scratch.filePath(u"home/loginsecret"_qs)).constData());
                PosixDesktopServices desktop;
                // The mail's text holds the document's GUID, its ID and a path under the folder
                // named as the user is.
                const QString link = BuildSupportMailLink(
                    u"support@quorvane.example"_qs, u"Unlock failed"_qs,
                    u"Document GUID: 12_guidsecret\nDocument ID: docsecret\nFile: "_qs +
                        t.documents + u"/by-guid.pdf"_qs);
                // Both the link and the file fail to open, and the log names only the desktop file
                // that was missing.
                EXPECT_FALSE(desktop.openLink(link, DesktopServices::NoOwner));
                EXPECT_FALSE(
                    desktop.openPath(t.documents + u"/by-guid.pdf"_qs, DesktopServices::NoOwner));
                return QStringList{u"kelvaro.desktop: no program to open addresses was found"_qs,
                                   u"kelvaro.desktop: no program to open files was found"_qs};
            }},
        FailureCase{"UnwritableSettings",
                    [](FailureReasonsTest &t) {
                        // Where the settings file should be stands a folder.
                        const QString folder =
                            t.scratch.filePath(QStringLiteral("home/loginsecret/.config/Quorvane"));
                        // A folder standing where the settings file belongs makes the write fail.
                        // The log must name the value that was not stored and the settings file by
                        // its name.
                        EXPECT_TRUE(QDir().mkpath(folder + u"/Relicor.conf"_qs));
                        IniSettingsStore store(folder + u"/Relicor.conf"_qs);
                        RelicorSettings settings;
                        settings.LastDirectory = t.documents;
                        EXPECT_FALSE(WriteRegistry(store, settings));
                        return QStringList{u"LastDirectory was not stored"_qs, u"Relicor.conf"_qs};
                    }},
        FailureCase{"UnmakeableSettingsFolder",
                    [](FailureReasonsTest &t) {
                        const QString config =
                            t.scratch.filePath(QStringLiteral("home/loginsecret/.config"));
                        EXPECT_TRUE(QDir().mkpath(config));
                        // A plain file named as the settings folder keeps that folder from being
                        // made.
                        QFile blocker(config + u"/Quorvane"_qs);
                        EXPECT_TRUE(blocker.open(QIODevice::WriteOnly));
                        IniSettingsStore store(config + u"/Quorvane/Relicor.conf"_qs);
                        RelicorSettings settings;
                        EXPECT_FALSE(WriteRegistry(store, settings));
                        // The folder is named in the log by its last part only.
                        return QStringList{u"the folder Quorvane of the settings file could "
                                           "not be made"_qs};
                    }}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

} // namespace failure_reasons
