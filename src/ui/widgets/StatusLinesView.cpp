#include "ui/widgets/StatusLinesView.h"

#include "ui/widgets/WidgetAccessibility.h"

#include <QTextBlock>

StatusLinesView::StatusLinesView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    InstallWidgetAccessibility();
    setReadOnly(true);
    connect(document(), &QTextDocument::contentsChanged, this, &StatusLinesView::onLinesChanged);
}

int StatusLinesView::lineCount() const
{
    return document()->isEmpty() ? 0 : document()->blockCount();
}

QString StatusLinesView::line(int index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    return document()->findBlockByNumber(index).text();
}

QRect StatusLinesView::lineRect(int index) const
{
    if (index < 0 || index >= lineCount())
        return {};
    const QTextBlock block = document()->findBlockByNumber(index);
    const QRectF inViewport = blockBoundingGeometry(block).translated(contentOffset());
    return inViewport.toAlignedRect().translated(viewport()->pos());
}

// New lines are told one by one, so a screen reader can follow the run as it goes; a box
// emptied or rewritten is told as a whole.
void StatusLinesView::onLinesChanged()
{
    const int lines = lineCount();
    if (lines > m_announcedLines) {
        for (int i = m_announcedLines; i < lines; ++i)
            NotifyAccessibleChild(this, i, QAccessible::ObjectCreated);
    } else if (lines != m_announcedLines) {
        NotifyAccessibility(this, QAccessible::ObjectReorder);
    }
    m_announcedLines = lines;
}
