// What the cloud sign-in keeps in memory, and how it is forgotten.
#pragma once

// Forgets the signed-in cloud account: wipes the Apple ID and the password
// from memory, clears gCloudSignedIn and removes the account's list file.
// Called on Sign Out and when the window or the program closes.
void ForgetCloudAccount();
