#include "ui/widgets/LinkLabel.h"

#include "ui/widgets/FocusFrame.h"

#include "ui/widgets/LinkLabelAccessible.h"
#include "ui/widgets/WidgetAccessibility.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

#include <map>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

LinkLabel::LinkLabel(QWidget *parent)
    : QWidget(parent)
{
    InstallWidgetAccessibility();
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
}

void LinkLabel::setCaption(const QString &caption)
{
    m_caption = caption;
    m_document = ParseLinkMarkup(caption);
    m_pressedLink = -1;
    m_focusedLink = linkCount() > 0 ? 0 : -1;
    // Tab only: a click must not move the focus here, or the mouse would see a focus frame.
    setFocusPolicy(linkCount() > 0 ? Qt::TabFocus : Qt::NoFocus);
    invalidateLayout();
    LinkLabelAccessible::notifyLinksChanged(this);
}

void LinkLabel::setFocusedLink(int LinkNumber)
{
    if (LinkNumber < 0 || LinkNumber >= linkCount() || LinkNumber == m_focusedLink)
        return;
    m_focusedLink = LinkNumber;
    update();
    LinkLabelAccessible::notifyFocusMoved(this);
}

void LinkLabel::activateLink(int LinkNumber)
{
    if (LinkNumber < 0 || LinkNumber >= linkCount())
        return;
    const LinkMarkupLink info = m_document.links.at(LinkNumber);
    emit linkClicked(LinkNumber, info.text, info.param);
}

void LinkLabel::setMargins(const QMargins &margins)
{
    setContentsMargins(margins);
    invalidateLayout();
}

QString LinkLabel::linkText(int LinkNumber) const
{
    if (LinkNumber < 0 || LinkNumber >= linkCount())
        return {};
    return m_document.links.at(LinkNumber).text;
}

QString LinkLabel::linkParam(int LinkNumber) const
{
    if (LinkNumber < 0 || LinkNumber >= linkCount())
        return {};
    return m_document.links.at(LinkNumber).param;
}

int LinkLabel::linkAt(const QPoint &pos) const
{
    ensureLayout();
    for (const Fragment &f : m_fragments) {
        if (f.link >= 0 && f.rect.contains(pos))
            return f.link;
    }
    return -1;
}

QList<QRect> LinkLabel::linkRects(int LinkNumber) const
{
    ensureLayout();
    QList<QRect> rects;
    for (const Fragment &f : m_fragments) {
        if (f.link == LinkNumber && LinkNumber >= 0)
            rects.append(f.rect);
    }
    return rects;
}

QSize LinkLabel::sizeHint() const
{
    return QSize(200, 100);
}

QSize LinkLabel::minimumSizeHint() const
{
    return QSize(0, 0);
}

bool LinkLabel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::ContentsRectChange:
    case QEvent::StyleChange:
        invalidateLayout();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void LinkLabel::resizeEvent(QResizeEvent *event)
{
    invalidateLayout();
    QWidget::resizeEvent(event);
}

void LinkLabel::invalidateLayout()
{
    m_layoutValid = false;
    update();
}

void LinkLabel::ensureLayout() const
{
    if (m_layoutValid)
        return;
    layoutFragments();
    m_layoutValid = true;
}

QFont LinkLabel::fontFor(const LinkMarkupRun &run) const
{
    QFont f = font();
    const bool link = run.link >= 0;
    if (run.bold || link)
        f.setBold(true);
    if (run.italic || link)
        f.setItalic(true);
    if (run.underline || link)
        f.setUnderline(true);
    return f;
}

// Word wrap over the runs: a word may span runs of different styles and is
// moved to the next line as a whole; blanks at the start of a wrapped line are
// dropped. A word wider than the whole line stands on a line of its own.
void LinkLabel::layoutFragments() const
{
    m_fragments.clear();
    const QRect area = contentsRect();
    const int left = area.left();
    const int right = area.left() + std::max(area.width(), 1);

    struct Piece
    {
        QString text;
        const LinkMarkupRun *run;
        bool blank;
    };
    // The pieces of the line being built, placed once the line is complete.
    struct Placed
    {
        Fragment fragment;
        int ascent;
        int descent;
    };
    QList<Placed> line;
    int x = left;
    int y = area.top();
    const QFontMetrics baseMetrics(font());
    bool wrapped = false;

    auto finishLine = [&](int extraLines) {
        int ascent = 0;
        int descent = 0;
        for (const Placed &p : line) {
            ascent = std::max(ascent, p.ascent);
            descent = std::max(descent, p.descent);
        }
        if (line.isEmpty()) {
            ascent = baseMetrics.ascent();
            descent = baseMetrics.descent();
        }
        const int baseline = y + ascent;
        for (Placed &p : line) {
            p.fragment.baseline = baseline;
            p.fragment.rect.moveTop(baseline - p.ascent);
            p.fragment.rect.setHeight(p.ascent + p.descent);
            m_fragments.append(p.fragment);
        }
        line.clear();
        y = baseline + descent + extraLines * baseMetrics.height();
        x = left;
    };

    auto place = [&](const QString &text, const LinkMarkupRun &run) {
        const QFont f = fontFor(run);
        const QFontMetrics fm(f);
        Placed p;
        p.fragment.text = text;
        p.fragment.font = f;
        p.fragment.color = run.color;
        p.fragment.link = run.link;
        const int width = fm.horizontalAdvance(text);
        p.fragment.rect = QRect(x, 0, width, 0);
        p.ascent = fm.ascent();
        p.descent = fm.descent();
        line.append(p);
        x += width;
    };

    // Split the runs into words and blanks, keeping each piece's style.
    QList<QList<Piece>> words; // a word, or a single blank piece
    QList<Piece> word;
    auto flushWord = [&]() {
        if (!word.isEmpty())
            words.append(word);
        word.clear();
    };
    auto layoutWords = [&]() {
        for (const QList<Piece> &w : words) {
            if (w.first().blank) {
                if (wrapped && line.isEmpty())
                    continue;
                place(w.first().text, *w.first().run);
                continue;
            }
            int width = 0;
            for (const Piece &p : w)
                width += QFontMetrics(fontFor(*p.run)).horizontalAdvance(p.text);
            if (x + width > right && !line.isEmpty()) {
                // Trailing blanks stay on the line they end.
                finishLine(0);
                wrapped = true;
            }
            for (const Piece &p : w)
                place(p.text, *p.run);
            wrapped = false;
        }
        words.clear();
    };

    for (const LinkMarkupItem &item : m_document.items) {
        if (item.kind != LinkMarkupItem::Kind::Text) {
            flushWord();
            layoutWords();
            finishLine(item.kind == LinkMarkupItem::Kind::ParagraphBreak ? 1 : 0);
            wrapped = false;
            continue;
        }
        const QString &text = item.run.text;
        qsizetype start = 0;
        while (start < text.size()) {
            const bool blank = isBlank(text.at(start));
            qsizetype end = start;
            while (end < text.size() && isBlank(text.at(end)) == blank)
                ++end;
            // A lone line end or tab is drawn as a space: only <br> and <p> break lines.
            const Piece piece{blank ? QString(end - start, u' ') : text.mid(start, end - start),
                              &item.run, blank};
            if (blank) {
                flushWord();
                words.append({piece});
            } else {
                word.append(piece);
            }
            start = end;
        }
    }
    flushWord();
    layoutWords();
    if (!line.isEmpty())
        finishLine(0);
}

