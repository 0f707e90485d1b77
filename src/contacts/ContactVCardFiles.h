// The vCard files of a save: one file per contact written from the current
// rows, and the two savers that choose the contacts (all of them, or the
// checked rows of the contacts list), build their rows and write them into
// "Contacts/VCF/" of the save folder.
#pragma once

#include "contacts/ContactSaveWalk.h"
#include "recovery/state/RecoveryWindowState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QTreeWidget;

// The built-in photo of a contact without a picture (a JPEG).
QByteArray DefaultContactPhoto();

// The JPEG of the contact's picture: the file of the last non-empty "Image"
// row when it is one the scan wrote and it can be read, else the default photo.
QByteArray ContactPhotoJpeg(const QList<ContactDetailsToShow>& rows);

// Writes the rows as a new vCard file in `folder` (ending in "/") under the
// name made from the contact name and `recordId`; an existing name is never
// replaced, the file becomes "… (2).vcf" and so on. The file is owner-only and
// complete or absent. Returns the file's path, or an empty text after adding
// the failure to gContactSaveFailures.
QString WriteVCardFile(const QString& folder, const QString& recordId,
                       const QList<ContactDetailsToShow>& rows, const QStringList& fieldKeys);

// Saves every recovered contact: the live persons (none while
// `showDeletedOnly`), the recovered persons, the multi-values without a person grouped by owner and
// deleted flag, and the recovered multi-values of live persons. Returns false
// when stopped.
bool SaveAllContactVCards(const QString& savePath, bool showDeletedOnly,
                          const ContactSaveHooks& hooks);

// Saves the contacts whose rows are checked in the contacts list (hidden rows
// included), found by the serial number in the row's column 7. Returns false
// when stopped.
bool SaveCheckedContactVCards(const QString& savePath, QTreeWidget* contactsList,
                              bool showDeletedOnly, const ContactSaveHooks& hooks);
