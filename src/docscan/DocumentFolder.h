#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The names of the regular files in dir (symbolic links followed) for which wanted(name) is true,
// in no particular order; std::nullopt when dir cannot be read, and then error (when given)
// receives the system's reason. wanted is asked before the file type is looked up, so unwanted
// names cost nothing. Names that are not valid UTF-8 are left out: no QString could name such a
// file again.
std::optional<QStringList> ListRegularFiles(const QString &dir,
                                            const std::function<bool(const QString &name)> &wanted,
                                            QString *error = nullptr);
