#include <QApplication>
#include <gtest/gtest.h>

// Every test binary gets a QApplication, so widget and event-loop tests can run
// side by side with pure ones. Without a display the offscreen platform serves.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
