#pragma once

#include "ui/widgets/GradientHeaderPanel.h"

class PictureButton;
class QLabel;

// The window's header band: the program icon, the caption and the close icon. A press on the
// band or its caption is reported (mousePressed …) so the window can start a move; the two
// icons take their own mouse input and never start one.
class WindowHeader : public GradientHeaderPanel
{
    Q_OBJECT
public:
    // Lies across the top of `parent`, `size` large, the close icon at its right end.
    WindowHeader(QSize size, QWidget *parent);
    ~WindowHeader() override;

signals:
    // A left click on the close icon, released over it, or Space or Enter on it.
    void closeIconClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *imgServerIcon = nullptr;
    PictureButton *imgCloseIcon = nullptr;
};
