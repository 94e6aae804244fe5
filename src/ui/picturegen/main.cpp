// kelvaro-render-pictures: renders the program's SVG pictures for builds whose Qt cannot draw SVG.
//
//   kelvaro-render-pictures png <out-dir> <picture.svg>...
//       <out-dir>/<name>.png at the picture's own size and <name>@2x.png at twice that
//   kelvaro-render-pictures ico <out.ico> <picture.svg> <size>...
//       one icon file holding the picture at each size (square, PNG-compressed entries)
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "kelvaro-render-pictures: %s\n", qPrintable(message));
    return 1;
}

// The picture stretched over an image of `size`, as the program draws it.
QImage render(QSvgRenderer &renderer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

bool save(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void appendLittleEndian(QByteArray &out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// An icon file: a 6-byte header, one 16-byte entry per image, then the images as PNG (which
// icon files may hold since Windows Vista; a size of 256 is written as 0).
QByteArray icon(QSvgRenderer &renderer, const QList<int> &sizes)
{
    QList<QByteArray> images;
    for (int size : sizes)
        images.append(png(render(renderer, QSize(size, size))));
    QByteArray out;
    appendLittleEndian(out, 0, 2); // reserved
    appendLittleEndian(out, 1, 2); // an icon
    appendLittleEndian(out, static_cast<quint32>(images.size()), 2);
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (qsizetype i = 0; i < images.size(); ++i) {
        const int size = sizes.at(i);
        appendLittleEndian(out, size >= 256 ? 0 : static_cast<quint32>(size), 1);
        appendLittleEndian(out, size >= 256 ? 0 : static_cast<quint32>(size), 1);
        appendLittleEndian(out, 0, 1);  // no palette
        appendLittleEndian(out, 0, 1);  // reserved
        appendLittleEndian(out, 1, 2);  // colour planes
        appendLittleEndian(out, 32, 2); // bits per pixel
        appendLittleEndian(out, static_cast<quint32>(images.at(i).size()), 4);
        appendLittleEndian(out, offset, 4);
        offset += static_cast<quint32>(images.at(i).size());
    }
    for (const QByteArray &image : images)
        out += image;
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts and painting need a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform asks for the user's runtime folder; where the session names none, Qt would
    // leave one in /tmp behind the build. A private one goes with the run.
    QTemporaryDir runtimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir.path()));
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString usage = QStringLiteral("usage: kelvaro-render-pictures png <out-dir> <svg>... | "
                                         "ico <out.ico> <svg> <size>...");
    if (args.size() < 3)
        return fail(usage);

    if (args.at(0) == QLatin1String("png")) {
        for (const QString &svg : args.mid(2)) {
            QSvgRenderer renderer(svg);
            if (!renderer.isValid())
                return fail(QStringLiteral("cannot read %1").arg(svg));
            const QString base = args.at(1) + u'/' + QFileInfo(svg).completeBaseName();
            const QSize size = renderer.defaultSize();
            if (!save(png(render(renderer, size)), base + QStringLiteral(".png")) ||
                !save(png(render(renderer, size * 2)), base + QStringLiteral("@2x.png")))
                return fail(QStringLiteral("cannot write %1.png").arg(base));
        }
        return 0;
    }
    if (args.at(0) == QLatin1String("ico") && args.size() >= 4) {
        QSvgRenderer renderer(args.at(2));
        if (!renderer.isValid())
            return fail(QStringLiteral("cannot read %1").arg(args.at(2)));
        QList<int> sizes;
        for (const QString &text : args.mid(3)) {
            bool ok = false;
            const int size = text.toInt(&ok);
            if (!ok || size < 1 || size > 256)
                return fail(QStringLiteral("not an icon size: %1").arg(text));
            sizes.append(size);
        }
        if (!save(icon(renderer, sizes), args.at(1)))
            return fail(QStringLiteral("cannot write %1").arg(args.at(1)));
        return 0;
    }
    return fail(usage);
}
