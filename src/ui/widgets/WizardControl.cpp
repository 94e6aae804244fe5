/*
 * Hosts wizard pages in one grid cell, showing only the active one, above a rule and a bar of
 * seven push buttons; the active page decides which buttons are shown and enabled. A click runs
 * through buttonClick: first the page's handler, which can stop it, then the handler set here for
 * that kind, then the built-in move for Start, Last, Back or Next. Every move goes through
 * setActivePage, which lets the changing callback alter the target, swaps the shown page,
 * refreshes the bar and then calls the changed callback. Enter presses Next, or else Finish, and
 * Escape presses Cancel; Enter on a focused bar button presses that button through the event
 * filter.
 */
#include "ui/widgets/WizardControl.h"

#include "ui/widgets/WizardPage.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One bar button: its kind, object name, untranslated caption and fixed width in pixels.
struct ButtonLook
{
    WizardButtonKind kind;
    const char *objectName;
    const char *caption;
    int width;
};

// Captions, widths and names of the bar's buttons, in bar order.
// The bar from left to right.
constexpr std::array<WizardButtonKind, 7> BarOrder{bkHelp, bkStart,  bkLast,  bkBack,
                                                   bkNext, bkFinish, bkCancel};

// Construction walks these in this order; placement on the bar comes from BarOrder.
constexpr std::array<ButtonLook, 7> ButtonLooks{{
    {bkStart, "ButtonStart", QT_TRANSLATE_NOOP("WizardControl", "&Start"), 85},
    {bkLast, "ButtonLast", QT_TRANSLATE_NOOP("WizardControl", "To &Last Page"), 85},
    {bkBack, "ButtonBack", QT_TRANSLATE_NOOP("WizardControl", "&Back"), 75},
    {bkNext, "ButtonNext", QT_TRANSLATE_NOOP("WizardControl", "&Next"), 75},
    {bkFinish, "ButtonFinish", QT_TRANSLATE_NOOP("WizardControl", "&Finish"), 75},
    {bkCancel, "ButtonCancel", QT_TRANSLATE_NOOP("WizardControl", "Cancel"), 75},
    {bkHelp, "ButtonHelp", QT_TRANSLATE_NOOP("WizardControl", "&Help"), 75},
}};

bool isEnterKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool hasCommandModifier(Qt::KeyboardModifiers modifiers)
{
    // Shift is not among these, so Shift+Enter still counts as Enter.
    return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

} // namespace

WizardControl::WizardControl(QWidget *parent)
    : QWidget(parent)
{
    m_pageArea = new QWidget(this);
    m_pageArea->setObjectName(QStringLiteral("pageArea"));
    // All pages share one cell; only the active one is shown. A stacked widget is avoided on
    // purpose: it makes its first page current (and signals it) the moment the page is added.
    m_pageStack = new QGridLayout(m_pageArea);
    m_pageStack->setContentsMargins(0, 0, 0, 0);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);

    m_buttonBar = new QWidget(this);
    m_buttonBar->setObjectName(QStringLiteral("buttonBar"));
    m_buttonBar->setFixedHeight(ButtonBarHeight);
    for (const ButtonLook &look : ButtonLooks) {
        // tr uses the same WizardControl context the captions were marked with.
        auto *button = new QPushButton(tr(look.caption), m_buttonBar);
        button->setObjectName(QString::fromLatin1(look.objectName));
        button->setFixedSize(look.width, ButtonHeight);
        // Enter on a focused button is handled here, not by the default-button rules of
        // dialogs, which would move the default from button to button.
        button->setAutoDefault(false);
        // The filter lets eventFilter see Enter before the button does.
        button->installEventFilter(this);
        button->hide();
        const WizardButtonKind kind = look.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] { buttonClick(kind); });
        m_buttons[kind] = button;
    }
    // Next carries its arrow after the text.
    m_buttons[bkNext]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_buttons[bkNext]->setLayoutDirection(Qt::RightToLeft);
    // A translated caption may be longer than the English one the widths are made for: its
    // button grows to hold it. The English bar keeps its widths.
    for (const ButtonLook &look : ButtonLooks) {
        QPushButton *button = m_buttons[look.kind];
        // Unequal text means a translation was loaded; a 75-pixel button whose translated caption
        // needs 110 pixels gets 110.
        if (button->text() != QLatin1String(look.caption))
            button->setFixedWidth(std::max(look.width, button->sizeHint().width()));
    }

    auto *bar = new QHBoxLayout(m_buttonBar);
    bar->setContentsMargins(8, 0, 8, 0);
    bar->setSpacing(6);
    for (WizardButtonKind kind : BarOrder) {
        // The stretch before Back leaves Help, Start and Last on the left and pushes Back, Next,
        // Finish and Cancel to the right.
        if (kind == bkBack)
            bar->addStretch(1);
        bar->addWidget(m_buttons[kind]);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_pageArea, 1);
    column->addWidget(rule);
    column->addWidget(m_buttonBar);
}

