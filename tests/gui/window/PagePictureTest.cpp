// Every picture of the window is drawn at the density of the screen it shows on: a picture made
// at one pixel per point and enlarged would look blurred on a denser screen. Where the program
// carries its pictures drawn at twice their size (the builds without SVG), a window at ratio 2
// shows that file's own pixels.
#include "PageWalk.h"

#include "ui/widgets/PictureButton.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSet>

#include <gtest/gtest.h>

namespace {

struct ShownPicture
{
    const char *control;
    const char *picture;
};

// The pictures whose controls are exactly as large as the picture itself, so that at ratio 2
// the file drawn at twice the size fills them pixel for pixel.
constexpr ShownPicture ExactPictures[] = {
    {"imgCloseIcon", "close-icon"},
    {"imgInfo", "information"},
    {"imgQVLogo", "logo"},
    {"imgOnline", "online"},
    {"imgOffline", "offline"},
    {"imgWarning", "warning"},
    {"welcomeBandPicture", "welcome-band"},
};

QImage comparable(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(PagePictures, DrawnAtTheScreensDensity)
{
    const qreal ratio = ExpectedDevicePixelRatio();
    QSet<QString> seen;
    const auto check = [&](const QString &control, const QPixmap &pixmap, const QString &state) {
        SCOPED_TRACE(control.toStdString() + " on " + state.toStdString());
        seen.insert(control);
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
        EXPECT_EQ(pixmap.size(), (pixmap.deviceIndependentSize() * ratio).toSize());
        if (ratio != 2.0)
            return;
        for (const ShownPicture &exact : ExactPictures) {
            const QString file =
                u":/kelvaro/pictures/"_qs + QLatin1String(exact.picture) + u"@2x.png"_qs;
            if (control != QLatin1String(exact.control) || !QFile::exists(file))
                continue;
            const QImage twice(file);
            ASSERT_FALSE(twice.isNull()) << file.toStdString();
            EXPECT_EQ(twice.size(), pixmap.size()) << file.toStdString();
            EXPECT_TRUE(comparable(pixmap.toImage()) == comparable(twice))
                << "not the pixels of " << file.toStdString();
        }
    };
    WalkPages([&](QWidget &window, const QString &state) {
        EXPECT_DOUBLE_EQ(window.devicePixelRatioF(), ratio) << state.toStdString();
        // Hidden ones too: the update notice's and the connection's pictures show only when
        // their state comes.
        for (QLabel *label : window.findChildren<QLabel *>())
            if (!label->pixmap().isNull())
                check(label->objectName(), label->pixmap(), state);
        for (PictureButton *button : window.findChildren<PictureButton *>())
            check(button->objectName(), button->picture(), state);
    });
    // Every picture of the table was met (a renamed control is no pass).
    for (const ShownPicture &exact : ExactPictures)
        EXPECT_TRUE(seen.contains(QLatin1String(exact.control))) << exact.control;
}

// The same at the scale factors of denser screens, each in a program of its own.
TEST(PagePicturesAtScale, OneAndAHalfAndTwo)
{
    RunAtScales(u"PagePictures.*"_qs);
}

} // namespace
