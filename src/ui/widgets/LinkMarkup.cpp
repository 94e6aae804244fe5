/*
 * Reads the link label's caption markup into a LinkMarkupDocument. Reader makes one left-to-right
 * pass, splitting the caption into tags and text pieces. Tags push or pop whole styles on a stack,
 * while each text piece becomes a run in the innermost style, joins the previous run when the
 * styles match, and is also added to the text of the link it falls in. ParseMarkupColor resolves
 * the values of color tags, and LinkMarkupPlainText flattens the items back into text.
 */
#include "ui/widgets/LinkMarkup.h"

#include <functional>

namespace {

bool isNameChar(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'_';
}

bool isNameStart(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Trims, then strips one pair of matching quotes: "\"red\"" becomes "red", while "\"red'" is left
// as it is.
QString unquoted(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    return value;
}

class Reader
{
public:
    LinkMarkupDocument document;

    void read(const QString &caption)
    {
        QString text = caption;
        // Only CR LF pairs are removed; a lone CR or LF stays in the text.
        text.remove(QStringLiteral("\r\n"));
        const qsizetype n = text.size();
        qsizetype i = 0;
        while (i < n) {
            if (text.at(i) == u'<') {
                const qsizetype end = tagEnd(text, i);
                // tagEnd returns either -1 or an index past i, so a positive end always means a
                // tag.
                if (end > 0) {
                    tag(QStringView(text).sliced(i + 1, end - i - 1));
                    i = end + 1;
                    continue;
                }
                // Not a tag: the "<" is text.
                addText(QStringLiteral("<"));
                ++i;
                continue;
            }
            // Entities are decoded only after tags have been found, so "&lt;b>" is shown as the
            // text "<b>" and opens nothing.
            qsizetype next = text.indexOf(u'<', i);
            if (next < 0)
                next = n;
            addText(decodeEntities(QStringView(text).sliced(i, next - i)));
            i = next;
        }
    }

private:
    // The style inside each open element; the innermost is last. Keeping
    // whole styles makes every tag and text piece cost the same, however
    // deep the nesting.
    QList<LinkMarkupRun> stack;

    LinkMarkupRun currentStyle() const { return stack.isEmpty() ? LinkMarkupRun() : stack.last(); }

    // The new style starts as a copy of the enclosing one, so a closing tag restores the outer
    // style just by dropping the last entry.
    void open(const std::function<void(LinkMarkupRun &)> &change)
    {
        LinkMarkupRun style = currentStyle();
        change(style);
        stack.append(style);
    }

    // Index of the ">" that closes the tag opening at `start`, or -1 when no
    // tag starts there (no name after "<", or another "<" comes first).
    static qsizetype tagEnd(const QString &text, qsizetype start)
    {
        qsizetype p = start + 1;
        if (p < text.size() && text.at(p) == u'/')
            ++p;
        // A "<" must be followed by a letter, after an optional "/": "< b>", "<3" and "</>" are
        // all plain text.
        if (p >= text.size() || !isNameStart(text.at(p)))
            return -1;
        for (; p < text.size(); ++p) {
            if (text.at(p) == u'>')
                return p;
            // In "<a<b>" the first "<" is text, because a second "<" comes before any ">"; the
            // scan then restarts at that second "<".
            if (text.at(p) == u'<')
                return -1;
        }
        return -1;
    }

    static QString decodeEntities(QStringView text)
    {
        QString out = text.toString();
        if (out.contains(u'&')) {
            // Only these two entities are known; "&amp;" and every other entity stay as written.
            out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
            out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
        }
        return out;
    }

    void tag(QStringView body)
    {
        const bool closing = body.startsWith(u'/');
        if (closing)
            body = body.sliced(1);
        qsizetype nameEnd = 0;
        while (nameEnd < body.size() && isNameChar(body.at(nameEnd)))
            ++nameEnd;
        // The name ends at the first character that is not a letter, digit, "-" or "_"; "<link=x>"
        // gives the name "link" and the rest "=x".
        const QString name = body.first(nameEnd).toString().toLower();
        QStringView rest = body.sliced(nameEnd).trimmed();
        std::optional<QString> value;
        // A value exists only when "=" follows the name directly, apart from spaces: "<link x=1>"
        // has no value, so its param is empty.
        if (rest.startsWith(u'='))
            value = unquoted(rest.sliced(1).toString());

        if (closing) {
            // The name does not matter, "</p>" and "</br>" included.
            if (!stack.isEmpty())
                stack.removeLast();
            return;
        }
        // br and p push nothing, so a closing tag after them pops an enclosing element: in
        // "<b>x<p>y</p>z" the "</p>" ends the bold, and "z" is plain.
        if (name == u"br") {
            addBreak(LinkMarkupItem::Kind::LineBreak);
        } else if (name == u"p") {
            addBreak(LinkMarkupItem::Kind::ParagraphBreak);
        } else if (name == u"b") {
            open([](LinkMarkupRun &s) { s.bold = true; });
        } else if (name == u"i") {
            open([](LinkMarkupRun &s) { s.italic = true; });
        } else if (name == u"u") {
            open([](LinkMarkupRun &s) { s.underline = true; });
        } else if (name == u"color") {
            // A value that names no colour keeps the enclosing one.
            const std::optional<QColor> color = ParseMarkupColor(value.value_or(QString()));
            // The lambda captures color by reference, which is sound because open calls it before
            // returning.
            open([&](LinkMarkupRun &s) {
                if (color)
                    s.color = *color;
            });
        } else if (name == u"link") {
            // The number is the count of links before the append, which numbers links from 0 in
            // the order of their opening tags. For a link nested in another, the inner number
            // replaces the outer one in the style, so the inner link's text is not added to the
            // outer link's text.
            const int number = int(document.links.size());
            document.links.append({QString(), value.value_or(QString())});
            open([&](LinkMarkupRun &s) {
                s.link = number;
                // A colour from outside the link gives way to the link colour.
                s.color = QColor();
            });
        } else {
            // Unknown tags still push a style, so that their closing tags pop that entry and not
            // an enclosing one.
            open([](LinkMarkupRun &) {});
        }
    }

    void addText(const QString &text)
    {
        if (text.isEmpty())
            return;
        const LinkMarkupRun style = currentStyle();
        // A link's text collects all the text inside it, across changes of bold, colour and the
        // like.
        if (style.link >= 0)
            document.links[style.link].text += text;
        // Text of the same style continues the last run.
        if (!document.items.isEmpty()) {
            LinkMarkupItem &last = document.items.last();
            // Runs merge only with a directly preceding text item; a break always starts a new run
            // after it.
            if (last.kind == LinkMarkupItem::Kind::Text && sameStyle(last.run, style)) {
                last.run.text += text;
                return;
            }
        }
        LinkMarkupItem item;
        item.run = style;
        item.run.text = text;
        document.items.append(item);
    }

    static bool sameStyle(const LinkMarkupRun &a, const LinkMarkupRun &b)
    {
        // The runs' text is left out of the comparison; only the style fields decide.
        return a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
               a.color == b.color && a.link == b.link;
    }

    void addBreak(LinkMarkupItem::Kind kind)
    {
        LinkMarkupItem item;
        item.kind = kind;
        document.items.append(item);
    }
};

} // namespace

LinkMarkupDocument ParseLinkMarkup(const QString &caption)
{
    Reader reader;
    reader.read(caption);
    return std::move(reader.document);
}

std::optional<QColor> ParseMarkupColor(const QString &value)
{
    const QString v = unquoted(value);
    // A value that is empty or only spaces names no colour.
    if (v.isEmpty())
        return std::nullopt;

    // Windows colour numbers: $00BBGGRR. A high byte other than 0 names a
    // system or palette colour, which has no fixed value here.
    auto windowsColor = [](QStringView digits, int base) -> std::optional<QColor> {
        bool ok = false;
        const qulonglong n = digits.toULongLong(&ok, base);
        if (!ok || n > 0xFFFFFF || digits.startsWith(u'-') || digits.startsWith(u'+'))
            return std::nullopt;
        return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
    };
    if (v.startsWith(u'$'))
        return windowsColor(QStringView(v).sliced(1), 16);
    // v is not empty here, so front() is valid; a leading digit selects a decimal number, and a
    // "+" or "-" first takes neither this path nor the "$" one.
    if (v.front().isDigit())
        return windowsColor(v, 10);

    if (v.startsWith(u'#')) {
        const QColor c = QColor::fromString(v);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }

    // Names: CSS names, also with the "cl" prefix Windows programs write.
    for (const QString &name :
         {v, v.startsWith(QStringLiteral("cl"), Qt::CaseInsensitive) ? v.sliced(2) : QString()}) {
        // Only strings made entirely of ASCII letters are looked up as names, so values such as
        // "light blue" or "red2" name no colour.
        bool letters = !name.isEmpty();
        for (QChar c : name)
            letters = letters && isNameStart(c);
        if (!letters)
            continue;
        const QColor c = QColor::fromString(name);
        if (c.isValid())
            return c;
    }
    return std::nullopt;
}

QString LinkMarkupPlainText(const LinkMarkupDocument &document)
{
    QString text;
    for (const LinkMarkupItem &item : document.items) {
        switch (item.kind) {
        case LinkMarkupItem::Kind::Text:
            text += item.run.text;
            break;
        case LinkMarkupItem::Kind::LineBreak:
            text += u'\n';
            break;
        case LinkMarkupItem::Kind::ParagraphBreak:
            // A paragraph break counts as two newlines, so "a<p>b" flattens to "a\n\nb".
            text += QStringLiteral("\n\n");
            break;
        }
    }
    return text;
}
