#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A waiting bar: a colour gradient that slides across the control on a timer, showing that work
// goes on without saying how far it got.
class WaitingGradient : public QWidget
{
    Q_OBJECT
public:
    static constexpr int DefaultInterval = 100;
    static constexpr int DefaultGradientWidth = 760;
    static constexpr int Step = 10;

    explicit WaitingGradient(QWidget *parent = nullptr);

    int interval() const { return m_timer.interval(); }
    void setInterval(int msec) { m_timer.setInterval(msec); }
    int gradientWidth() const { return m_gradientWidth; }
    void setGradientWidth(int width);
    // From the start colour (RGB 240, 251, 255) to the palette's active highlight colour.
    QColor startColor() const { return m_startColor; }
    QColor endColor() const;
    void setColors(const QColor &start, const QColor &end);

    bool isActive() const { return m_timer.isActive(); }
    // Left edge of the sliding gradient's far end, in pixels from the control's left edge.
    int position() const { return m_position; }

public slots:
    void start();
    void stop();
    // Back to the beginning; keeps running if it ran.
    void restart();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void advance();
    void setRunning(bool running);

    QTimer m_timer;
    int m_gradientWidth = DefaultGradientWidth;
    int m_position = 0;
    QColor m_startColor{240, 251, 255};
    QColor m_endColor; // invalid: follow the palette
};
