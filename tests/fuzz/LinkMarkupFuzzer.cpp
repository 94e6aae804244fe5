// The link label's caption markup over any text: every run and link the reader
// returns must be consistent with the input.
#include "FuzzSupport.h"

#include "ui/widgets/LinkMarkup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArrayView rest(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    const fuzz::ExactText caption(data[0] & 1 ? fuzz::rawUtf16(rest) : QString::fromUtf8(rest));

    const LinkMarkupDocument document = ParseLinkMarkup(caption.text());
    qsizetype textLength = 0;
    for (const LinkMarkupItem &item : document.items) {
        if (item.kind != LinkMarkupItem::Kind::Text)
            continue;
        textLength += item.run.text.size();
        fuzz::check(item.run.link >= -1 && item.run.link < document.links.size(),
                    "a run names a link that does not exist");
    }
    // Markup and entities only ever shorten the text.
    fuzz::check(textLength <= caption.text().size(), "more text than the caption holds");
    for (const LinkMarkupLink &link : document.links) {
        fuzz::check(link.text.size() <= caption.text().size(),
                    "a link text longer than the caption");
        fuzz::check(link.param.size() <= caption.text().size(),
                    "a link parameter longer than the caption");
    }
    const QString plain = LinkMarkupPlainText(document);
    fuzz::check(plain.size() >= textLength, "plain text loses characters");

    // The colour names of <color=...> read on their own, as the tag hands them over.
    if (caption.text().size() <= 64)
        (void)ParseMarkupColor(caption.text());
    return 0;
}
