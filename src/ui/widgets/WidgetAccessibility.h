#pragma once

#include <QAccessible>

class QWidget;

// Lets assistive technology read this folder's widgets for what they are: the link label's links
// as links, the panels and pages by their captions, the waiting bar as a busy indicator. Each of
// these widgets calls it when it is built, so no program has to; calls after the first do nothing.
void InstallWidgetAccessibility();

// Tells assistive technology, when one listens, that something about the widget changed.
void NotifyAccessibility(QWidget *widget, QAccessible::Event change);

// The same for the child number index of the widget's accessible interface, when it has one.
void NotifyAccessibleChild(QWidget *widget, int index, QAccessible::Event change);
