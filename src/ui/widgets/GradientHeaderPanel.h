#pragma once

#include <QColor>
#include <QWidget>

class QLabel;

// A band painted as a horizontal gradient (navy to white unless told otherwise) with a caption.
// A mouse press on the band or its caption is reported, so the owner can start a window move.
class GradientHeaderPanel : public QWidget
{
    Q_OBJECT
public:
    explicit GradientHeaderPanel(QWidget *parent = nullptr);

    QString caption() const;
    void setCaption(const QString &caption);
    QLabel *captionLabel() const { return m_caption; }

    QColor gradientStartColor() const { return m_start; }
    QColor gradientEndColor() const { return m_end; }
    void setGradientColors(const QColor &start, const QColor &end);

signals:
    void mousePressed(QMouseEvent *event);
    void mouseMoved(QMouseEvent *event);
    void mouseReleased(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_caption;
    QColor m_start{0, 0, 128};
    QColor m_end{Qt::white};
};
