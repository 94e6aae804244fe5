#pragma once

#include <QFileInfo>
#include <QString>

// Where a test finds a program it starts: its copy, when the case runs again as another account
// in a folder of its own (support/UnprivilegedAccount.h names that folder in the environment),
// else the built program itself.
namespace unprivileged_account {

constexpr char ProgramsVariable[] = "KELVARO_TEST_PROGRAMS_DIR";

inline QString ProgramPath(const QString &program)
{
    const QString copies = qEnvironmentVariable(ProgramsVariable);
    return copies.isEmpty() ? program : copies + u'/' + QFileInfo(program).fileName();
}

} // namespace unprivileged_account