void WizardControl::addPage(WizardPage *page)
{
    // Null pages and pages already added are ignored.
    if (!page || m_pages.contains(page))
        return;
    // Added pages stay hidden; adding never makes a page active.
    page->hide();
    m_pageStack->addWidget(page, 0, 0);
    m_pages.append(page);
    connect(page, &WizardPage::buttonsChanged, this, &WizardControl::onPageButtonsChanged);
}

WizardPage *WizardControl::page(int index) const
{
    return index >= 0 && index < m_pages.size() ? m_pages.at(index) : nullptr;
}

int WizardControl::pageIndex(const WizardPage *page) const
{
    return static_cast<int>(m_pages.indexOf(const_cast<WizardPage *>(page)));
}

void WizardControl::setActivePage(WizardPage *page)
{
    // Nothing runs, callbacks included, for a disabled, foreign or already active page.
    if (!page || !m_pages.contains(page) || !page->pageEnabled() || page == m_activePage)
        return;

    WizardPage *target = page;
    if (m_onChanging) {
        // A copy, so the call survives the callback replacing itself; the same checks are then
        // repeated on whatever target holds after it.
        const ChangingHandler changing = m_onChanging;
        changing(target);
    }
    if (!target || target == m_activePage || !m_pages.contains(target) || !target->pageEnabled())
        return;

    if (m_activePage)
        m_activePage->hide();
    target->show();
    target->raise();
    // A disabled page is shown but not given the focus.
    if (target->isEnabled())
        target->setFocus(Qt::OtherFocusReason);
    m_activePage = target;
    ++m_pageChanges;
    // The bar follows the new page before the changed callback runs.
    updateButtons();

    if (m_onChanged) {
        const Handler changed = m_onChanged;
        changed();
    }
}

int WizardControl::findNextPage(int from, int direction) const
{
    if (direction == 0)
        return -1;
    // Any positive direction walks one page forward and any negative one walks back.
    direction = direction > 0 ? 1 : -1;
    // With pages 0 to 4, going forward from 1, page 2 disabled and page 3 jumpable, the result is
    // 3; when none is found the result is -1, which page() turns into null and setActivePage
    // ignores.
    for (int i = from + direction; i >= 0 && i < m_pages.size(); i += direction) {
        const WizardPage *candidate = m_pages.at(i);
        // Pages that refuse jumps are skipped by every select call, though setActivePage can still
        // show them.
        if (candidate->pageEnabled() && candidate->enableJumpToPage())
            return i;
    }
    return -1;
}

void WizardControl::selectFirstPage()
{
    // Starting from -1 makes the scan begin at page 0.
    setActivePage(page(findNextPage(-1, +1)));
}

void WizardControl::selectLastPage()
{
    // Starting from pageCount makes the backward scan begin at the last page.
    setActivePage(page(findNextPage(pageCount(), -1)));
}

void WizardControl::selectNextPage()
{
    // With no active page, pageIndex gives -1, so Next selects the first jumpable page.
    setActivePage(page(findNextPage(pageIndex(m_activePage), +1)));
}

void WizardControl::selectPriorPage()
{
    if (!m_activePage)
        return;
    setActivePage(page(findNextPage(pageIndex(m_activePage), -1)));
}

void WizardControl::setButtonHandler(WizardButtonKind kind, Handler handler)
{
    // An empty handler removes the entry rather than storing it.
    if (handler)
        m_handlers[kind] = std::move(handler);
    else
        m_handlers.erase(kind);
}

