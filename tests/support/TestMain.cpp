#include <QApplication>
#include <gtest/gtest.h>

// Every test binary gets a QApplication, so widget and event-loop tests can run
// side by side with pure ones. Without a display the offscreen platform serves.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a runtime folder Qt makes /tmp/runtime-<user> and leaves it there; the tests keep
    // theirs in the build folder (also while ctest lists their cases).
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", KELVARO_TEST_RUNTIME_DIR);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
