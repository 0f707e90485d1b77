// Live records of both WhatsApp chat stores and of the photo library, read by
// the reader's walk from the generated backup and compared field by field
// with the rows the SQLite engine wrote.
#include "GeneratedDatabase.h"
#include "dbreader/LiveRecordTexts.h"

#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

// "+" and the user part of a WhatsApp address: the text before the first
// "-" (senders and recipients only), then before the first "@", a cut
// made only when the character lies after the first one.
QString ExpectedNumber(const QString& jid, bool cutAtHyphen)
{
    QString user = jid;
    if (cutAtHyphen && user.indexOf(QLatin1Char('-')) > 0)
        user = user.left(user.indexOf(QLatin1Char('-')));
    if (user.indexOf(QLatin1Char('@')) > 0)
        user = user.left(user.indexOf(QLatin1Char('@')));
    // An empty address stays empty and does not turn into a lone "+". QCOMPARE takes a null and an
    // empty QString as equal, so a null result is enough here.
    return user.isEmpty() ? QString() : QLatin1Char('+') + user;
}

// Compares the WhatsApp lists with one store's rows; the second store also
// keeps recipients and contact cards with their line breaks.
void CompareWhatsAppStore(const GeneratedDatabase& database, bool secondStore)
{
    // Each ColumnFields pairs members of a record with the columns they must equal. A field
    // missing from these lists is not compared by this call, so a new member of the record needs
    // its own entry.
    ColumnFields<ZWACHATSESSION> sessionFields;
    sessionFields.rowid = &ZWACHATSESSION::Z_PK;
    sessionFields.texts = {{&ZWACHATSESSION::ZPARTNERNAME, "ZPARTNERNAME"},
                           {&ZWACHATSESSION::ZCONTACTJID, "ZCONTACTJID"}};
    sessionFields.integers = {{&ZWACHATSESSION::ZCONTACTABID, "ZCONTACTABID"},
                              {&ZWACHATSESSION::ZGROUPINFO, "ZGROUPINFO"}};
    CompareLiveRows(gWAChatSessionList, database.LiveRows(QStringLiteral("ZWACHATSESSION")),
                    sessionFields);

    ColumnFields<ZWAGROUPMEMBER> memberFields;
    memberFields.rowid = &ZWAGROUPMEMBER::Z_PK;
    memberFields.texts = {{&ZWAGROUPMEMBER::ZCONTACTNAME, "ZCONTACTNAME"}};
    memberFields.integers = {{&ZWAGROUPMEMBER::ZCHATSESSION, "ZCHATSESSION"},
                             {&ZWAGROUPMEMBER::ZCONTACTABID, "ZCONTACTABID"},
                             {&ZWAGROUPMEMBER::ZISADMIN, "ZISADMIN"}};
    const auto memberRows = database.LiveRows(QStringLiteral("ZWAGROUPMEMBER"));
    CompareLiveRows(gWAGroupMemberList, memberRows, memberFields);
    // A failed QCOMPARE returns just from the function it stands in, so a mismatch inside
    // CompareLiveRows would let this function go on. Leaving here keeps the loop below from
    // pairing nodes with rows after a failure.
    if (QTest::currentTestFailed())
        return;
    const auto members = ListNodes(gWAGroupMemberList);
    const auto memberRowOfNode = RowsInNodeOrder(members, memberRows, &ZWAGROUPMEMBER::Z_PK);
    // memberNumber is derived from ZMEMBERJID and copies no column as it stands, so it can't be
    // one of the texts above. The false keeps what follows a "-" in a member's address, unlike for
    // senders and recipients.
    for (int i = 0; i < members.size(); ++i)
        QCOMPARE(
            members[i]->memberNumber,
            ExpectedNumber(ExpectedText(memberRowOfNode[i], QStringLiteral("ZMEMBERJID")), false));

    const auto messages = ListNodes(gWAMessageList);
    const auto liveMessageRows = database.LiveRows(QStringLiteral("ZWAMESSAGE"));
    // The counts must agree before pairing, since the loop below reads one row for each node by
    // the same index.
    QCOMPARE(messages.size(), liveMessageRows.size());
    // A message keeps no row id: paired by its chat, place in it, date and text.
    const auto messageRows = RowsInNodeOrder(
        messages, liveMessageRows,
        [](const ZWAMESSAGE* message) {
            // The zero character keeps neighbouring parts apart: chat 1 with sort 23 and chat 12
            // with sort 3 would otherwise both begin with "123" and could be taken for one
            // another.
            return QStringList{QString::number(message->ZCHATSESSION),
                               QString::number(message->ZSORT), message->ZMESSAGEDATE,
                               message->ZTEXT}
                .join(QChar(0));
        },
        [](const ExpectedRow& row) {
            // This key must list the same four parts in the same order and with the same separator
            // as the node's key, or equal records would not meet.
            return QStringList{QString::number(ExpectedInt(row, QStringLiteral("ZCHATSESSION"))),
                               QString::number(ExpectedInt(row, QStringLiteral("ZSORT"))),
                               ExpectedDate(row, QStringLiteral("ZMESSAGEDATE")),
                               ExpectedText(row, QStringLiteral("ZTEXT"))}
                .join(QChar(0));
        });
    for (int i = 0; i < messages.size(); ++i) {
        const ZWAMESSAGE* message = messages[i];
        const ExpectedRow& row = messageRows[i];
        // Chat, sort, date and text also formed the pairing key. They are compared again so that
        // the pair itself is tied to its row, along with the fields the key leaves out.
        QCOMPARE(message->ZCHATSESSION, ExpectedInt(row, QStringLiteral("ZCHATSESSION")));
        QCOMPARE(message->ZGROUPEVENTTYPE, ExpectedInt(row, QStringLiteral("ZGROUPEVENTTYPE")));
        QCOMPARE(message->ZGROUPMEMBER, ExpectedInt(row, QStringLiteral("ZGROUPMEMBER")));
        QCOMPARE(message->ZISFROMME, ExpectedInt(row, QStringLiteral("ZISFROMME")));
        QCOMPARE(message->ZMEDIAITEM, ExpectedInt(row, QStringLiteral("ZMEDIAITEM")));
        QCOMPARE(message->ZMESSAGEDATE, ExpectedDate(row, QStringLiteral("ZMESSAGEDATE")));
        QCOMPARE(message->ZMESSAGETYPE, ExpectedInt(row, QStringLiteral("ZMESSAGETYPE")));
        QCOMPARE(message->ZSORT, ExpectedInt(row, QStringLiteral("ZSORT")));
        QCOMPARE(message->ZTEXT, ExpectedText(row, QStringLiteral("ZTEXT")));
        QCOMPARE(message->senderNumber,
                 ExpectedNumber(ExpectedText(row, QStringLiteral("ZFROMJID")), true));
        QCOMPARE(message->ZPUSHNAME, ExpectedText(row, QStringLiteral("ZPUSHNAME")));
        // For the first store the recipient must stay empty even if the row has text in ZTOJID.
        // The second store cuts it by the same rule as the sender.
        QCOMPARE(message->recipientNumber,
                 secondStore ? ExpectedNumber(ExpectedText(row, QStringLiteral("ZTOJID")), true)
                             : QString());
        // The rows come from the live tables, so no message that the walk lists may carry the mark
        // of a deleted one.
        QVERIFY(!message->DeletedFlag);
    }

    const auto media = ListNodes(gWAMediaItemList);
    const auto liveMediaRows = database.LiveRows(QStringLiteral("ZWAMEDIAITEM"));
    QCOMPARE(media.size(), liveMediaRows.size());
    const auto mediaRows = RowsInNodeOrder(media, liveMediaRows, &ZWAMEDIAITEM::Z_PK);
    for (int i = 0; i < media.size(); ++i) {
        QCOMPARE(media[i]->Z_PK, mediaRows[i].rowid);
        QCOMPARE(media[i]->ZXMPPTHUMBPATH,
                 ExpectedText(mediaRows[i], QStringLiteral("ZXMPPTHUMBPATH")));
        QCOMPARE(media[i]->ZVCARDNAME, ExpectedText(mediaRows[i], QStringLiteral("ZVCARDNAME")));
        // Of the texts compared here, this is the one whose expected value depends on the store:
        // secondStore asks ExpectedText to leave the line breaks in.
        QCOMPARE(media[i]->ZVCARDSTRING,
                 ExpectedText(mediaRows[i], QStringLiteral("ZVCARDSTRING"), secondStore));
        QCOMPARE(media[i]->ZTITLE, ExpectedText(mediaRows[i], QStringLiteral("ZTITLE")));
    }

    ColumnFields<ZWAGROUPINFO> groupFields;
    groupFields.rowid = &ZWAGROUPINFO::Z_PK;
    groupFields.texts = {{&ZWAGROUPINFO::ZPICTUREPATH, "ZPICTUREPATH"}};
    groupFields.integers = {{&ZWAGROUPINFO::ZCHATSESSION, "ZCHATSESSION"}};
    CompareLiveRows(gWAGroupInfoList, database.LiveRows(QStringLiteral("ZWAGROUPINFO")),
                    groupFields);
}

} // namespace

