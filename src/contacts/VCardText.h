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
// bytes encoded, broken softly ("=" and CRLF) so that no line exceeds 76
// characters.
QByteArray VCardLine(const QByteArray& property, const QString& value);

// A birthday text of the contact rows ("Dec 12 1985", or "Dec 12 " without a
// year) as a vCard date: "1985-12-12", or "--12-12"; empty for any other text.
QString BirthdayVCardDate(const QString& birthday);

// The whole file: BEGIN, VERSION, N (family, given, middle, prefix and suffix
// from the name row's parts; the name as the given name when it has none), one
// FN, NICKNAME, TITLE, ORG (organization and department), PHOTO (Base64 of
// the JPEG given), the field lines of the rows in the order of the key list
// from the organization on, END. A phone, e-mail, web or postal address
// whose label is no type of its kind is written as its kind in a group with
// an X-ABLabel line holding the label. Every line ends with CRLF.
QByteArray VCardText(const QList<ContactDetailsToShow>& rows, const QStringList& fieldKeys,
                     const QByteArray& photoJpeg);
