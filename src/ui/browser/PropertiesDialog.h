#pragma once

#include <QDialog>

// A small, non-modal dialog with what the file system says about one file or
// folder: name, folder, size, type and dates. It closes itself and frees on close.
class PropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit PropertiesDialog(const QString &path, QWidget *parent = nullptr);

    QString path() const { return FPath; }
    // The value shown for a row label such as "Size", for tests and accessibility.
    QString valueOf(const QString &label) const;

private:
    QString FPath;
};
