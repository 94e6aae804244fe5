// No text of the window is cut, at any screen density: every page, at the density this program
// runs at, and at scale factors 1.5 and 2 in programs of its own (QT_SCALE_FACTOR is read when
// the application starts). The pages' texts are read in the language the case names; with
// KELVARO_TEST_ARTEFACTS a picture of each page is kept.
#include "ui/TfrmRelicorMain.h"

#include "PageWalk.h"

#include "i18n/InterfaceLanguage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// What one control shows beyond its contents rectangle, or nothing.
struct Cut
{
    QString control;
    QString text;
    qreal needed;
    qreal available;
};

QString withoutMnemonic(QString text)
{
    return text.replace(u"&&"_qs, u"\x01"_qs).remove(u'&').replace(u'\x01', u'&');
}

// The contents rectangle of a button as its style draws it.
QRect buttonContents(QAbstractButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(&button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(&button))
        element = QStyle::SE_RadioButtonContents;
    return button.style()->subElementRect(element, &option, &button);
}

// The texts of the window's shown labels and buttons that do not fit their controls: a line
// (or, in a wrapped label, a word) wider than the contents rectangle, or a wrapped text taller.
QList<Cut> cutTexts(QWidget &window)
{
    QList<Cut> cuts;
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(&window))
            continue;
        const QFontMetricsF metrics(widget->font(), widget);
        const QString name = widget->objectName().isEmpty()
                                 ? QString::fromLatin1(widget->metaObject()->className())
                                 : widget->objectName();
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->text().isEmpty())
                continue;
            QString text = label->text();
            if (label->textFormat() == Qt::RichText ||
                (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
                QTextDocument document;
                document.setDefaultFont(label->font());
                document.setHtml(text);
                text = document.toPlainText();
            }
            const qreal available =
                label->contentsRect().width() - 2 * label->margin() - qMax(0, label->indent());
            const QStringList pieces =
                label->wordWrap() ? text.split(QRegularExpression(u"\\s+"_qs)) : text.split(u'\n');
            for (const QString &piece : pieces) {
                const qreal needed = metrics.horizontalAdvance(piece);
                if (needed > available)
                    cuts.append({name, piece, needed, available});
            }
            if (label->wordWrap()) {
                const int height = label->heightForWidth(label->width());
                if (height > label->height())
                    cuts.append(
                        {name + u" (height)"_qs, text, qreal(height), qreal(label->height())});
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (button->text().isEmpty())
                continue;
            const QString text = withoutMnemonic(button->text());
            qreal needed = metrics.horizontalAdvance(text);
            if (!button->icon().isNull())
                needed += button->iconSize().width() + 4;
            const qreal available = buttonContents(*button).width();
            if (needed > available)
                cuts.append({name, text, needed, available});
        }
    }
    return cuts;
}

// Reads the window's texts in `language` (a code such as "en" or "da"), with the catalogues the
// program itself installs for it.
bool useLanguage(const QString &language)
{
    if (language == u"en")
        return InstallInterfaceLanguage(InterfaceLanguage::English);
    if (language == u"da")
        return InstallInterfaceLanguage(InterfaceLanguage::Danish);
    return false;
}

class PageTextsFit : public ::testing::TestWithParam<const char *>
{};

TEST_P(PageTextsFit, AtThisProgramsScale)
{
    ASSERT_TRUE(useLanguage(QString::fromLatin1(GetParam())))
        << "no translation into " << GetParam();
    const qreal scale = ExpectedDevicePixelRatio();
    QStringList states;
    WalkPages([&](QWidget &window, const QString &state) {
        states.append(state);
        EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), scale) << state.toStdString();
        KeepPagePicture(window, QString::fromLatin1(GetParam()) + u' ' + state);
        for (const Cut &cut : cutTexts(window))
            ADD_FAILURE() << "at scale " << scale << " on " << state.toStdString() << ": "
                          << cut.control.toStdString() << " \"" << cut.text.toStdString()
                          << "\" needs " << cut.needed << " px of " << cut.available;
    });
    EXPECT_EQ(states,
              (QStringList{u"welcome"_qs, u"help"_qs, u"welcome again"_qs, u"select documents"_qs,
                           u"confirm documents"_qs, u"processing"_qs, u"error"_qs, u"success"_qs,
                           u"cancel"_qs, u"welcome offline"_qs}));
}

// Languages the window's texts are checked in.
INSTANTIATE_TEST_SUITE_P(Languages, PageTextsFit, ::testing::Values("en", "da"),
                         [](const auto &info) { return std::string(info.param); });

// The same walk at the scale factors of denser screens, each in a program of its own.
TEST(PageTextsFitAtScale, OneAndAHalfAndTwo)
{
    RunAtScales(u"Languages/PageTextsFit.*"_qs);
}

} // namespace
