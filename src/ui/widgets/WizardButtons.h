#pragma once

#include <QFlags>

#include <array>

// The kinds of button in a wizard's button bar, in bar order. Flags, so a page can hold a set.
enum WizardButtonKind : unsigned {
    bkStart = 0x01,
    bkLast = 0x02,
    bkBack = 0x04,
    bkNext = 0x08,
    bkFinish = 0x10,
    bkCancel = 0x20,
    bkHelp = 0x40,
};
Q_DECLARE_FLAGS(WizardButtons, WizardButtonKind)
Q_DECLARE_OPERATORS_FOR_FLAGS(WizardButtons)

inline constexpr std::array<WizardButtonKind, 7> AllWizardButtonKinds{
    bkStart, bkLast, bkBack, bkNext, bkFinish, bkCancel, bkHelp};

inline constexpr WizardButtons AllWizardButtons =
    WizardButtons(bkStart | bkLast | bkBack | bkNext | bkFinish | bkCancel | bkHelp);
