// The text of one contact's vCard 2.1 file, built from the contact's rows, and
// the file's name. The text is pure ASCII: a value holding anything outside
// printable ASCII is written as UTF-8 in quoted-printable form.
#pragma once

#include "recovery/state/RecoveryWindowState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The value of the last "Contact Name" row with a non-empty value (keys
// compared ignoring case), with every ":" removed.
QString VCardContactName(const QList<ContactDetailsToShow>& rows);

// The path of the last "Image" row with a non-empty value; empty when none.
QString ContactPicturePath(const QList<ContactDetailsToShow>& rows);

// The file name: the contact name without "/" and control characters, "_",
// the record id and ".vcf", the name cut at a character boundary so that the
// whole name fits 255 bytes of UTF-8 ("unknown" for a name that is then
// empty, "." or "..").
QString VCardFileName(const QString& contactName, const QString& recordId);

// "\" and ";" escaped with a backslash.
QString EscapeVCardValue(const QString& value);

// One content line: the property (name and parameters) and the value as
// given, or, when the value holds a character outside printable ASCII, the
// property with CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE and the value's UTF-8
// bytes encoded, broken softly so that no line exceeds 76 characters.
QByteArray VCardLine(const QByteArray& property, const QString& value);

// The whole file: BEGIN, VERSION, N, the two FN lines, NICKNAME, TITLE, ORG
// with the department, PHOTO (Base64 of the JPEG given), the field lines of
// the rows in the order of the key list from the organization on, END. Lines
// end with LF, the last one without.
QByteArray VCardText(const QList<ContactDetailsToShow>& rows, const QStringList& fieldKeys,
                     const QByteArray& photoJpeg);
