#pragma once

#include "ui/widgets/WizardControl.h"
#include "ui/widgets/WizardPage.h"

#include <QPushButton>

#include <gtest/gtest.h>

// The buttons the wizard's bar shows right now.
inline WizardButtons ShownButtons(const WizardControl &wizard)
{
    WizardButtons shown;
    for (WizardButtonKind kind : AllWizardButtonKinds)
        if (!wizard.button(kind)->isHidden())
            shown |= kind;
    return shown;
}

inline QString ActivePageName(const WizardControl &wizard)
{
    return wizard.activePage() ? wizard.activePage()->objectName() : QString("-");
}

// Clicks a bar button as a user would, which only works while it is shown.
inline void ClickWizardButton(WizardControl &wizard, WizardButtonKind kind)
{
    ASSERT_FALSE(wizard.button(kind)->isHidden())
        << "button " << unsigned(kind) << " on " << ActivePageName(wizard).toStdString();
    wizard.button(kind)->click();
}
