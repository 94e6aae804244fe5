// No text of the window is cut, at any screen density: every page, at the density this program
// runs at, and at scale factors 1.5 and 2 in programs of its own (QT_SCALE_FACTOR is read when
// the application starts). The pages' texts are read in the language the case names.
#include "ui/TfrmRelicorMain.h"

#include "WizardTestHelpers.h"

#include "fakes/FakeDesktopServices.h"
#include "fakes/FakeSettingsStore.h"
#include "i18n/InterfaceLanguage.h"
#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The window with the unlock run and the check lists' loading replaced: the batch fails or
// succeeds as the walk needs, and the lists hold entries as a run leaves them.
class WalkedWindow : public TfrmRelicorMain
{
public:
    using TfrmRelicorMain::TfrmRelicorMain;

    bool batchSucceeds = false;
    std::function<void()> duringBatch;

    bool ProcessFiles() override
    {
        if (duringBatch)
            duringBatch();
        if (batchSucceeds)
            return true;
        fill(u"chlFailedFiles"_qs);
        return false;
    }
    bool LoadCheckListBox() override
    {
        fill(u"chlSelectedFiles"_qs);
        return true;
    }
    bool LoadErrorFilesToCheckListBox() override { return true; }
    int GetNoOfSelectedFiles() const override { return 2; }

private:
    void fill(const QString &listName)
    {
        auto *list = findChild<QListWidget *>(listName);
        const QSignalBlocker quiet(list);
        list->clear();
        for (const QString &name :
             {u"Annual Report 2025.pdf"_qs, u"Atlas of Coastal Maps.pdf"_qs}) {
            auto *item = new QListWidgetItem(name, list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Checked);
        }
    }
};

std::unique_ptr<WalkedWindow> makeWindow(bool online)
{
    TfrmRelicorMain::Services services;
    services.settingsStore = std::make_unique<FakeSettingsStore>();
    services.desktopServices = std::make_unique<FakeDesktopServices>();
    services.connectionTest = [online] { return online; };
    services.updateCheck = [] {};
    services.quit = [] {};
    services.reportMessage = [](QWidget *, const QString &) {};
    return std::make_unique<WalkedWindow>(std::move(services));
}

// Shows every page of the window in the states a user meets them in (the welcome page online
// and offline, the processing page while the batch runs, the error page with failed
// documents ...) and calls visit with the window and a name for what shows. One walk for every
// check of the pages.
void WalkPages(const std::function<void(QWidget &window, const QString &state)> &visit)
{
    for (const bool online : {true, false}) {
        std::unique_ptr<WalkedWindow> window = makeWindow(online);
        window->show();
        QApplication::processEvents();
        visit(*window, online ? u"welcome"_qs : u"welcome offline"_qs);
        if (!online)
            break;
        WizardControl &wizard = *window->wizard();
        // Activates the page `name`; the flow may lead on to the page `arrives`.
        const auto go = [&](const char *name, const char *arrives, const QString &state) {
            wizard.setActivePage(window->findChild<WizardPage *>(QString::fromLatin1(name)));
            QApplication::processEvents();
            EXPECT_EQ(ActivePageName(wizard), QString::fromLatin1(arrives));
            visit(*window, state);
        };
        go("PageHelp", "PageHelp", u"help"_qs);
        go("PageWelcome", "PageWelcome", u"welcome again"_qs);
        go("PageSelectDocuments", "PageSelectDocuments", u"select documents"_qs);
        go("PageConfirmDocuments", "PageConfirmDocuments", u"confirm documents"_qs);
        window->duringBatch = [&] {
            QApplication::processEvents();
            visit(*window, u"processing"_qs);
        };
        go("PageProcessDocuments", "PageError", u"error"_qs); // the batch fails
        window->duringBatch = nullptr;
        window->batchSucceeds = true;
        go("PageProcessDocuments", "PageSuccess", u"success"_qs);
        go("PageCancel", "PageCancel", u"cancel"_qs);
    }
}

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
    const QByteArray asked = qgetenv("QT_SCALE_FACTOR");
    const qreal scale = asked.isEmpty() ? 1.0 : asked.toDouble();
    QStringList states;
    WalkPages([&](QWidget &window, const QString &state) {
        states.append(state);
        EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), scale) << state.toStdString();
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
    for (const char *scale : {"1.5", "2"}) {
        SCOPED_TRACE(scale);
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_SCALE_FACTOR"_qs, QString::fromLatin1(scale));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {u"--gtest_filter=Languages/PageTextsFit.*"_qs});
        ASSERT_TRUE(run.waitForFinished(240000));
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(u"[  PASSED  ]"_qs)) << output.toStdString();
    }
}

} // namespace
