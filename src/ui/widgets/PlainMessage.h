#pragma once

#include <QString>

class QWidget;

// A modal message box whose text is shown exactly as given, never read as markup, and can be
// selected and copied: the texts it shows carry file names, addresses and settings.
void ShowPlainMessage(QWidget *parent, const QString &text);
