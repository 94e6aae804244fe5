#pragma once

#include "platform/ApplicationWindow.h"

#include <QStringList>

// Records the activation tokens it is asked to come forward with.
class FakeApplicationWindow : public ApplicationWindow
{
public:
    void activateCopy(const QString &activationToken) override { activations << activationToken; }

    QStringList activations;
};
