// A start of the program as far as its lock: waits for a line on standard input (so that a test
// can let several go at once), takes the lock where this user's start takes it, prints its state
// ("held", "held-elsewhere" or "unavailable") and folder, and keeps holding it until its input
// ends.
#include "platform/posix/PosixInstanceLock.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    const QString folder = PosixInstanceLock::LockFolderForThisUser();
    const PosixInstanceLock lock(folder, QStringLiteral("kelvaro"));
    const char *state = "unavailable";
    if (lock.state() == InstanceLock::State::Held)
        state = "held";
    else if (lock.state() == InstanceLock::State::HeldElsewhere)
        state = "held-elsewhere";
    std::printf("%s %s\n", state, QFile::encodeName(folder).constData());
    std::fflush(stdout);
    while (std::fgets(line, sizeof line, stdin)) {
    }
    return 0;
}
