/*
 * Builds a self-deleting properties dialog for one path: it asks the platform's document folder
 * for the file's facts once, then fills a form of selectable plain-text labels plus a Close
 * button. Each value label gets its row label as object name, which is how valueOf later finds it.
 */
#include "ui/browser/PropertiesDialog.h"

#include "docscan/DocumentFolder.h"
#include "docscan/PrintableText.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeDatabase>
#include <QVBoxLayout>

PropertiesDialog::PropertiesDialog(const QString &path, QWidget *parent)
    : QDialog(parent)
    , FPath(path)
{
    setObjectName(QStringLiteral("PropertiesDialog"));
    // The dialog frees itself on close, so a caller's pointer to it is dangling once the user
    // closes it.
    setAttribute(Qt::WA_DeleteOnClose);
    // Looked up and shown as the listing names files: by their own bytes, and with what is not
    // valid in the system's encoding escaped as the list shows it.
    const DocumentFolder &folders = PlatformDocumentFolder();
    const std::optional<DocumentFileFacts> facts = folders.facts(path);
    const qsizetype nameStart = folders.fileNameStart(path);
    const QString name = path.mid(nameStart);
    // A path whose file name part is empty falls back to the whole path for the title and Name
    // row.
    const QString shownName = EscapeControlCharacters(name.isEmpty() ? path : name);
    const QString absolute = AbsoluteDocumentPath(path);
    // Everything before the last slash of the absolute path, e.g. "C:/a.txt" gives "C:" and "/a"
    // gives "", which the next lines turn into "C:/" and "/".
    QString folder = absolute.left(absolute.lastIndexOf(u'/'));
    if (folder.isEmpty() || folder.endsWith(u':'))
        folder += u'/'; // the root, "/" or "C:/"
    const QLocale locale;
    setWindowTitle(tr("%1 Properties").arg(shownName));

    auto *form = new QFormLayout;
    auto addRow = [&](const QString &label, const QString &value) {
        auto *field = new QLabel(value);
        // The object name is the translated label, so valueOf must be asked with the same
        // translated text.
        field->setObjectName(label);
        // Plain text keeps a file name that looks like markup from being rendered as rich text.
        field->setTextFormat(Qt::PlainText);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label + u':', field);
    };
    addRow(tr("Name"), shownName);
    addRow(tr("Folder"), PrintablePath(folder));
    if (facts && facts->isFolder) {
        addRow(tr("Type"), tr("Folder"));
    } else {
        addRow(tr("Type"),
               QMimeDatabase()
                   .mimeTypeForFile(ReadableFileName(name), QMimeDatabase::MatchExtension)
                   .comment());
        // Without facts the size row still appears and shows zero bytes.
        const qint64 size = facts ? facts->size : 0;
        addRow(tr("Size"),
               tr("%1 (%2 bytes)").arg(locale.formattedDataSize(size), locale.toString(size)));
    }
    const auto addTime = [&](const QString &label, const QDateTime &time) {
        // An invalid time adds no row, so valueOf returns an empty string for it.
        if (time.isValid())
            addRow(label, locale.toString(time, QLocale::LongFormat));
    };
    if (facts) {
        addTime(tr("Created"), facts->created);
        addTime(tr("Modified"), facts->modified);
        addTime(tr("Accessed"), facts->accessed);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString PropertiesDialog::valueOf(const QString &label) const
{
    const auto *field = findChild<QLabel *>(label);
    // Empty when no row carries that label.
    return field ? field->text() : QString();
}
