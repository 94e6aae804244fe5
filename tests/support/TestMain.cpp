#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test binary gets a QApplication, so widget and event-loop tests can run
// side by side with pure ones. Without a display the offscreen platform serves.
int main(int argc, char **argv)
{
    // KELVARO_TEST_QPA_PLATFORM names another platform where QT_QPA_PLATFORM cannot be given:
    // Wine passes no QT_ variable on to a Windows program.
    if (!qEnvironmentVariableIsEmpty("KELVARO_TEST_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qgetenv("KELVARO_TEST_QPA_PLATFORM"));
    else if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A platform that reads its fonts from a folder finds the tests' own there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR") &&
        !QByteArray(KELVARO_TEST_FONT_DIR).isEmpty())
        qputenv("QT_QPA_FONTDIR", KELVARO_TEST_FONT_DIR);
    // Without a runtime folder Qt makes /tmp/runtime-<user> and leaves it there; the tests keep
    // theirs in the build folder (also while ctest lists their cases).
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", KELVARO_TEST_RUNTIME_DIR);
    // The state folder (where the programs keep their log) is a scratch folder of this run's
    // own, whatever the environment says, so that no test and no program a test starts writes
    // into the user's own. It lies in the build folder and goes when the run ends.
    // A case run again as another account (support/UnprivilegedAccount.h) is given a state
    // folder of its own, as it cannot write into the build folder.
    const bool givenState = qEnvironmentVariableIsSet("KELVARO_TEST_UNPRIVILEGED_CHILD");
    if (!givenState)
        QDir().mkpath(QStringLiteral(KELVARO_TEST_STATE_DIR));
    const QTemporaryDir state(givenState ? QDir::tempPath() + QStringLiteral("/state-XXXXXX")
                                         : QStringLiteral(KELVARO_TEST_STATE_DIR "/state-XXXXXX"));
    qputenv(
        KELVARO_TEST_STATE_VARIABLE,
        QFile::encodeName(state.isValid() ? state.path() : QStringLiteral(KELVARO_TEST_STATE_DIR)));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
