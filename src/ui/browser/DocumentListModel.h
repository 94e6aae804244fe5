#pragma once

#include "docscan/DocumentFilter.h"
#include "ui/browser/DocumentEntry.h"

#include <QAbstractTableModel>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QList>

// The documents of one folder as its listing found them, in display order.
// The model never reads the folder itself and nothing watches it: rows change
// only as a listing adds its documents, on clear(), or by a rename made
// through the model.
//
// Every path here is valid UTF-8: the listing skips names that are not, since
// a path that went through QString could not be opened again.
class DocumentListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, ColumnCount };

    explicit DocumentListModel(QObject *parent = nullptr);

    void setEntries(QList<DocumentEntry> entries);
    // Adds one entry in its place in display order (a listing finds them in any order).
    void insertEntry(const DocumentEntry &entry);
    void clear();
    const DocumentEntry &entry(int row) const { return FEntries.at(row); }
    const QList<DocumentEntry> &entries() const { return FEntries; }

    // Renames the file of `row` within its folder. A name that is empty, "."
    // or "..", holds a "/" or NUL, or is already taken is refused, so the
    // rename can never move the file elsewhere or replace another file.
    bool renameEntry(int row, const QString &newName);
    static bool isAcceptableFileName(const QString &name);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    QIcon iconFor(const DocumentEntry &entry) const;

    QList<DocumentEntry> FEntries;
    DisplayOrder FOrder;
    QFileIconProvider FIconProvider;
    mutable QHash<QString, QIcon> FIconsBySuffix;
};
