// Where the system's menu opens on screens of different densities: plain arithmetic on the
// screens' layouts, so it is tested on every platform (Wine gives every screen one density).
#include "ui/browser/ScreenPosition.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Screens as Qt lays them out: a screen keeps its system origin, its size is divided by its
// scale.
const ScreenLayout Plain{QRect(0, 0, 1920, 1080), QPoint(0, 0), 1.0};
const ScreenLayout Double{QRect(0, 0, 1920, 1080), QPoint(0, 0), 2.0};
const ScreenLayout OneAndAHalfRight{QRect(1920, 0, 1920, 1080), QPoint(1920, 0), 1.5};
const ScreenLayout DoubleLeft{QRect(-3840, 0, 1920, 1080), QPoint(-3840, 0), 2.0};
const ScreenLayout QuarterMoreTop{QRect(0, 0, 1920, 1080), QPoint(0, 0), 1.25};
const ScreenLayout PlainBelow{QRect(0, 1350, 1920, 1080), QPoint(0, 1350), 1.0};

// A position no message had: the menu was opened from the keyboard.
const QPoint NoClick(-30000, -30000);

struct MenuCase
{
    const char *what;
    QList<ScreenLayout> screens;
    QPoint logical;
    QPoint message;
    QPoint expected;
};

void PrintTo(const MenuCase &c, std::ostream *os)
{
    *os << c.what;
}

class MenuPositionTable : public ::testing::TestWithParam<MenuCase>
{};

TEST_P(MenuPositionTable, OpensWhereTheSystemPutsIt)
{
    const MenuCase &c = GetParam();
    const QPoint at = MenuScreenPosition(c.logical, c.message, c.screens);
    EXPECT_EQ(at, c.expected) << "(" << at.x() << ", " << at.y() << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, MenuPositionTable,
    ::testing::Values(
        MenuCase{"OneScreenPlain", {Plain}, {100, 200}, NoClick, {100, 200}},
        MenuCase{"OneScreenDouble", {Double}, {100, 200}, NoClick, {200, 400}},
        MenuCase{"PlainPrimaryOfTwo", {Plain, OneAndAHalfRight}, {100, 200}, NoClick, {100, 200}},
        // One factor for all screens (the primary's, 1) would open it at (2020, 200).
        MenuCase{
            "DenserSecondToTheRight", {Plain, OneAndAHalfRight}, {2020, 200}, NoClick, {2070, 300}},
        MenuCase{"FractionalScaleRounds", {OneAndAHalfRight}, {1921, 1}, NoClick, {1922, 2}},
        MenuCase{"DenserScreenLeftOfThePrimary",
                 {DoubleLeft, Plain},
                 {-3740, 50},
                 NoClick,
                 {-3640, 100}},
        MenuCase{"PrimaryRightOfADenserOne", {DoubleLeft, Plain}, {10, 10}, NoClick, {10, 10}},
        MenuCase{"StackedDenserTop", {QuarterMoreTop, PlainBelow}, {100, 100}, NoClick, {125, 125}},
        MenuCase{
            "StackedPlainBelow", {QuarterMoreTop, PlainBelow}, {100, 1450}, NoClick, {100, 1450}},
        MenuCase{"OffEveryScreenTakesTheNearest", {Double}, {2000, 100}, NoClick, {4000, 200}},
        MenuCase{"NoScreens", {}, {100, 200}, NoClick, {100, 200}},
        // Opened by the mouse: the click's own position, exact where rounding differs.
        MenuCase{"ClickOnADenserScreen",
                 {Plain, OneAndAHalfRight},
                 {2020, 200},
                 {2071, 301},
                 {2071, 301}},
        MenuCase{
            "ClickOnAPlainScreen", {Plain, OneAndAHalfRight}, {100, 200}, {100, 200}, {100, 200}},
        MenuCase{"ClickFarFromTheItemIsTheKeyboards",
                 {Plain, OneAndAHalfRight},
                 {2020, 200},
                 {500, 500},
                 {2070, 300}}),
    [](const auto &info) { return std::string(info.param.what); });

} // namespace
