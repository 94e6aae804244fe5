#pragma once

#include <QFile>
#include <QObject>

// Appends a line to a file each time a wizard page is shown ("page PageError") and each time
// a button of the wizard's button bar is shown or hidden ("button +Next", "button -Next").
// Widgets are recognised by their class names only, so this links against nothing of the
// program.
class PageTrace : public QObject
{
    Q_OBJECT
public:
    explicit PageTrace(const QString &fileName, QObject *parent = nullptr);
    bool isOpen() const { return m_file.isOpen(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void write(const QByteArray &line);

    QFile m_file;
};
