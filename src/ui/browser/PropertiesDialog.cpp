#include "ui/browser/PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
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
    setAttribute(Qt::WA_DeleteOnClose);
    const QFileInfo info(path);
    const QLocale locale;
    setWindowTitle(tr("%1 Properties").arg(info.fileName().isEmpty() ? path : info.fileName()));

    auto *form = new QFormLayout;
    auto addRow = [&](const QString &label, const QString &value) {
        auto *field = new QLabel(value);
        field->setObjectName(label);
        field->setTextFormat(Qt::PlainText);
        field->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(label + u':', field);
    };
    addRow(tr("Name"), info.fileName().isEmpty() ? path : info.fileName());
    addRow(tr("Folder"), QDir::toNativeSeparators(info.absolutePath()));
    if (info.isDir()) {
        addRow(tr("Type"), tr("Folder"));
    } else {
        addRow(tr("Type"), QMimeDatabase().mimeTypeForFile(info).comment());
        addRow(tr("Size"),
               tr("%1 (%2 bytes)")
                   .arg(locale.formattedDataSize(info.size()), locale.toString(info.size())));
    }
    const QDateTime born = info.birthTime();
    if (born.isValid())
        addRow(tr("Created"), locale.toString(born, QLocale::LongFormat));
    addRow(tr("Modified"), locale.toString(info.lastModified(), QLocale::LongFormat));
    addRow(tr("Accessed"), locale.toString(info.lastRead(), QLocale::LongFormat));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString PropertiesDialog::valueOf(const QString &label) const
{
    const auto *field = findChild<QLabel *>(label);
    return field ? field->text() : QString();
}
