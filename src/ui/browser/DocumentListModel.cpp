#include "ui/browser/DocumentListModel.h"

#include "docscan/DocumentFolder.h"
#include "docscan/PrintableText.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

DocumentListModel::DocumentListModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void DocumentListModel::setEntries(QList<DocumentEntry> entries)
{
    beginResetModel();
    FEntries = std::move(entries);
    endResetModel();
}

void DocumentListModel::insertEntry(const DocumentEntry &entry)
{
    const auto place = std::upper_bound(
        FEntries.cbegin(), FEntries.cend(), entry,
        [this](const DocumentEntry &a, const DocumentEntry &b) { return FOrder(a.path, b.path); });
    const int row = int(place - FEntries.cbegin());
    beginInsertRows({}, row, row);
    FEntries.insert(row, entry);
    endInsertRows();
}

void DocumentListModel::clear()
{
    setEntries({});
}

bool DocumentListModel::isAcceptableFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/') &&
           !name.contains(QChar(0));
}

bool DocumentListModel::renameEntry(int row, const QString &newName)
{
    if (row < 0 || row >= FEntries.size() || !isAcceptableFileName(newName))
        return false;
    DocumentEntry &e = FEntries[row];
    const qsizetype nameStart = e.path.lastIndexOf(u'/') + 1;
    if (QStringView(e.path).mid(nameStart) == newName)
        return true;
    // Named by the listing's own paths, which keep every byte of the names.
    const QString target = e.path.left(nameStart) + newName;
    if (!RenameDocumentFile(e.path, target))
        return false;
    e.path = target;
    emit dataChanged(index(row, 0), index(row, ColumnCount - 1));
    return true;
}

int DocumentListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(FEntries.size());
}

int DocumentListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QIcon DocumentListModel::iconFor(const DocumentEntry &entry) const
{
    const QFileInfo info(entry.path);
    const QString key = entry.isFolder ? QStringLiteral("/") : info.suffix();
    auto it = FIconsBySuffix.constFind(key);
    if (it == FIconsBySuffix.constEnd())
        it = FIconsBySuffix.insert(key, FIconProvider.icon(info));
    return *it;
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= FEntries.size())
        return {};
    const DocumentEntry &e = FEntries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case NameColumn:
            // As the command-line tools print it: a byte that is not valid in the system's
            // encoding, a control character or a backslash is escaped, so that no name is taken
            // for another. What the user edits is this text (setData).
            return EscapeControlCharacters(e.path.mid(e.path.lastIndexOf(u'/') + 1));
        case SizeColumn:
            return e.isFolder ? QString() : QLocale().formattedDataSize(e.size);
        case TypeColumn:
            return e.type;
        case ModifiedColumn:
            return QLocale().toString(e.modified, QLocale::ShortFormat);
        }
        break;
    case Qt::DecorationRole:
        if (index.column() == NameColumn)
            return iconFor(e);
        break;
    case Qt::ToolTipRole:
        // Tool tips guess whether a text is markup; a file name must never be taken for it.
        return QStringLiteral("<p style='white-space:pre'>%1</p>")
            .arg(PrintablePath(e.path).toHtmlEscaped());
    case Qt::TextAlignmentRole:
        if (index.column() == SizeColumn)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}

QVariant DocumentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case NameColumn:
        return tr("Name");
    case SizeColumn:
        return tr("Size");
    case TypeColumn:
        return tr("Type");
    case ModifiedColumn:
        return tr("Date modified");
    }
    return {};
}

Qt::ItemFlags DocumentListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == NameColumn)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DocumentListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != NameColumn || role != Qt::EditRole)
        return false;
    // The name as the user left it, escapes turned back: a byte that was not valid in the
    // system's encoding stays as it was unless the user changed its escape.
    return renameEntry(index.row(), UnescapeControlCharacters(value.toString()));
}
