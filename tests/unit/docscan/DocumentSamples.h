/*
 * Sample PDFs for the filter tests: one with document and service ids and the recipe's default
 * marker setting, one with the marker turned off; writeFile stores bytes.
 */
#pragma once
// Small documents for the filter's tests, written into the tests' folders.
#include "SamplePdf.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

inline QByteArray markedPdf()
{
    SamplePdfRecipe recipe;
    recipe.documentId = "D1";
    recipe.serviceId = "S1";
    return MakeSamplePdf(recipe);
}

inline QByteArray unmarkedPdf()
{
    SamplePdfRecipe recipe;
    recipe.fileOpenMarker = false;
    recipe.serviceId = "S1";
    return MakeSamplePdf(recipe);
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT leaves only this helper, so the calling test keeps running after a failed open or
    // write.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}
