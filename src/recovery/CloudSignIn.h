// What the cloud sign-in keeps in memory, how it is forgotten, and what it
// says when there is no service to sign in to.
#pragma once

#include <QString>

// Forgets the signed-in cloud account: wipes the Apple ID and the password
// from memory, clears gCloudSignedIn and removes the account's list file.
// Called on Sign Out and when the window or the program closes.
void ForgetCloudAccount();

// The message when no stand-in cloud service is set up at `serviceFolder`:
// one sentence that names the setting and the folder.
QString CloudServiceMissingText(const QString& serviceFolder);
