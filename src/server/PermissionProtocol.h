#pragma once

#include "server/TDocumentRecord.h"

#include <QString>

// The language spoken with the permission server: request texts, the reply
// parser and the result codes. Pure functions; none performs input or output
// (apart from reading KELVARO_PERMISSION_SERVER) and none lets an error escape.

// "http://" + the configured host + ":80", or the whole base address given in the
// environment variable KELVARO_PERMISSION_SERVER (for staging and tests).
QString PermissionServerAddress();

// The unlock request: by GUID when the record has one, otherwise by DocID, DiskID,
// UserID and HostID. Values are substituted as they are (a space, "&" or "%" stays),
// except that control characters (U+0000..U+001F, U+007F) are written as %XX so a
// document's identifiers can never put a line break on the wire.
QString BuildUnlockRequest(const TDocumentRecord &docRec);

QString BuildCheckUpdateRequest();

// The value of the first delimiter-separated segment of str that begins with token
// (ASCII letters compared without regard to case), without the token and the one
// character after it. Empty when nothing matches, or for an empty token or delimiter.
QString GetTokenValue(const QString &str, const QString &token, const QString &delimiter);

// The message of result codes 0..15; empty for any other code.
QString ERRORMESSAGE(qint32 code);
// The same message in the interface's language, as the window shows it.
QString TranslatedErrorMessage(qint32 code);

// 0, 10 and 13 are successes; every other code is a failure.
bool IsSuccessCode(qint32 code);
