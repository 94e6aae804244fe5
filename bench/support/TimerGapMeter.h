#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

// How long the thread it lives on goes without handling events: a short timer runs on it,
// and the longest gap between two of its runs is kept. A thread that handles its events
// keeps every gap near the interval; one that blocks shows the blocking time as a gap.
//
//     TimerGapMeter meter;            // 10 ms
//     meter.start();
//     ... work on this thread, with or without its events running ...
//     meter.longestGapMs();
class TimerGapMeter : public QObject
{
public:
    explicit TimerGapMeter(int intervalMs = 10, QObject *parent = nullptr)
        : QObject(parent)
    {
        m_timer.setInterval(intervalMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
    }

    void start()
    {
        reset();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }

    // Forgets the gaps so far: the next gap is measured from now.
    void reset()
    {
        m_clock.start();
        m_lastNs = 0;
        m_longestNs = 0;
        m_longestEndNs = 0;
        m_runs = 0;
    }

    // The longest time between two runs (or between reset() and the first run), and the time
    // since the last run, which may be longer while the thread is still blocked.
    double longestGapMs() const
    {
        return double(std::max(m_longestNs, m_clock.nsecsElapsed() - m_lastNs)) / 1e6;
    }
    int runs() const { return m_runs; }
    // When the longest gap ended, counted from the last reset(); where to look for its cause.
    double longestGapEndMs() const
    {
        return double(m_clock.nsecsElapsed() - m_lastNs > m_longestNs ? m_clock.nsecsElapsed()
                                                                      : m_longestEndNs) /
               1e6;
    }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        if (now - m_lastNs > m_longestNs) {
            m_longestNs = now - m_lastNs;
            m_longestEndNs = now;
        }
        m_lastNs = now;
        ++m_runs;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestEndNs = 0;
    int m_runs = 0;
};
