// The appenders of the result lists: one per record type, each linking a
// fresh record at the tail of its process-wide list.
#include "dbreader/DatabaseReader.h"
#include "dbreader/ResultLists.h"

StructConversation* DatabaseReader::AppendConversation()
{
    return AppendNode(gChatList, gChatListTail);
}

StructAttachment* DatabaseReader::AppendAttachment()
{
    return AppendNode(gAttachmentList, gAttachmentListTail);
}

ABPerson* DatabaseReader::AppendABPerson()
{
    return AppendNode(gABPersonList, gABPersonListTail);
}

ABMultiValueData* DatabaseReader::AppendABMultiValueData()
{
    return AppendNode(gABMultiValueList, gABMultiValueListTail);
}

ABPersonSearchKey* DatabaseReader::AppendABPersonSearchKey()
{
    return AppendNode(gPersonSearchKeyList, gPersonSearchKeyListTail);
}

StructCall* DatabaseReader::AppendCall()
{
    return AppendNode(gCallList, gCallListTail);
}

ZNOTE* DatabaseReader::AppendZNOTE()
{
    return AppendNode(gNoteList, gNoteListTail);
}

ZNOTEBODY* DatabaseReader::AppendZNOTEBODY()
{
    return AppendNode(gNoteBodyList, gNoteBodyListTail);
}

ZNOTEIOS9* DatabaseReader::AppendZNOTEIOS9()
{
    return AppendNode(gNoteDataIOS9List, gNoteDataIOS9ListTail);
}

ZNOTEATTACHMENT* DatabaseReader::AppendZNOTEATTACHMENT()
{
    return AppendNode(gNoteAttachmentList, gNoteAttachmentListTail);
}

ZICCLOUDSYNCINGOBJECT* DatabaseReader::AppendZICCLOUDSYNCINGOBJECT()
{
    return AppendNode(gNoteObjectIOS9List, gNoteObjectIOS9ListTail);
}

Calendaritem* DatabaseReader::AppendCalendaritem()
{
    return AppendNode(gCalendarItemList, gCalendarItemListTail);
}

Alarm* DatabaseReader::AppendAlarm()
{
    return AppendNode(gAlarmList, gAlarmListTail);
}

Participant* DatabaseReader::AppendParticipant()
{
    return AppendNode(gParticipantList, gParticipantListTail);
}

Identity* DatabaseReader::AppendIdentity()
{
    return AppendNode(gIdentityList, gIdentityListTail);
}

StructBookmark* DatabaseReader::AppendBookmark()
{
    return AppendNode(gBookmarkList, gBookmarkListTail);
}

StructHistoryItem* DatabaseReader::AppendHistoryItem()
{
    return AppendNode(gHistoryItemList, gHistoryItemListTail);
}

StructHistoryVisit* DatabaseReader::AppendHistoryVisit()
{
    return AppendNode(gHistoryVisitList, gHistoryVisitListTail);
}

ZRECORDING* DatabaseReader::AppendZRECORDING()
{
    return AppendNode(gRecordingList, gRecordingListTail);
}

ABFullSizeImage* DatabaseReader::AppendABFullSizeImage()
{
    return AppendNode(gContactImageList, gContactImageListTail);
}

ZWACHATSESSION* DatabaseReader::AppendZWACHATSESSION()
{
    return AppendNode(gWAChatSessionList, gWAChatSessionListTail);
}

ZWAGROUPMEMBER* DatabaseReader::AppendZWAGROUPMEMBER()
{
    return AppendNode(gWAGroupMemberList, gWAGroupMemberListTail);
}

ZWAMESSAGE* DatabaseReader::AppendZWAMESSAGE()
{
    return AppendNode(gWAMessageList, gWAMessageListTail);
}

ZWAMEDIAITEM* DatabaseReader::AppendZWAMEDIAITEM()
{
    return AppendNode(gWAMediaItemList, gWAMediaItemListTail);
}

ZWAGROUPINFO* DatabaseReader::AppendZWAGROUPINFO()
{
    return AppendNode(gWAGroupInfoList, gWAGroupInfoListTail);
}

ZGENERICASSET* DatabaseReader::AppendZGENERICASSET()
{
    return AppendNode(gAssetList, gAssetListTail);
}

ZGENERICALBUM* DatabaseReader::AppendZGENERICALBUM()
{
    return AppendNode(gAlbumList, gAlbumListTail);
}

StructAlbumAsset* DatabaseReader::AppendAlbumAsset()
{
    return AppendNode(gAlbumAssetList, gAlbumAssetListTail);
}

ZADDITIONALASSETATTRIBUTES* DatabaseReader::AppendZADDITIONALASSETATTRIBUTES()
{
    return AppendNode(gAssetAttributesList, gAssetAttributesListTail);
}

ABPersonFullTextSearch_content* DatabaseReader::AppendABPersonFullTextSearchContent()
{
    return AppendNode(gFullTextSearchList, gFullTextSearchListTail);
}

ABMultiValueLabel* DatabaseReader::AppendABMultiValueLabel()
{
    return AppendNode(gMultiValueLabelList, gMultiValueLabelListTail);
}

ABMultiValueEntryKey* DatabaseReader::AppendABMultiValueEntryKey()
{
    return AppendNode(gMultiValueEntryKeyList, gMultiValueEntryKeyListTail);
}

ABPersonLink* DatabaseReader::AppendABPersonLink()
{
    return AppendNode(gPersonLinkList, gPersonLinkListTail);
}
