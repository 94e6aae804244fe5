#pragma once

#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>

class QColor;
class QLabel;
class QWidget;
class WizardPage;

// The look the window and its pages share: the font, the compiled-in pictures, plain labels and
// the white panels of the result and help pages.
namespace Look {

QFont arial(int pixelSize, bool bold = false);

// One of the pictures compiled into the window's library, drawn at `size`.
QPixmap picture(const QString &name, QSize size);
QLabel *pictureLabel(const QString &objectName, const QString &pictureName, QSize size,
                     QWidget *parent);

// A label that shows its text as it is: file names and document GUIDs are never markup.
QLabel *plainLabel(const QString &objectName, const QString &text, QWidget *parent);

void setTextColour(QWidget *widget, const QColor &colour);

// A panel with the window background's white.
QWidget *whitePanel(QWidget *parent);

// A white panel filling the page's body with one centred bold label, as the result pages show.
QLabel *centredMessage(WizardPage *page, const QString &objectName, const QString &text);

} // namespace Look
