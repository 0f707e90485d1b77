// Live cells of the two WhatsApp chat stores and of the photo library.
// Every row becomes one record; the chats and albums are put together from
// them after the scan. The second WhatsApp store is read with the codes
// 36-40, which share the column maps of 21-24 and 35 and differ only where
// that store keeps more: the recipient of a message and contact cards with
// their line breaks.
#include "dbreader/DatabaseReader.h"
#include "dbreader/LiveColumns.h"
#include "dbreader/LiveRecordTexts.h"
#include "dbreader/LookedUpColumns.h"
#include "dbreader/ResultLists.h"

namespace {

using namespace LookedUpColumn;

// Looked-up columns of the tables only this walk reads, in the catalogue's
// order (the shared ones are in LookedUpColumns.h).
enum MediaItemColumn
{
    // The enumerators count from 0 and must match the table's column map entry by entry, here
    // ThumbPath 0 to MediaTitle 3. Inserting or reordering one without the same change in the
    // catalogue would send values to the wrong fields.
    ThumbPath,
    VCardName,
    VCardString,
    MediaTitle
};
enum GroupInfoColumn
{
    InfoChatSession,
    PicturePath
};
enum AssetColumn
{
    // These are indexes into the column map (DateCreated 0, ThumbnailIndex 9), not positions in
    // the stored row, which may hold further columns and another order.
    DateCreated,
    ModificationDate,
    Directory,
    FileName,
    KindSubtype,
    TrashedState,
    Duration,
    Favorite,
    AvalancheUuid,
    ThumbnailIndex
};
enum AlbumColumn
{
    CachedCount,
    CachedPhotosCount,
    CachedVideosCount,
    Kind,
    AlbumTitle
};
enum AlbumAssetColumn
{
    // Either name may be absent from a table; ColumnOrdinal is then negative, which the decoder
    // uses to recognise an album column it could not look up.
    AlbumOfAsset,
    AssetOfAlbum
};
enum AssetAttributesColumn
{
    CameraCaptureDevice,
    ReverseLocationData
};

// Takes the cell's own code, not the result of StorageCode, which no longer tells the two stores
// apart.
bool IsSecondStore(uint8_t code)
{
    return code >= 36 && code <= 40;
}

} // namespace

