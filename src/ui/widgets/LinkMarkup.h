#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

// The caption markup of the link label, read into styled text runs:
//   <b> <i> <u>            bold, italic, underlined
//   <color=...>            a CSS colour name, "#RRGGBB", or a Windows colour
//                          number (decimal or "$" hex) laid out as $00BBGGRR
//   <link> <link=param>    a link, numbered from 0 in the order of the tags
//   <br> <p>               line break, paragraph break
// Tag names ignore letter case; any closing tag ends the innermost open
// element, whatever its name ("</p>" and "</br>" too). "&lt;" and "&gt;" stand
// for "<" and ">". Every CR LF pair is deleted first; every other character,
// a lone CR or LF included, stays in the text (only <br> and <p> break lines).
// The reader accepts any input: unknown tags open a neutral element, stray
// closing tags are ignored, and a "<" that starts no tag is shown as it stands.

struct LinkMarkupRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color;  // invalid: the label's own colour (or the link colour)
    int link = -1; // the link this text belongs to, or -1
};

struct LinkMarkupItem
{
    enum class Kind { Text, LineBreak, ParagraphBreak };
    Kind kind = Kind::Text;
    LinkMarkupRun run; // Kind::Text only
};

struct LinkMarkupLink
{
    QString text;  // the link's own text, tags removed
    QString param; // after "=" in the opening tag; empty without one
};

struct LinkMarkupDocument
{
    QList<LinkMarkupItem> items;
    QList<LinkMarkupLink> links;
};

LinkMarkupDocument ParseLinkMarkup(const QString &caption);

// A colour as the <color=...> tag names it; nullopt when it names none.
std::optional<QColor> ParseMarkupColor(const QString &value);

// The text without markup: "\n" for a line break, "\n\n" for a paragraph break.
QString LinkMarkupPlainText(const LinkMarkupDocument &document);