void LinkLabel::paintEvent(QPaintEvent *)
{
    ensureLayout();
    QPainter painter(this);
    painter.setClipRect(contentsRect());
    const QColor textColor = palette().color(QPalette::WindowText);
    const QColor linkColor = palette().color(QPalette::Link);
    for (const Fragment &f : std::as_const(m_fragments)) {
        if (f.text.trimmed().isEmpty() && !f.font.underline())
            continue;
        QColor color = f.color.isValid() ? f.color : (f.link >= 0 ? linkColor : textColor);
        if (f.link >= 0 && f.link == m_pressedLink)
            color = QColor(Qt::red);
        painter.setFont(f.font);
        painter.setPen(color);
        painter.drawText(QPoint(f.rect.left(), f.baseline), f.text);
    }
    if (hasFocus())
        paintFocusFrame(painter);
}

// One frame per line the focused link runs over, around all of its pieces on that line.
void LinkLabel::paintFocusFrame(QPainter &painter) const
{
    std::map<int, QRect> lines; // by baseline
    for (const Fragment &f : std::as_const(m_fragments)) {
        if (f.link == m_focusedLink && f.link >= 0)
            lines[f.baseline] |= f.rect;
    }
    painter.setClipping(false);
    // Only the keyboard brings the focus here, so the frame is always meant to be seen.
    for (const auto &[baseline, rect] : lines)
        DrawFocusFrame(this, painter, rect.adjusted(-2, -1, 2, 1));
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    const int link = linkAt(event->position().toPoint());
    if (link >= 0) {
        m_pressedLink = link;
        // With the keyboard's focus here, the link clicked becomes the one the keys act on.
        setFocusedLink(link);
        update();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const int link = linkAt(event->position().toPoint());
    if (m_pressedLink >= 0) {
        m_pressedLink = -1;
        update();
    }
    if (link < 0) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // The receiver may run a modal dialog or delete this label.
    QPointer<LinkLabel> self(this);
    activateLink(link);
    if (self)
        updatePointer(mapFromGlobal(QCursor::pos()));
}

void LinkLabel::mouseMoveEvent(QMouseEvent *event)
{
    updatePointer(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    unsetCursor();
    QWidget::leaveEvent(event);
}

void LinkLabel::updatePointer(const QPoint &pos)
{
    if (linkAt(pos) >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void LinkLabel::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (plain && m_focusedLink >= 0 &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // A held key acts once: its repeats would otherwise reach whatever the link opened.
        event->accept();
        if (!event->isAutoRepeat())
            activateLink(m_focusedLink);
        return;
    }
    QWidget::keyPressEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent *event)
{
    // Tab enters at the first link, Shift+Tab at the last; coming back to the window or from a
    // menu keeps the link there was.
    if (event->reason() == Qt::TabFocusReason)
        m_focusedLink = linkCount() > 0 ? 0 : -1;
    else if (event->reason() == Qt::BacktabFocusReason)
        m_focusedLink = linkCount() - 1;
    update();
    QWidget::focusInEvent(event);
    // After the label's own focus notice, which Qt sends once this returns, so that a screen
    // reader ends on the link.
    QMetaObject::invokeMethod(
        this, [this] { LinkLabelAccessible::notifyFocusMoved(this); }, Qt::QueuedConnection);
}

void LinkLabel::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool LinkLabel::focusNextPrevChild(bool next)
{
    if (hasFocus()) {
        const int target = m_focusedLink + (next ? 1 : -1);
        if (target >= 0 && target < linkCount()) {
            setFocusedLink(target);
            return true;
        }
    }
    const bool moved = QWidget::focusNextPrevChild(next);
    // Nothing else takes the focus: start over at the other end.
    if (hasFocus() && linkCount() > 0) {
        setFocusedLink(next ? 0 : linkCount() - 1);
        return true;
    }
    return moved;
}
