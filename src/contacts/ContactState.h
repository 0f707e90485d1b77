// Process-wide values of the contact writers during a save. The contact
// writers (vCard files, the contacts page) write them on the GUI thread; the
// save reads the failures into its closing summary and ends the page.
#pragma once

#include "export/SaveReport.h"

#include <QList>
#include <QString>

// The contact files of the running save that could not be written, and why.
// The writers append; the save takes them into its report and empties it.
extern QList<NotSavedItem> gContactSaveFailures;

// The contacts page being written: the hidden file in the page's folder that
// receives the tables (renamed to the page when the save's contacts are done),
// its descriptor (-1 when none is open), the page's final path, and whether
// writing it has failed (later tables are then passed over).
struct ContactsPageInProgress
{
    QString partialPath;
    QString pagePath;
    int fd = -1;
    bool failed = false;
};
extern ContactsPageInProgress gContactsPage;

// Restores the values above to their program-start state, closing and removing
// an unfinished page.
void ResetContactState();
