// The process-wide results of a scan: one linked list (head and tail) per
// record type, and the lists of files, documents and texts that the scan
// fills. The scan thread writes them while it runs (its readers append, its
// result assembly links, renumbers and prunes); the recovery window, the
// views and the save read them only after the scan's end signal. All are
// empty at program start; ClearResultLists empties them at each scan start.
#pragma once

#include "dbreader/RecordTypes.h"

#include <QList>
#include <QString>

#include <cstdint>

// ---- Record lists: written by the reader's appenders, read after the scan --
extern StructConversation* gChatList; // conversations of the messages database
extern StructConversation* gChatListTail;
extern StructAttachment* gAttachmentList; // message attachments
extern StructAttachment* gAttachmentListTail;
extern ABPerson* gABPersonList; // address-book persons (also rebuilt from search texts)
extern ABPerson* gABPersonListTail;
extern ABMultiValueData* gABMultiValueList; // persons' phones, e-mails, addresses, ...
extern ABMultiValueData* gABMultiValueListTail;
extern ABPersonSearchKey* gPersonSearchKeyList; // persons' search keys
extern ABPersonSearchKey* gPersonSearchKeyListTail;
extern StructCall* gCallList; // calls of both call stores
extern StructCall* gCallListTail;
extern ZNOTE* gNoteList; // notes of the old note store
extern ZNOTE* gNoteListTail;
extern ZNOTEBODY* gNoteBodyList; // note bodies of the old note store
extern ZNOTEBODY* gNoteBodyListTail;
extern ZNOTEIOS9* gNoteDataIOS9List; // notes of the newer note store, with their parts
extern ZNOTEIOS9* gNoteDataIOS9ListTail;
extern ZNOTEATTACHMENT* gNoteAttachmentList; // attachment rows of the newer note store
extern ZNOTEATTACHMENT* gNoteAttachmentListTail;
extern ZICCLOUDSYNCINGOBJECT* gNoteObjectIOS9List; // note objects of the newer note store
extern ZICCLOUDSYNCINGOBJECT* gNoteObjectIOS9ListTail;
extern Calendaritem* gCalendarItemList; // calendar events and reminders
extern Calendaritem* gCalendarItemListTail;
extern Alarm* gAlarmList; // calendar alarms
extern Alarm* gAlarmListTail;
extern Participant* gParticipantList; // participants of calendar items
extern Participant* gParticipantListTail;
extern Identity* gIdentityList; // identities of participants
extern Identity* gIdentityListTail;
extern StructBookmark* gBookmarkList; // Safari bookmarks, carved URLs and history entries
extern StructBookmark* gBookmarkListTail;
extern StructHistoryItem* gHistoryItemList; // Safari history items
extern StructHistoryItem* gHistoryItemListTail;
extern StructHistoryVisit* gHistoryVisitList; // Safari history visits
extern StructHistoryVisit* gHistoryVisitListTail;
extern ZRECORDING* gRecordingList; // voice memos
extern ZRECORDING* gRecordingListTail;
extern ABFullSizeImage* gContactImageList; // contact pictures written to files
extern ABFullSizeImage* gContactImageListTail;
extern ZWACHATSESSION* gWAChatSessionList; // WhatsApp chat sessions
extern ZWACHATSESSION* gWAChatSessionListTail;
extern ZWAGROUPMEMBER* gWAGroupMemberList; // WhatsApp group members
extern ZWAGROUPMEMBER* gWAGroupMemberListTail;
extern ZWAMESSAGE* gWAMessageList; // WhatsApp messages, which the assembled chats point at
extern ZWAMESSAGE* gWAMessageListTail;
extern ZWAMEDIAITEM* gWAMediaItemList; // WhatsApp media items
extern ZWAMEDIAITEM* gWAMediaItemListTail;
extern ZWAGROUPINFO* gWAGroupInfoList; // WhatsApp group infos
extern ZWAGROUPINFO* gWAGroupInfoListTail;
extern StructWhatsAppChat* gWhatsAppChatList; // WhatsApp chats built by the result assembly
extern StructWhatsAppChat* gWhatsAppChatListTail;
extern ZGENERICASSET* gAssetList; // photo library assets
extern ZGENERICASSET* gAssetListTail;
extern ZGENERICALBUM* gAlbumList; // photo library albums
extern ZGENERICALBUM* gAlbumListTail;
extern StructAlbumAsset* gAlbumAssetList; // album-asset join rows
extern StructAlbumAsset* gAlbumAssetListTail;
extern ZADDITIONALASSETATTRIBUTES* gAssetAttributesList; // extra asset attributes (place names)
extern ZADDITIONALASSETATTRIBUTES* gAssetAttributesListTail;
extern ABPersonFullTextSearch_content* gFullTextSearchList; // persons' full-text search rows
extern ABPersonFullTextSearch_content* gFullTextSearchListTail;
extern ABMultiValueLabel* gMultiValueLabelList; // multi-value label names
extern ABMultiValueLabel* gMultiValueLabelListTail;
extern ABMultiValueEntryKey* gMultiValueEntryKeyList; // multi-value entry key names
extern ABMultiValueEntryKey* gMultiValueEntryKeyListTail;
extern ABPersonLink* gPersonLinkList; // links between persons
extern ABPersonLink* gPersonLinkListTail;
extern StructPhotoAlbum* gPhotoAlbumList; // albums of the media views (result assembly)
extern StructPhotoAlbum* gPhotoAlbumListTail;

