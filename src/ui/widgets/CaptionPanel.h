#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

// A framed panel with a coloured caption bar (red unless told otherwise) across its top and a
// body area below it for the panel's own controls.
class CaptionPanel : public QFrame
{
    Q_OBJECT
public:
    static constexpr int CaptionBarHeight = 20;

    explicit CaptionPanel(QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);
    QColor captionColor() const { return m_captionColor; }
    void setCaptionColor(const QColor &colour);

    QWidget *captionBar() const { return m_bar; }
    // Holds the panel's controls; it has no layout of its own.
    QWidget *body() const { return m_body; }

private:
    QWidget *m_bar;
    QLabel *m_caption;
    QWidget *m_body;
    QColor m_captionColor{Qt::red};
};
