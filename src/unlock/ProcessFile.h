#pragma once

#include "server/TDocumentRecord.h"

#include <QString>

#include <optional>

class UnlockServices;
class UnlockView;

// The unlock of one document: reads its identifiers, asks the permission server
// and returns the result code (1 to 5 and 15 assigned here, any other value is
// the server's RetVal). Progress goes to `view`; `fileGUID` receives the
// document GUID when the request named one. `docRec` is only read (its Filename).
// A document that cannot be read while its identifiers are read gives 1; a
// RetVal that is not an integer gives 15. Nothing escapes as an exception.
qint32 ProcessFile(const TDocumentRecord &docRec, QString &fileGUID, UnlockView &view,
                   UnlockServices &services);

// The part of ProcessFile before the server is asked: the document's identifiers,
// and the machine's when the request needs them, with their status lines and
// pauses. std::nullopt when `request` now holds the request to send; otherwise the
// result code of an early end (1 to 4), its line shown and `request` empty.
std::optional<qint32> PrepareUnlockRequest(const TDocumentRecord &docRec, QString &fileGUID,
                                           QString &request, UnlockView &view,
                                           UnlockServices &services);

// RetVal as an integer: blanks, tabs, CR and LF around it are ignored, then an
// optional sign and decimal digits that fit a signed 32-bit integer.
// std::nullopt for anything else.
std::optional<qint32> ReadRetVal(const QString &value);
