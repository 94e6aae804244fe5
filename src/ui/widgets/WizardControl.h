#pragma once

#include "ui/widgets/WizardButtons.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <map>

class QPushButton;
class QGridLayout;
class WizardPage;

// A wizard: pages in a fixed order, one active at a time, and a button bar whose buttons follow
// the active page's sets. It knows nothing of what its pages hold.
//
// Adding a page never activates it: the owner activates the first page once everything around
// the wizard exists (selectFirstPage), so that first activation runs exactly once.
class WizardControl : public QWidget
{
    Q_OBJECT
public:
    // Runs before a page change with the page still active; it may replace the target.
    using ChangingHandler = std::function<void(WizardPage *&target)>;
    using Handler = std::function<void()>;

    static constexpr int ButtonBarHeight = 42;
    static constexpr int ButtonHeight = 25;

    explicit WizardControl(QWidget *parent = nullptr);

    // Appends a page (reparented to the wizard, hidden until activated).
    void addPage(WizardPage *page);
    int pageCount() const { return static_cast<int>(m_pages.size()); }
    WizardPage *page(int index) const;
    int pageIndex(const WizardPage *page) const;

    WizardPage *activePage() const { return m_activePage; }
    // How many page changes have been made: a handler that lets events run in between can
    // tell whether the page changed meanwhile, even when it changed back.
    quint64 pageChanges() const { return m_pageChanges; }
    // Changes to the page. Nothing happens for a disabled page, for the active page or for a
    // page that is not in the wizard.
    void setActivePage(WizardPage *page);

    // From index `from`, steps by `direction` (+1 or -1) to the next enabled page that accepts
    // jumps; -1 when it runs past either end. `from` may be -1 or pageCount().
    int findNextPage(int from, int direction) const;

    void selectFirstPage();
    void selectLastPage();
    void selectNextPage();
    void selectPriorPage();

    void setOnActivePageChanging(ChangingHandler handler) { m_onChanging = std::move(handler); }
    void setOnActivePageChanged(Handler handler) { m_onChanged = std::move(handler); }
    // The wizard-level handler of a button kind, run after the active page's handler unless
    // that one stopped the click.
    void setButtonHandler(WizardButtonKind kind, Handler handler);

    QPushButton *button(WizardButtonKind kind) const;
    QWidget *buttonBar() const { return m_buttonBar; }
    // True when the button is in the active page's visible set and in its enabled set.
    bool buttonUsable(WizardButtonKind kind) const;

    // Enter presses Next, else Finish; Esc presses Cancel; each only when usable.
    // Returns whether a button took the key. A focused bar button takes Enter, Return and
    // Space itself before they come here.
    bool handleDialogKey(int key);

    // Puts the bar's buttons at the end of the window's Tab chain, from left to right as they
    // sit, so that Tab goes through a page's controls first. Call it once the pages' controls
    // exist: controls made later join the chain after the bar.
    void placeButtonsLastInTabOrder();

    // Refreshes the bar from the active page's sets.
    void updateButtons();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buttonClick(WizardButtonKind kind);
    void onPageButtonsChanged();

    QList<WizardPage *> m_pages;
    WizardPage *m_activePage = nullptr;
    quint64 m_pageChanges = 0;
    QWidget *m_pageArea = nullptr;
    QGridLayout *m_pageStack = nullptr;
    QWidget *m_buttonBar = nullptr;
    std::map<WizardButtonKind, QPushButton *> m_buttons;
    std::map<WizardButtonKind, Handler> m_handlers;
    ChangingHandler m_onChanging;
    Handler m_onChanged;
};
