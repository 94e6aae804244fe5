#pragma once

#include <QString>

// The status lines of one document's unlock, written out as the user reads them, so a
// change of wording in the engine shows up as a test failure.
namespace ExpectedStatusLines {

inline const QString Analyzing = QStringLiteral("Analyzing the document....");
inline const QString FinishedAnalyzing = QStringLiteral("Finished analyzing the document.");
inline const QString Collecting = QStringLiteral("Collecting machine information....");
inline const QString FinishedCollecting =
    QStringLiteral("Finished collecting machine information.");
inline const QString Communicating =
    QStringLiteral("Communicating with the permission server hosted by Quorvane Foundation....");
inline const QString FinishedCommunicating = QStringLiteral(
    "Finished communicating with the permission server hosted by Quorvane Foundation....");
inline const QString Unreachable =
    QStringLiteral("Unable to contact the permission server hosted by Quorvane Foundation....");

} // namespace ExpectedStatusLines