// Appends one record for a cell whose code has a case and fills it column by column. The values
// are read one after another, so a branch has to read or skip its column before the next one can
// be read correctly. Rows are not checked for duplicates, and links between records stay plain row
// numbers.
void DatabaseReader::DecodeWhatsAppPhotosCell(uint8_t code, const LiveCell& cell)
{
    // SQLite keeps an INTEGER PRIMARY KEY as the row id and stores NULL in the column itself, so
    // Z_PK is filled from the cell's row number instead of from a column.
    const int32_t rowNumber = int32_t(cell.rowNumber);
    // Both stores share one case per table: a message cell of code 38 runs case 23. The lambdas
    // still pass on the original code, so column lookup and IsSecondStore see which store the cell
    // came from.
    switch (StorageCode(code)) {
    case 21: { // ZWACHATSESSION
        ZWACHATSESSION* session = AppendZWACHATSESSION();
        session->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case PartnerName:
                session->ZPARTNERNAME = ReadTextColumn(*this, cell, type);
                break;
            case ContactJid:
                session->ZCONTACTJID = ReadTextColumn(*this, cell, type);
                break;
            case SessionContactAbId:
                session->ZCONTACTABID = ReadInt32Column(*this, type);
                break;
            // GroupInfo is the one index of ChatSessionColumn without a case of its own; a column
            // added to that enum needs a case, or it would overwrite ZGROUPINFO.
            default:
                session->ZGROUPINFO = ReadInt32Column(*this, type);
                break;
            }
        });
        break;
    }
    case 22: { // ZWAGROUPMEMBER
        ZWAGROUPMEMBER* member = AppendZWAGROUPMEMBER();
        member->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case MemberChatSession:
                member->ZCHATSESSION = ReadInt32Column(*this, type);
                break;
            case MemberContactAbId:
                member->ZCONTACTABID = ReadInt32Column(*this, type);
                break;
            case MemberContactName:
                member->ZCONTACTNAME = ReadTextColumn(*this, cell, type);
                break;
            case MemberIsAdmin:
                member->ZISADMIN = ReadInt32Column(*this, type);
                break;
            // MemberJid is what remains. With false, 123-456@host becomes +123-456; with true it
            // would shrink to +123.
            default:
                // A member's address keeps a group address's "-".
                member->memberNumber = WhatsAppNumber(ReadTextColumn(*this, cell, type), false);
                break;
            }
        });
        break;
    }
    case 23: { // ZWAMESSAGE
        // Unlike the other WhatsApp records, a message does not take over its row number. It
        // points outward instead, to its chat, group member and media item, whose Z_PK values
        // these columns hold.
        ZWAMESSAGE* message = AppendZWAMESSAGE();
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case WaChatSession:
                message->ZCHATSESSION = ReadInt32Column(*this, type);
                break;
            case WaGroupEventType:
                message->ZGROUPEVENTTYPE = ReadInt32Column(*this, type);
                break;
            case WaGroupMember:
                message->ZGROUPMEMBER = ReadInt32Column(*this, type);
                break;
            case WaIsFromMe:
                message->ZISFROMME = ReadInt32Column(*this, type);
                break;
            case WaMediaItem:
                message->ZMEDIAITEM = ReadInt32Column(*this, type);
                break;
            case WaMessageDate:
                message->ZMESSAGEDATE = ReadDateColumn(*this, type);
                break;
            case WaMessageType:
                message->ZMESSAGETYPE = ReadInt32Column(*this, type);
                break;
            case WaSort:
                message->ZSORT = ReadInt32Column(*this, type);
                break;
            case WaText:
                message->ZTEXT = ReadUtf8TextColumn(*this, cell, type);
                break;
            // Here the user part is also cut at its first hyphen, so 123-456@host gives +123.
            // Sender, push name and recipient can recur over many messages and go through
            // whatsAppTexts.Shared, while ZTEXT is stored directly.
            case WaFromJid:
                message->senderNumber =
                    whatsAppTexts.Shared(WhatsAppNumber(ReadTextColumn(*this, cell, type), true));
                break;
            case WaPushName:
                message->ZPUSHNAME = whatsAppTexts.Shared(ReadUtf8TextColumn(*this, cell, type));
                break;
            // A cell of code 38 fills recipientNumber; one of code 23 leaves it at its initial
            // value but must still step over the column's bytes.
            default: // ZTOJID, kept by the second store only
                if (IsSecondStore(code))
                    message->recipientNumber = whatsAppTexts.Shared(
                        WhatsAppNumber(ReadTextColumn(*this, cell, type), true));
                else
                    SkipColumn(type);
                break;
            }
        });
        break;
    }
    case 24: { // ZWAMEDIAITEM
        ZWAMEDIAITEM* item = AppendZWAMEDIAITEM();
        item->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            case ThumbPath:
                item->ZXMPPTHUMBPATH = ReadTextColumn(*this, cell, type);
                break;
            case VCardName:
                item->ZVCARDNAME = ReadTextColumn(*this, cell, type);
                break;
            // A vCard puts each property on its own line, so only with the breaks kept can the
            // card be split into properties later. Cards of the first store arrive as one line
            // with blanks.
            case VCardString:
                item->ZVCARDSTRING = ReadTextColumn(
                    *this, cell, type,
                    IsSecondStore(code) ? LineBreaks::Keep : LineBreaks::CrAndLfToBlank);
                break;
            default:
                item->ZTITLE = ReadTextColumn(*this, cell, type);
                break;
            }
        });
        break;
    }
    case 35: { // ZWAGROUPINFO
        ZWAGROUPINFO* info = AppendZWAGROUPINFO();
        info->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            if (column == InfoChatSession)
                info->ZCHATSESSION = ReadInt32Column(*this, type);
            else
                info->ZPICTUREPATH = ReadTextColumn(*this, cell, type);
        });
        break;
    }
    case 25: { // ZGENERICASSET
        ZGENERICASSET* asset = AppendZGENERICASSET();
        asset->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            // Only the day is kept, so a date text beginning 2021/03/04 is stored as 2021-03-04.
            // ZMODIFICATIONDATE below keeps the whole date text.
            case DateCreated:
                asset->ZDATECREATED = PhotoCreationDay(ReadDateColumn(*this, type));
                break;
            case ModificationDate:
                asset->ZMODIFICATIONDATE = ReadDateColumn(*this, type);
                break;
            case Directory:
                asset->ZDIRECTORY = ReadTextColumn(*this, cell, type);
                break;
            // The directory decides whether the name gets its SYNC_ prefix, so ZDIRECTORY must
            // already be filled when this column is read; the column order of the row has to
            // provide that.
            case FileName:
                asset->ZFILENAME =
                    PhotoFileName(asset->ZDIRECTORY, ReadTextColumn(*this, cell, type));
                break;
            case KindSubtype:
                asset->ZKINDSUBTYPE = ReadInt32Column(*this, type);
                break;
            case TrashedState:
                asset->ZTRASHEDSTATE = ReadInt32Column(*this, type);
                break;
            // The duration is stored as a real number and the cast drops its fraction: 12.9
            // becomes 12, and anything from 0 to below 1 becomes 0.
            case Duration:
                asset->ZDURATION = int32_t(ReadRealColumn(type));
                break;
            case Favorite:
                asset->ZFAVORITE = ReadInt32Column(*this, type);
                break;
            case AvalancheUuid:
                asset->ZAVALANCHEUUID = ReadTextColumn(*this, cell, type);
                break;
            // For ThumbnailIndex, serial type 0 is SQLite's NULL. The field then keeps the value
            // the new record started with, so a missing slot is not recorded as one read from the
            // row.
            default:
                // NULL: the asset has no slot in the thumbnail caches.
                if (type != 0)
                    asset->ZTHUMBNAILINDEX = ReadInt32Column(*this, type);
                else
                    SkipColumn(type);
                break;
            }
        });
        break;
    }
    case 26: { // ZGENERICALBUM
        ZGENERICALBUM* album = AppendZGENERICALBUM();
        album->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            switch (column) {
            // The three counts are taken as the photo library cached them; they are not computed
            // from the join rows of case 27 and need not agree with them.
            case CachedCount:
                album->ZCACHEDCOUNT = ReadInt32Column(*this, type);
                break;
            case CachedPhotosCount:
                album->ZCACHEDPHOTOSCOUNT = ReadInt32Column(*this, type);
                break;
            case CachedVideosCount:
                album->ZCACHEDVIDEOSCOUNT = ReadInt32Column(*this, type);
                break;
            case Kind:
                album->ZKIND = ReadInt32Column(*this, type);
                break;
            default:
                album->ZTITLE = ReadTextColumn(*this, cell, type);
                break;
            }
        });
        break;
    }
    case 27: { // Z_nnASSETS, the album-asset join
        StructAlbumAsset* member = AppendAlbumAsset();
        // An album column under none of the known names is the first
        // column, as in every such table.
        const bool albumUnnamed = ColumnOrdinal(code, AlbumOfAsset) < 0;
        // This loop replaces ForEachColumn because the fallback needs the position i of each
        // stored column, including columns that were not looked up.
        for (int i = 0; i < cell.serialTypes.size(); ++i) {
            const uint32_t type = cell.serialTypes[i];
            int column = LookedUpColumnAt(code, i);
            // With the album name unknown and a row of three columns of which only the second is
            // recognised, i = 0 becomes the album, i = 1 the asset, and i = 2 is skipped. The test
            // for a negative column keeps a first column already recognised as the asset from
            // being taken for the album.
            if (albumUnnamed && i == 0 && column < 0)
                column = AlbumOfAsset;
            if (column == AlbumOfAsset)
                member->albumId = ReadInt32Column(*this, type);
            else if (column == AssetOfAlbum)
                member->assetId = ReadInt32Column(*this, type);
            else
                SkipColumn(type);
        }
        break;
    }
    case 44: { // ZADDITIONALASSETATTRIBUTES
        ZADDITIONALASSETATTRIBUTES* attributes = AppendZADDITIONALASSETATTRIBUTES();
        attributes->Z_PK = rowNumber;
        ForEachColumn(code, cell, [&](int column, uint32_t type) {
            // The other column, ReverseLocationData, is not kept as stored: ParseMarkedStringList
            // turns it into the text for placeName.
            if (column == CameraCaptureDevice)
                attributes->ZCAMERACAPTUREDEVICE = ReadInt32Column(*this, type);
            else
                attributes->placeName = ParseMarkedStringList(1, type);
        });
        break;
    }
    // A code without a case appends no record and reads nothing from the cell.
    default:
        break;
    }
}
