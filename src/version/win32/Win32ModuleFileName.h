#pragma once

#include <QString>

// The full path of the running program's file as GetModuleFileNameW gives it, read into a
// buffer that grows until the whole path fits (a program installed deeper than 260 characters
// has a longer one); empty when the system gives none.
QString OwnModuleFileName();