// Two tests check walks of the generated backup, one builds small photo libraries of its own to
// vary table and column names, and one calls WhatsAppNumber directly. The walks leave their
// records in global lists, so the tests share state and depend on cleanup between them.
class LiveWhatsAppPhotosTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Local times depend on the zone of the machine. Setting it once, before the first test
        // runs, gives date conversions the same zone wherever the tests run.
        qputenv("TZ", "America/New_York");
        // The C library may keep the zone it read earlier, so it is told to read TZ again after
        // the change.
        tzset();
    }

    // QTest calls this after each data row as well as after each plain test. Without it, the
    // records of one walk would still be in the global lists at the next and upset its counts.
    void cleanup() { ClearResultLists(); }

    void whatsAppStores_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("index");
        QTest::newRow("first store") << 9 << kBackupDatabases;
        QTest::newRow("second store") << 13 << kBackupDatabases;
        QTest::newRow("first store, tables declared over several lines")
            << 9 << kSchemaFormDatabases;
    }

    // The same kind goes to Load and to Walk, so the walk reads the tables of the store that was
    // loaded. Kind 13 also switches the comparison to the second store's rules.
    void whatsAppStores()
    {
        QFETCH(int, kind);
        QFETCH(QString, index);
        GeneratedDatabase database;
        QVERIFY(database.Load(kind, index));
        database.Walk(kind);
        CompareWhatsAppStore(database, kind == 13);
        if (QTest::currentTestFailed())
            return;
        // A contact card keeps its line breaks only in the second store.
        bool vCardWithBreaks = false;
        for (const ZWAMEDIAITEM* item = gWAMediaItemList; item != nullptr; item = item->next)
            vCardWithBreaks |= item->ZVCARDSTRING.contains(QLatin1Char('\n'));
        // This also guards the test data: if no card in the second store had a line break, the
        // field comparison would pass without having tried that case.
        QCOMPARE(vCardWithBreaks, kind == 13);
    }

    void photoLibrary()
    {
        GeneratedDatabase database;
        QVERIFY(database.Load(10));
        database.Walk(10);

        const auto assets = ListNodes(gAssetList);
        const auto liveAssetRows = database.LiveRows(QStringLiteral("ZGENERICASSET"));
        QCOMPARE(assets.size(), liveAssetRows.size());
        const auto assetRows = RowsInNodeOrder(assets, liveAssetRows, &ZGENERICASSET::Z_PK);
        bool synced = false;
        for (int i = 0; i < assets.size(); ++i) {
            const ZGENERICASSET* asset = assets[i];
            const ExpectedRow& row = assetRows[i];
            QCOMPARE(asset->Z_PK, row.rowid);
            // The creation date keeps just the first ten characters of the expected date text,
            // while the modification date below is compared whole.
            QCOMPARE(asset->ZDATECREATED,
                     ExpectedDate(row, QStringLiteral("ZDATECREATED")).left(10));
            QCOMPARE(asset->ZMODIFICATIONDATE,
                     ExpectedDate(row, QStringLiteral("ZMODIFICATIONDATE")));
            const QString directory = ExpectedText(row, QStringLiteral("ZDIRECTORY"));
            QCOMPARE(asset->ZDIRECTORY, directory);
            // The whole path must match, in any letter case. A file IMG_0001.JPG in
            // "photodata/sync/100syncd" is expected as SYNC_IMG_0001.JPG, while one in
            // "PhotoData/Sync/101SYNCD" keeps its name. The directory itself is stored unchanged
            // in both cases.
            const bool isSynced = directory.compare(QLatin1String("PhotoData/Sync/100SYNCD"),
                                                    Qt::CaseInsensitive) == 0;
            synced |= isSynced;
            QCOMPARE(asset->ZFILENAME, (isSynced ? QStringLiteral("SYNC_") : QString()) +
                                           ExpectedText(row, QStringLiteral("ZFILENAME")));
            QCOMPARE(asset->ZKINDSUBTYPE, ExpectedInt(row, QStringLiteral("ZKINDSUBTYPE")));
            QCOMPARE(asset->ZTRASHEDSTATE, ExpectedInt(row, QStringLiteral("ZTRASHEDSTATE")));
            QCOMPARE(asset->ZDURATION,
                     int32_t(ExpectedWholeSeconds(row, QStringLiteral("ZDURATION"))));
            QCOMPARE(asset->ZFAVORITE, ExpectedInt(row, QStringLiteral("ZFAVORITE")));
            QCOMPARE(asset->ZAVALANCHEUUID, ExpectedText(row, QStringLiteral("ZAVALANCHEUUID")));
        }
        // At least one asset must come from the synced folder, or the prefix rule would pass
        // untested.
        QVERIFY(synced);

        ColumnFields<ZGENERICALBUM> albumFields;
        albumFields.rowid = &ZGENERICALBUM::Z_PK;
        albumFields.texts = {{&ZGENERICALBUM::ZTITLE, "ZTITLE"}};
        albumFields.integers = {{&ZGENERICALBUM::ZCACHEDCOUNT, "ZCACHEDCOUNT"},
                                {&ZGENERICALBUM::ZCACHEDPHOTOSCOUNT, "ZCACHEDPHOTOSCOUNT"},
                                {&ZGENERICALBUM::ZCACHEDVIDEOSCOUNT, "ZCACHEDVIDEOSCOUNT"},
                                {&ZGENERICALBUM::ZKIND, "ZKIND"}};
        CompareLiveRows(gAlbumList, database.LiveRows(QStringLiteral("ZGENERICALBUM")),
                        albumFields);
        // No rowid member is set here, unlike in the other field sets. The numbers in the column
        // names are those of this generated library; other numbers are tried in
        // photoLibraryOfEveryRelease.
        ColumnFields<StructAlbumAsset> memberFields;
        memberFields.integers = {{&StructAlbumAsset::albumId, "Z_16ALBUMS"},
                                 {&StructAlbumAsset::assetId, "Z_23ASSETS"}};
        CompareLiveRows(gAlbumAssetList, database.LiveRows(QStringLiteral("Z_16ASSETS")),
                        memberFields);

        const QJsonObject placeNames = database.expected[QStringLiteral("placeNames")].toObject();
        const auto attributes = ListNodes(gAssetAttributesList);
        const auto liveAttributeRows =
            database.LiveRows(QStringLiteral("ZADDITIONALASSETATTRIBUTES"));
        QCOMPARE(attributes.size(), liveAttributeRows.size());
        const auto attributeRows =
            RowsInNodeOrder(attributes, liveAttributeRows, &ZADDITIONALASSETATTRIBUTES::Z_PK);
        for (int i = 0; i < attributes.size(); ++i) {
            QCOMPARE(attributes[i]->Z_PK, attributeRows[i].rowid);
            QCOMPARE(attributes[i]->ZCAMERACAPTUREDEVICE,
                     ExpectedInt(attributeRows[i], QStringLiteral("ZCAMERACAPTUREDEVICE")));
            // The expected names are keyed by the row id in decimal. An id that is not among them
            // yields an undefined value, whose text is empty, so such a photo must have no place
            // name.
            QCOMPARE(attributes[i]->placeName,
                     placeNames[QString::number(attributeRows[i].rowid)].toString());
        }
    }

    // The asset table under either name, and the album join found by its
    // columns whatever its numbers, past tables named like it that are not it.
    void photoLibraryOfEveryRelease_data()
    {
        QTest::addColumn<QString>("assetTable");
        // Each entry is the part of a statement after CREATE TABLE. The table named in filledJoin
        // must be the last entry, because the test takes the column names for its rows from there.
        QTest::addColumn<QStringList>("joinTables");
        QTest::addColumn<QString>("filledJoin");
        QTest::addColumn<int>("members");
        // The keyword join is created first and stays empty. A reader that settled for the first
        // table with a fitting name would find no members where 3 are expected.
        QTest::newRow("iOS 14: ZASSET, Z_26ASSETS after a keyword join")
            << "ZASSET"
            << QStringList{"Z_1ASSETS (Z_1KEYWORDS INTEGER, Z_3ASSETS INTEGER)",
                           "Z_26ASSETS (Z_26ALBUMS INTEGER, Z_3ASSETS INTEGER, Z_FOK_3ASSETS "
                           "INTEGER)"}
            << "Z_26ASSETS" << 3;
        QTest::newRow("older release: ZGENERICASSET, Z_16ASSETS")
            << "ZGENERICASSET" << QStringList{"Z_16ASSETS (Z_16ALBUMS INTEGER, Z_23ASSETS INTEGER)"}
            << "Z_16ASSETS" << 3;
        // Z_FOK_3ASSETS also ends in "ASSETS" and comes first here, so neither the ending nor the
        // position of a column is enough to find the asset id.
        QTest::newRow("album column last, order key first")
            << "ZASSET"
            << QStringList{"Z_30ASSETS (Z_FOK_3ASSETS INTEGER, Z_3ASSETS INTEGER, Z_30ALBUMS "
                           "INTEGER)"}
            << "Z_30ASSETS" << 3;
        // This table does get three rows, so a count of 0 shows that it was passed over and not
        // merely empty.
        QTest::newRow("a join named so without an album column")
            << "ZASSET" << QStringList{"Z_28ASSETS (Z_28THINGS INTEGER, Z_3ASSETS INTEGER)"}
            << "Z_28ASSETS" << 0;
        QTest::newRow("no join table") << "ZASSET" << QStringList() << QString() << 0;
    }

    void photoLibraryOfEveryRelease()
    {
        QFETCH(QString, assetTable);
        QFETCH(QStringList, joinTables);
        QFETCH(QString, filledJoin);
        QFETCH(int, members);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Photos.sqlite"));
        {
            // The inner block ends the life of db before the reader opens the same path, so
            // writing and reading do not overlap.
            SqliteFixture db(path, 4096);
            QVERIFY(db.Exec(QStringLiteral("CREATE TABLE %1 (Z_PK INTEGER PRIMARY KEY, ZDIRECTORY "
                                           "VARCHAR, ZFILENAME VARCHAR, ZTRASHEDSTATE INTEGER)")
                                .arg(assetTable)));
            QVERIFY(db.Exec("CREATE TABLE ZGENERICALBUM (Z_PK INTEGER PRIMARY KEY, ZKIND INTEGER, "
                            "ZTITLE VARCHAR)"));
            for (const QString& join : joinTables)
                QVERIFY(db.Exec(QStringLiteral("CREATE TABLE ") + join));
            // Each arg fills the lowest marker left wherever it occurs, so the second one sets
            // both the id and the file name. Asset 2 becomes IMG_0002.HEIC with trashed state 1,
            // the others have 0. Asset 4 is never put in an album.
            for (int asset = 1; asset <= 4; ++asset)
                QVERIFY(db.Exec(QStringLiteral("INSERT INTO %1 VALUES (%2, 'DCIM/100APPLE', "
                                               "'IMG_000%2.HEIC', %3)")
                                    .arg(assetTable)
                                    .arg(asset)
                                    .arg(asset == 2 ? 1 : 0)));
            QVERIFY(db.Exec("INSERT INTO ZGENERICALBUM VALUES (7, 2, 'Trip'), (8, 2, 'Pets')"));
            // The album column holds 7 or 8, the asset column 1 to 3, the
            // order key 1024; every other column 99.
            if (!filledJoin.isEmpty()) {
                // The filled join's columns as its statement names them.
                const QString statement = joinTables.last();
                // Everything after the first "(" is split at the commas. The closing ")" stays on
                // the last type, as in "INTEGER)", and does no harm because just the first word of
                // each piece is used below.
                const QStringList columns =
                    statement.section(QLatin1Char('('), 1).split(QLatin1Char(','));
                for (int asset = 1; asset <= 3; ++asset) {
                    QStringList values;
                    for (const QString& declared : columns) {
                        const QString column = declared.trimmed().section(QLatin1Char(' '), 0, 0);
                        // The order of these tests matters: Z_FOK_3ASSETS also ends in "ASSETS"
                        // and must be caught before that ending is tried. Assets 1, 2 and 3 go to
                        // albums 8, 7 and 8, so the first row of Z_26ASSETS is 8,1,1024.
                        values.append(
                            column.endsWith(QLatin1String("ALBUMS"))
                                ? QString::number(6 + asset % 2 + 1)
                            : column.startsWith(QLatin1String("Z_FOK")) ? QStringLiteral("1024")
                            : column.endsWith(QLatin1String("ASSETS"))  ? QString::number(asset)
                                                                        : QStringLiteral("99"));
                    }
                    QVERIFY(db.Exec(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                        .arg(filledJoin, values.join(QLatin1Char(',')))));
                }
            }
        }
        // The reader is given a kind but no path, so the global file has to be open before the
        // walk. The lists are examined after it is closed.
        QVERIFY(gDatabaseFile.Open(path));
        LiveOnlyReader reader;
        reader.WalkDatabaseFile(10);
        gDatabaseFile.Close();

        const auto assets = ListNodes(gAssetList);
        // The trashed asset counts too: it is listed with its state and not left out. Index 1
        // stands for asset 2, so the list has to follow the order of the rows.
        QCOMPARE(assets.size(), 4);
        QCOMPARE(assets[1]->ZFILENAME, QStringLiteral("IMG_0002.HEIC"));
        QCOMPARE(assets[1]->ZTRASHEDSTATE, 1);
        QCOMPARE(ListNodes(gAlbumList).size(), 2);
        const auto joined = ListNodes(gAlbumAssetList);
        QCOMPARE(joined.size(), members);
        for (const StructAlbumAsset* member : joined) {
            // The album is worked out again from the asset, which ties the two ids of a pair
            // together. This alone would not expose an order key read as the asset: 1024 gives 6 +
            // 0 + 1 = 7, the album of asset 2. The range check that follows does.
            QCOMPARE(member->albumId, 6 + member->assetId % 2 + 1);
            QVERIFY(member->assetId >= 1 && member->assetId <= 3);
        }
    }

    void whatsAppNumbers_data()
    {
        QTest::addColumn<QString>("jid");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("member");
        QTest::newRow("number at server") << "15551230001@s.whatsapp.net"
                                          << "+15551230001"
                                          << "+15551230001";
        QTest::newRow("group address") << "15551230003-1450000000@g.us"
                                       << "+15551230003"
                                       << "+15551230003-1450000000";
        QTest::newRow("leading @ is not cut") << "@odd"
                                              << "+@odd"
                                              << "+@odd";
        // The "-" at position 0 does not cut but the "@" at position 2 does, so both forms come
        // out as "+-x".
        QTest::newRow("leading - is not cut") << "-x@y"
                                              << "+-x"
                                              << "+-x";
        QTest::newRow("no @") << "12345"
                              << "+12345"
                              << "+12345";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void whatsAppNumbers()
    {
        QFETCH(QString, jid);
        // The expected texts are written out in the data rows, so the reader's own function is
        // checked without relying on ExpectedNumber, which repeats the rule for the store
        // comparison.
        QTEST(WhatsAppNumber(jid, true), "sender");
        QTEST(WhatsAppNumber(jid, false), "member");
    }
};

QTEST_GUILESS_MAIN(LiveWhatsAppPhotosTest)
#include "tst_livewhatsappphotos.moc"
