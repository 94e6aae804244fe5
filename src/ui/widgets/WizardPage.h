#pragma once

#include "ui/widgets/WizardButtons.h"

#include <QWidget>

#include <functional>
#include <map>

class QLabel;
class QVBoxLayout;

// One page of a WizardControl: its header texts, its button sets, whether it can be reached,
// and page-level button handlers that may stop the wizard's own handling of a click.
class WizardPage : public QWidget
{
    Q_OBJECT
public:
    // Welcome: a band down the left edge with a picture at its top.
    // Interior: a header band across the top.
    enum class Layout { Welcome, Interior };

    // A page-level button handler; setting the flag stops all further handling of the click.
    using ButtonHandler = std::function<void(bool &stop)>;

    static constexpr int WelcomeBandWidth = 150;
    static constexpr int InteriorHeaderHeight = 70;

    explicit WizardPage(Layout layout = Layout::Interior, QWidget *parent = nullptr);

    Layout pageLayout() const { return m_layout; }

    QString title() const;
    void setTitle(const QString &title);
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);

    WizardButtons visibleButtons() const { return m_visibleButtons; }
    void setVisibleButtons(WizardButtons buttons);
    WizardButtons enabledButtons() const { return m_enabledButtons; }
    void setEnabledButtons(WizardButtons buttons);

    // A disabled page can neither be activated nor reached by navigation. Independent of
    // QWidget's own enabled state, which would grey out the page's controls.
    bool pageEnabled() const { return m_pageEnabled; }
    void setPageEnabled(bool enabled) { m_pageEnabled = enabled; }

    // A page with false is passed over by Start, Last, Back and Next; it is reached only by
    // activating it directly.
    bool enableJumpToPage() const { return m_enableJumpToPage; }
    void setEnableJumpToPage(bool enable) { m_enableJumpToPage = enable; }

    void setButtonHandler(WizardButtonKind kind, ButtonHandler handler);
    const ButtonHandler *buttonHandler(WizardButtonKind kind) const;

    // The area below the header (interior) or beside the band (welcome) that holds the
    // page's own controls. It has no layout; give it one.
    QWidget *body() const { return m_body; }
    // The header band of an interior page, or the title area of a welcome page.
    QWidget *header() const { return m_header; }
    // Welcome layout only: the picture at the top of the band (empty on interior pages).
    void setBandPicture(const QPixmap &picture);
    // A widget shown at the right end of the header (a logo); the page takes ownership.
    void setHeaderWidget(QWidget *widget);

signals:
    // The visible or enabled set changed; the wizard refreshes its bar when this is its
    // active page.
    void buttonsChanged();

private:
    Layout m_layout;
    WizardButtons m_visibleButtons = WizardButtons(bkBack | bkNext | bkCancel);
    WizardButtons m_enabledButtons = AllWizardButtons;
    bool m_pageEnabled = true;
    bool m_enableJumpToPage = true;
    std::map<WizardButtonKind, ButtonHandler> m_handlers;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_bandPicture = nullptr;
    QVBoxLayout *m_headerTexts = nullptr;
};
