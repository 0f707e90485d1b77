// The contacts page of a save, "Contacts/Contact.html": a head with the
// device name, then one table per saved contact with its picture, its name, a
// line of phonetic name, job, department and organization, and one row per
// field. Recovered contacts show the deleted icon and orange text. The page is
// written in Windows-1252 (characters it lacks as numeric references) into a
// hidden file beside it, and takes its name only when the save's contacts are
// done, so it is complete or absent.
#pragma once

#include "recovery/state/RecoveryWindowState.h"

#include <QList>
#include <QString>
#include <QStringList>

// The page head with the device name (escaped).
QString ContactsPageHead(const QString& deviceName);

// The second line under a contact's name: the phonetic names, " , " when there
// were any, then each job title, department and organization followed by a blank.
QString ContactSecondLine(const QList<ContactDetailsToShow>& rows);

// One contact's table: `live` picks the style, `pictureFileName` (empty for
// none) the picture in "Images\". Every text that comes from the rows is escaped.
QString ContactPageTable(const QList<ContactDetailsToShow>& rows, const QStringList& fieldKeys,
                         bool live, const QString& pictureFileName);

// Appends the current contact (gContactDetails) to the page of the save in
// `savePath` (ending in "/"), starting the page with its head when
// gContactsHtmlStarted is clear; copies its picture to "Contacts/Images/".
// Failures go to gContactSaveFailures.
void AppendContactToPage(const QString& savePath, const QString& deviceName, bool live);

// Gives the page its name and clears gContactsHtmlStarted; called when the
// contacts of a save are done (also when the save was stopped).
void FinishContactsPage();
