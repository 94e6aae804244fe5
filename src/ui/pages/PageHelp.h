#pragma once

#include "ui/widgets/WizardPage.h"

class LinkLabel;
class QLabel;

// The help page: the help text with its five links (the four help pages and the program's
// version information). Reached only through Help; Back returns to the page Help was pressed
// on.
class PageHelp : public WizardPage
{
    Q_OBJECT
public:
    explicit PageHelp(QWidget *parent = nullptr);
    ~PageHelp() override;

    void setHelpText(const QString &caption);
    // Hides the help text and shows it again, which repaints it. The keyboard's focus stays on
    // the link it was on.
    void repaintHelpText();

signals:
    // JvLinkLabel1's link `LinkNumber`, counted from 0 in the help text, was clicked.
    void linkClicked(int LinkNumber, const QString &LinkText, const QString &LinkParam);

private:
    QLabel *imgQVLogo = nullptr;
    QWidget *Panel6 = nullptr;
    LinkLabel *JvLinkLabel1 = nullptr;
};
