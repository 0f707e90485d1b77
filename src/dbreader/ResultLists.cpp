// The process-wide result lists of a scan and the one function that empties them.
#include "dbreader/ResultLists.h"
#include "dbreader/ResultListsGeneration.h"

// Holds the storage behind the scan results: raw linked lists as head and tail pairs, and Qt lists
// of files, keys and texts. Scan code appends through these globals and later code walks them from
// the heads. Nothing here takes a lock, so ClearResultLists may run only while nobody reads a list
// or keeps a node pointer. It moves the generation count on, then empties the Qt lists, then frees
// the nodes. A new list needs a definition here, a declaration in the header and a line in
// ClearResultLists, or its records carry over into the next scan.
std::atomic<uint64_t> gResultListsGeneration{0};

// Head and tail belong together: both null means an empty list, and a single node is both at once.
// Code that unlinks a node must keep the pair in step, because a tail left on a freed node would
// dangle. These are plain pointers without a destructor, so nodes go only when something frees
// them explicitly.
StructConversation* gChatList = nullptr;
StructConversation* gChatListTail = nullptr;
StructAttachment* gAttachmentList = nullptr;
StructAttachment* gAttachmentListTail = nullptr;
ABPerson* gABPersonList = nullptr;
ABPerson* gABPersonListTail = nullptr;
ABMultiValueData* gABMultiValueList = nullptr;
ABMultiValueData* gABMultiValueListTail = nullptr;
ABPersonSearchKey* gPersonSearchKeyList = nullptr;
ABPersonSearchKey* gPersonSearchKeyListTail = nullptr;
StructCall* gCallList = nullptr;
StructCall* gCallListTail = nullptr;
ZNOTE* gNoteList = nullptr;
ZNOTE* gNoteListTail = nullptr;
ZNOTEBODY* gNoteBodyList = nullptr;
ZNOTEBODY* gNoteBodyListTail = nullptr;
ZNOTEIOS9* gNoteDataIOS9List = nullptr;
ZNOTEIOS9* gNoteDataIOS9ListTail = nullptr;
ZNOTEATTACHMENT* gNoteAttachmentList = nullptr;
ZNOTEATTACHMENT* gNoteAttachmentListTail = nullptr;
ZICCLOUDSYNCINGOBJECT* gNoteObjectIOS9List = nullptr;
ZICCLOUDSYNCINGOBJECT* gNoteObjectIOS9ListTail = nullptr;
Calendaritem* gCalendarItemList = nullptr;
Calendaritem* gCalendarItemListTail = nullptr;
Alarm* gAlarmList = nullptr;
Alarm* gAlarmListTail = nullptr;
Participant* gParticipantList = nullptr;
Participant* gParticipantListTail = nullptr;
Identity* gIdentityList = nullptr;
Identity* gIdentityListTail = nullptr;
StructBookmark* gBookmarkList = nullptr;
StructBookmark* gBookmarkListTail = nullptr;
StructHistoryItem* gHistoryItemList = nullptr;
StructHistoryItem* gHistoryItemListTail = nullptr;
StructHistoryVisit* gHistoryVisitList = nullptr;
StructHistoryVisit* gHistoryVisitListTail = nullptr;
ZRECORDING* gRecordingList = nullptr;
ZRECORDING* gRecordingListTail = nullptr;
ABFullSizeImage* gContactImageList = nullptr;
ABFullSizeImage* gContactImageListTail = nullptr;
ZWACHATSESSION* gWAChatSessionList = nullptr;
ZWACHATSESSION* gWAChatSessionListTail = nullptr;
ZWAGROUPMEMBER* gWAGroupMemberList = nullptr;
ZWAGROUPMEMBER* gWAGroupMemberListTail = nullptr;
ZWAMESSAGE* gWAMessageList = nullptr;
ZWAMESSAGE* gWAMessageListTail = nullptr;
ZWAMEDIAITEM* gWAMediaItemList = nullptr;
ZWAMEDIAITEM* gWAMediaItemListTail = nullptr;
ZWAGROUPINFO* gWAGroupInfoList = nullptr;
ZWAGROUPINFO* gWAGroupInfoListTail = nullptr;
StructWhatsAppChat* gWhatsAppChatList = nullptr;
StructWhatsAppChat* gWhatsAppChatListTail = nullptr;
ZGENERICASSET* gAssetList = nullptr;
ZGENERICASSET* gAssetListTail = nullptr;
ZGENERICALBUM* gAlbumList = nullptr;
ZGENERICALBUM* gAlbumListTail = nullptr;
StructAlbumAsset* gAlbumAssetList = nullptr;
StructAlbumAsset* gAlbumAssetListTail = nullptr;
ZADDITIONALASSETATTRIBUTES* gAssetAttributesList = nullptr;
ZADDITIONALASSETATTRIBUTES* gAssetAttributesListTail = nullptr;
ABPersonFullTextSearch_content* gFullTextSearchList = nullptr;
ABPersonFullTextSearch_content* gFullTextSearchListTail = nullptr;
ABMultiValueLabel* gMultiValueLabelList = nullptr;
ABMultiValueLabel* gMultiValueLabelListTail = nullptr;
ABMultiValueEntryKey* gMultiValueEntryKeyList = nullptr;
ABMultiValueEntryKey* gMultiValueEntryKeyListTail = nullptr;
ABPersonLink* gPersonLinkList = nullptr;
ABPersonLink* gPersonLinkListTail = nullptr;
StructPhotoAlbum* gPhotoAlbumList = nullptr;
StructPhotoAlbum* gPhotoAlbumListTail = nullptr;

