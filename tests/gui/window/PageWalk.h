#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Shows every page of the window in the states a user meets them in (the welcome page online
// and offline, the processing page while the batch runs, the error page with failed
// documents ...) and calls visit with the window and a name for what shows: "welcome", "help",
// "welcome again", "select documents", "confirm documents", "processing", "error", "success",
// "cancel", "welcome offline". One walk for every check of the pages.
void WalkPages(const std::function<void(QWidget &window, const QString &state)> &visit);

// Keeps a picture of the window as it shows now, named after the state, in the folder
// KELVARO_TEST_ARTEFACTS names (nothing without it): what a reviewer looks at after a run at
// another density.
void KeepPagePicture(QWidget &window, const QString &name);

// The device pixel ratio this run's windows must have: QT_SCALE_FACTOR where it is set, else
// what KELVARO_TEST_DEVICE_PIXEL_RATIO says the system's density gives (a run on a denser
// screen sets it), else 1.
qreal ExpectedDevicePixelRatio();

// Runs this test program again at the scale factors 1.5 and 2 (QT_SCALE_FACTOR), each a program
// of its own with the gtest filter given, and fails unless each passes.
void RunAtScales(const QString &filter);
