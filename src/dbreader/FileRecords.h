// Records of files found or written by a scan (media, app documents, note
// attachments, contact cards) and of the cloud backups the helper lists.
// They are plain values held in QLists.
#pragma once

#include <QString>

// One media file, attachment or app document. What each text holds depends
// on the list that holds the record.
struct StructFile
{
    // The file's path on this computer.
    QString filePath;
    QString domainPath;
    QString fileName;
    QString dateText;
    QString sourcePath;
    QString extension;
    QString copyPath;
};

// One app document shown in the Apps Library (gAppsLibrary, gKeynoteFiles).
struct StructAppsLibrary
{
    // The document's backup file.
    QString filePath;
    // The domain as read, "-" and the relative path.
    QString domainPath;
    // Display name: running number, "_", base name, "." and extension.
    QString fileName;
    QString extension;
    // The app's name, or "Apps Library" when the domain names none.
    QString appName;
};

// One attachment of a note of the old note store (gNoteAttachmentKeys).
struct StructNoteAttachment
{
    // The key by which a note finds its attachment.
    QString noteKey;
    // "HomeDomain-" and the relative path.
    QString domainPath;
};

// One attachment file of a newer-store note (gNoteAttachmentsIOS9).
struct StructNotesAttachmentIOS9
{
    QString filePath;
    QString domainPath;
    // Base name, then "." and the extension when the base is not empty; it
    // begins with the attachment's identifier.
    QString fileName;
    QString extension;
    // Kept for the record's layout; nothing fills it.
    QString spareText;
};

// One contact card written for a WhatsApp contact message (gVCardFiles).
struct StructVCardFile
{
    // Full path of the written card.
    QString path;
    // The card's name and ".vcf".
    QString fileName;
};

// One cloud backup as the helper lists it (gICloudBackups).
struct StructiCloudBackup
{
    QString BackupId;
    QString ListField2;
    QString DeviceName;
    QString iOSVersion;
    QString BackupKey;
    QString BackupSubKey;
    QString DateText;
    // Size in whole units of 1024 followed by " MB".
    QString SizeText;
    QString AppleId;
    // "1" listed in the cloud, "2" downloaded.
    QString State;
    // The list file, or the folder holding the download's "Details.txt".
    QString Location;
};