// These lists hold their elements by value and share their data implicitly, as Qt containers do. A
// copy of a whole list stays intact when the original is cleared, but a pointer or reference to an
// element must not be kept across a clear.
QList<StructFile> gCameraRollFiles;
QList<StructFile> gCameraRollVideos;
QList<StructFile> gDeletedThumbnails;
QList<StructFile> gSyncedPhotos;
QList<StructFile> gPhotoStreamFiles;
QList<StructFile> gPhotoDataFiles;
QList<StructFile> gWhatsAppMediaFiles;
QList<StructFile> gWhatsAppCopiedFiles;
QList<StructFile> gWhatsAppDocFiles;
QList<StructAppsLibrary> gAppsLibrary;
QList<StructAppsLibrary> gKeynoteFiles;
QList<QString> gPhotoDates;
QList<StructiCloudBackup> gICloudBackups;
QList<QString> gCheckedNoteTexts;
QList<ZNOTEIOS9> gCheckedNotesIOS9;
QList<uint32_t> gSeenRecordIds;
QList<StructNoteAttachment> gNoteAttachmentKeys;
QList<StructNotesAttachmentIOS9> gNoteAttachmentsIOS9;
QList<StructVCardFile> gVCardFiles;
QString gScanBackupFolder;

// A multi-value node owns a second chain, its entries, so it has this release function of its own
// instead of a bare delete.
void FreeRecord(ABMultiValueData* node)
{
    // The entries go first because their head is reached through node. With the two steps swapped,
    // this line would read freed memory.
    FreeNodes(node->entries);
    delete node;
}

// Calling it twice in a row is fine: clearing an empty QList changes nothing, and a null head with
// a null tail is a valid empty list.
void ClearResultLists()
{
    // The count moves on before anything is freed, so an index that compares its remembered count
    // finds a mismatch before its pointers can dangle. An index built at count 0, for example, no
    // longer matches once the first call has made it 1.
    ++gResultListsGeneration;
    gCameraRollFiles.clear();
    gCameraRollVideos.clear();
    gDeletedThumbnails.clear();
    gSyncedPhotos.clear();
    gPhotoStreamFiles.clear();
    gPhotoDataFiles.clear();
    gWhatsAppMediaFiles.clear();
    gWhatsAppCopiedFiles.clear();
    gWhatsAppDocFiles.clear();
    gAppsLibrary.clear();
    gKeynoteFiles.clear();
    gPhotoDates.clear();
    gCheckedNoteTexts.clear();
    // Drops one holder of the shared note parts. Their data is released with the last holder,
    // which may be a node of gNoteDataIOS9List freed further down.
    gCheckedNotesIOS9.clear();
    gSeenRecordIds.clear();
    gNoteAttachmentKeys.clear();
    gNoteAttachmentsIOS9.clear();
    gVCardFiles.clear();

    // Conversations store their messages inside themselves, unlike the WhatsApp chats below, so
    // this line ends the life of those messages too.
    FreeNodes(gChatList, gChatListTail);
    FreeNodes(gAttachmentList, gAttachmentListTail);
    FreeNodes(gABPersonList, gABPersonListTail);
    FreeNodes(gABMultiValueList, gABMultiValueListTail);
    FreeNodes(gPersonSearchKeyList, gPersonSearchKeyListTail);
    FreeNodes(gCallList, gCallListTail);
    FreeNodes(gNoteList, gNoteListTail);
    FreeNodes(gNoteBodyList, gNoteBodyListTail);
    FreeNodes(gNoteDataIOS9List, gNoteDataIOS9ListTail);
    FreeNodes(gNoteAttachmentList, gNoteAttachmentListTail);
    FreeNodes(gNoteObjectIOS9List, gNoteObjectIOS9ListTail);
    FreeNodes(gCalendarItemList, gCalendarItemListTail);
    FreeNodes(gAlarmList, gAlarmListTail);
    FreeNodes(gParticipantList, gParticipantListTail);
    FreeNodes(gIdentityList, gIdentityListTail);
    FreeNodes(gBookmarkList, gBookmarkListTail);
    FreeNodes(gHistoryItemList, gHistoryItemListTail);
    FreeNodes(gHistoryVisitList, gHistoryVisitListTail);
    FreeNodes(gRecordingList, gRecordingListTail);
    FreeNodes(gContactImageList, gContactImageListTail);
    // The chats point at the messages of gWAMessageList, so they go first.
    FreeNodes(gWhatsAppChatList, gWhatsAppChatListTail);
    FreeNodes(gWAChatSessionList, gWAChatSessionListTail);
    FreeNodes(gWAGroupMemberList, gWAGroupMemberListTail);
    FreeNodes(gWAMessageList, gWAMessageListTail);
    FreeNodes(gWAMediaItemList, gWAMediaItemListTail);
    FreeNodes(gWAGroupInfoList, gWAGroupInfoListTail);
    FreeNodes(gAssetList, gAssetListTail);
    FreeNodes(gAlbumList, gAlbumListTail);
    FreeNodes(gAlbumAssetList, gAlbumAssetListTail);
    FreeNodes(gAssetAttributesList, gAssetAttributesListTail);
    FreeNodes(gFullTextSearchList, gFullTextSearchListTail);
    FreeNodes(gMultiValueLabelList, gMultiValueLabelListTail);
    FreeNodes(gMultiValueEntryKeyList, gMultiValueEntryKeyListTail);
    FreeNodes(gPersonLinkList, gPersonLinkListTail);
    FreeNodes(gPhotoAlbumList, gPhotoAlbumListTail);
}
