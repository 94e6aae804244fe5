/*
 * Shows a modal warning box titled with the application's display name, with one OK button and
 * plain, selectable text; returns when it closes.
 */
#include "ui/widgets/PlainMessage.h"

#include <QGuiApplication>
#include <QMessageBox>

void ShowPlainMessage(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("PlainMessage"));
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}