// ---- Lists of the scan: written by the scan thread, read after its end ----
// Camera-roll photos found in the backup or the cloud download.
extern QList<StructFile> gCameraRollFiles;
// Camera-roll videos copied out to the video work folder.
extern QList<StructFile> gCameraRollVideos;
// Images taken from the thumbnail caches.
extern QList<StructFile> gDeletedThumbnails;
// Synced photos ("PhotoData/Sync/100SYNCD").
extern QList<StructFile> gSyncedPhotos;
// Photo-stream files.
extern QList<StructFile> gPhotoStreamFiles;
// Images under "Media/Photo" outside the thumbnail folders.
extern QList<StructFile> gPhotoDataFiles;
// WhatsApp media found in the backup.
extern QList<StructFile> gWhatsAppMediaFiles;
// WhatsApp media copied out.
extern QList<StructFile> gWhatsAppCopiedFiles;
// Further WhatsApp attachment documents.
extern QList<StructFile> gWhatsAppDocFiles;
// App documents shown in the Apps Library.
extern QList<StructAppsLibrary> gAppsLibrary;
// Entries of the presentation app copied as whole packages when saved.
extern QList<StructAppsLibrary> gKeynoteFiles;
// Photo date keys, newest first (result assembly).
extern QList<QString> gPhotoDates;
// Cloud backups of the signed-in account: written and read by the recovery
// window's cloud page only; a scan leaves it alone.
extern QList<StructiCloudBackup> gICloudBackups;
// Note texts chosen for saving.
extern QList<QString> gCheckedNoteTexts;
// Newer-format notes chosen for saving (copies sharing their parts).
extern QList<ZNOTEIOS9> gCheckedNotesIOS9;
// Row ids already handled in one pass (each pass empties it first).
extern QList<uint32_t> gSeenRecordIds;
// Key and file name of old-store note attachments.
extern QList<StructNoteAttachment> gNoteAttachmentKeys;
// Newer-store note attachment files.
extern QList<StructNotesAttachmentIOS9> gNoteAttachmentsIOS9;
// Contact cards written for WhatsApp contact messages.
extern QList<StructVCardFile> gVCardFiles;
// The scan thread's copy of the backup folder being scanned (set at scan start).
extern QString gScanBackupFolder;

// Frees every node of every record list (with the chains the nodes own),
// leaves every head and tail null and empties every list of the scan above.
// gICloudBackups (the window's) and gScanBackupFolder (set by the scan right
// after) are left as they are. Called at the start of every scan and by tests.
void ClearResultLists();
