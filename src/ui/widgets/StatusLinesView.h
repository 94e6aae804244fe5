#pragma once

#include <QPlainTextEdit>

// A read-only text box of status lines, one per appended line. It looks and scrolls as a plain
// text box does; assistive technology reads it as a list with one entry per line.
class StatusLinesView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit StatusLinesView(QWidget *parent = nullptr);

    // An empty box holds no line; otherwise every paragraph of the text is one.
    int lineCount() const;
    QString line(int index) const;
    // Where line index is drawn, in the box's own coordinates; empty for no such line.
    QRect lineRect(int index) const;

private:
    void onLinesChanged();

    int m_announcedLines = 0;
};