QPushButton *WizardControl::button(WizardButtonKind kind) const
{
    const auto it = m_buttons.find(kind);
    return it == m_buttons.end() ? nullptr : it->second;
}

bool WizardControl::buttonUsable(WizardButtonKind kind) const
{
    const QPushButton *b = button(kind);
    // isHidden checks the button's own flag, so a button the page shows counts as usable even
    // before the control itself is shown.
    return b && !b->isHidden() && b->isEnabled();
}

bool WizardControl::handleDialogKey(int key)
{
    WizardButtonKind kind;
    // Next is preferred; Finish is pressed only when Next is hidden or disabled.
    if (isEnterKey(key)) {
        if (buttonUsable(bkNext))
            kind = bkNext;
        else if (buttonUsable(bkFinish))
            kind = bkFinish;
        else
            return false;
    } else if (key == Qt::Key_Escape) {
        if (!buttonUsable(bkCancel))
            return false;
        kind = bkCancel;
    } else {
        return false;
    }
    // click() emits clicked, so the key goes through buttonClick like a mouse click.
    button(kind)->click();
    return true;
}

void WizardControl::placeButtonsLastInTabOrder()
{
    // Starts from the window's last widget in the focus chain; the buttons follow it in BarOrder,
    // and skipping b == last avoids ordering a widget after itself.
    QWidget *last = window()->previousInFocusChain();
    for (WizardButtonKind kind : BarOrder) {
        QPushButton *b = m_buttons.at(kind);
        if (b != last)
            setTabOrder(last, b);
        last = b;
    }
}

void WizardControl::updateButtons()
{
    // With no active page, every button is hidden and disabled.
    const WizardButtons visible = m_activePage ? m_activePage->visibleButtons() : WizardButtons();
    const WizardButtons enabled = m_activePage ? m_activePage->enabledButtons() : WizardButtons();
    for (WizardButtonKind kind : AllWizardButtonKinds) {
        QPushButton *b = m_buttons.at(kind);
        b->setVisible(visible.testFlag(kind));
        b->setEnabled(enabled.testFlag(kind));
    }
}

bool WizardControl::eventFilter(QObject *watched, QEvent *event)
{
    // A focused bar button takes Enter as it takes Space: it presses itself, never Next.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QPushButton *>(watched);
        // A disabled focused button lets Enter pass on.
        if (button && isEnterKey(key->key()) && !hasCommandModifier(key->modifiers()) &&
            button->isEnabled()) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WizardControl::keyPressEvent(QKeyEvent *event)
{
    // Ctrl, Alt and Meta combinations stay shortcuts and are never taken as Enter or Escape.
    if (hasCommandModifier(event->modifiers())) {
        QWidget::keyPressEvent(event);
        return;
    }
    if (handleDialogKey(event->key()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void WizardControl::buttonClick(WizardButtonKind kind)
{
    // Whoever presses it (the mouse, a key, assistive technology, a click animated a moment
    // ago), a button the bar does not show or does not enable does nothing.
    if (!buttonUsable(kind))
        return;
    if (m_activePage) {
        if (const WizardPage::ButtonHandler *handler = m_activePage->buttonHandler(kind)) {
            // Copied, so the run survives the page replacing its handlers; setting stop skips
            // everything after it.
            const WizardPage::ButtonHandler run = *handler;
            bool stop = false;
            run(stop);
            if (stop)
                return;
        }
    }
    // Runs for every kind, including Finish, Cancel and Help, which have no built-in move below.
    if (const auto it = m_handlers.find(kind); it != m_handlers.end()) {
        const Handler run = it->second;
        run();
    }
    switch (kind) {
    case bkStart:
        selectFirstPage();
        break;
    case bkLast:
        selectLastPage();
        break;
    case bkBack:
        selectPriorPage();
        break;
    case bkNext:
        selectNextPage();
        break;
    default:
        break;
    }
}

void WizardControl::onPageButtonsChanged()
{
    // Other pages' changes take effect when they become active, through setActivePage.
    if (sender() == m_activePage)
        updateButtons();
}
