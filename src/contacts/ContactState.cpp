// Process-wide values of the contact writers during a save.
#include "contacts/ContactState.h"

#include <QFile>

#include <unistd.h>

QList<NotSavedItem> gContactSaveFailures;
ContactsPageInProgress gContactsPage;

void ResetContactState()
{
    gContactSaveFailures.clear();
    if (gContactsPage.fd >= 0) {
        ::close(gContactsPage.fd);
        QFile::remove(gContactsPage.partialPath);
    }
    gContactsPage = ContactsPageInProgress();
}
