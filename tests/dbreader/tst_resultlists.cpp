// Fresh records carry their defaults; appending links at the tail; clearing
// frees every node with its chains, also for lists far too long to free by
// recursion.
#include "dbreader/DatabaseReader.h"
#include "dbreader/ResultLists.h"

#include <QtTest>

// The slots share the global lists behind names such as gNoteList, so each one relies on starting
// with empty lists. appending(), for example, expects the list's head to be the first node it
// appended itself, which one leftover node would break.
class TestResultLists : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each slot and each data row, also when a failed check has left the
    // slot early, so no nodes carry over into the next row.
    void cleanup() { ClearResultLists(); }

    void freshRecordDefaults()
    {
        DatabaseReader reader;
        const StructCall* call = reader.AppendCall();
        // The unsigned literal is converted because QCOMPARE wants both sides of one type; as
        // int32_t the pattern reads -1414812757, so an unset field is not mistaken for a real 0.
        QCOMPARE(call->flags, int32_t(0xABABABABu));
        QCOMPARE(call->ZORIGINATED, int32_t(0xABABABABu));
        QCOMPARE(call->duration, 0);
        QVERIFY(call->address.isEmpty() && !call->DeletedFlag && call->next == nullptr);

        const ABPerson* person = reader.AppendABPerson();
        QVERIFY(person->first.isEmpty() && person->LastPronunciation.isEmpty());
        QCOMPARE(person->ROWID, 0);
        QCOMPARE(person->recordNumber, 0);
        QVERIFY(!person->DeletedFlag);

        const ZGENERICASSET* asset = reader.AppendZGENERICASSET();
        QCOMPARE(asset->Z_PK, 0);
        QCOMPARE(asset->ZFAVORITE, 0);
        QVERIFY(asset->ZFILENAME.isEmpty());

        const StructConversation* chat = reader.AppendConversation();
        QVERIFY(chat->messages.isEmpty() && chat->handleIds.isEmpty());
        // This record is built directly instead of being appended. A const object without an
        // initializer compiles only if the type supplies its own defaults.
        const StructMessage message;
        QVERIFY(!message.hasAttachment && message.attachmentDate.isEmpty());

        const ABMultiValueData* value = reader.AppendABMultiValueData();
        QVERIFY(value->entries.head == nullptr && value->entries.tail == nullptr);
        const StructFile file;
        QVERIFY(file.filePath.isEmpty() && file.copyPath.isEmpty());
    }

    void appending_data()
    {
        QTest::addColumn<int>("count");
        // With one node, head and tail are the same; the second is the first that has to be linked
        // behind an older tail.
        QTest::newRow("one into an empty list") << 1;
        QTest::newRow("a second behind the first") << 2;
        QTest::newRow("five") << 5;
    }

    void appending()
    {
        QFETCH(int, count);
        DatabaseReader reader;
        QList<ZNOTE*> appended;
        for (int index = 0; index < count; ++index) {
            ZNOTE* note = reader.AppendZNOTE();
            note->Z_PK = index + 1;
            appended.append(note);
            // Checked after every append: the new node must be the tail and must end the chain, or
            // the next append would link in the wrong place.
            QCOMPARE(gNoteListTail, note);
            QCOMPARE(note->next, nullptr);
        }
        QCOMPARE(gNoteList, appended.first());
        int walked = 0;
        for (ZNOTE* note = gNoteList; note != nullptr; note = note->next)
            QCOMPARE(note, appended[walked++]);
        // The walk alone would accept a list that breaks off early; the count shows that all nodes
        // were reached.
        QCOMPARE(walked, count);
        QCOMPARE(gNoteList->Z_PK, 1);
    }

    // A note chosen for saving is a copy of its node: it shares the node's
    // parts instead of copying them, and keeps them when the node is freed.
    void noteCopySharesItsParts()
    {
        DatabaseReader reader;
        ZNOTEIOS9* note = reader.AppendZNOTEIOS9();
        for (const char* line : {"first line of a note longer than fifteen bytes", "second"}) {
            // The reference is used within this pass only, since the next emplace_back may move
            // the elements.
            StructNotePart& part = note->parts.emplace_back();
            part.partText = QString::fromLatin1(line);
            part.partType = QStringLiteral("Text");
        }
        gCheckedNotesIOS9.append(*note);
        // Equal addresses prove the sharing. constFirst() and constData() are needed here, because
        // non-const access could detach the list and give it a block of its own.
        QCOMPARE(gCheckedNotesIOS9.constFirst().parts.constData(), note->parts.constData());
        // This frees the node but leaves gCheckedNotesIOS9 alone, so the parts read below live on
        // through the copy's share alone.
        FreeNodes(gNoteDataIOS9List, gNoteDataIOS9ListTail);
        const QList<StructNotePart>& kept = gCheckedNotesIOS9.constFirst().parts;
        QCOMPARE(kept.size(), 2);
        QCOMPARE(kept[0].partText.toString(),
                 QStringLiteral("first line of a note longer than fifteen bytes"));
        QCOMPARE(kept[1].partType.toString(), QStringLiteral("Text"));
    }

    void clearingFreesNodesAndChains()
    {
        DatabaseReader reader;
        ABMultiValueData* value = reader.AppendABMultiValueData();
        // The chain inside the value gets keys 1, 2 and 3, so its tail must hold 3.
        for (int key = 1; key <= 3; ++key)
            AppendNode(value->entries)->key = key;
        QCOMPARE(value->entries.tail->key, 3);
        ZNOTEIOS9* note = reader.AppendZNOTEIOS9();
        note->parts.emplace_back().partType = QStringLiteral("Text");
        gCheckedNotesIOS9.append(*note);
        StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
        ZWAMESSAGE* message = reader.AppendZWAMESSAGE();
        message->ZTEXT = QStringLiteral("hello");
        // A chat frees its media texts; its messages are the list's.
        auto media = std::make_unique<WhatsAppMedia>();
        media->mediaPath = QStringLiteral("Media/a path long enough for a shared block");
        // The message is a plain pointer to a node of another list, while the media is moved in
        // and then belongs to this entry alone. Freeing the message through the chat as well would
        // free it twice.
        chat->messages.push_back(WhatsAppChatMessage{message, std::move(media)});
        chat->members.append(ZWAGROUPMEMBER());
        AppendNode(gPhotoAlbumList, gPhotoAlbumListTail)->files.append(StructFile());
        gCameraRollFiles.append(StructFile());
        gVCardFiles.append(StructVCardFile());
        gICloudBackups.append(StructiCloudBackup());
        gScanBackupFolder = QStringLiteral("/backup");

        ClearResultLists();
        QCOMPARE(gABMultiValueList, nullptr);
        QCOMPARE(gABMultiValueListTail, nullptr);
        QCOMPARE(gNoteDataIOS9List, nullptr);
        QCOMPARE(gWhatsAppChatList, nullptr);
        QCOMPARE(gPhotoAlbumList, nullptr);
        QCOMPARE(gPhotoAlbumListTail, nullptr);
        QVERIFY(gCheckedNotesIOS9.isEmpty() && gCameraRollFiles.isEmpty() && gVCardFiles.isEmpty());
        // The window's cloud list and the scan's folder are not results.
        QCOMPARE(gICloudBackups.size(), 1);
        QCOMPARE(gScanBackupFolder, QStringLiteral("/backup"));
        // ClearResultLists() keeps these two, so cleanup() would not reset them for later slots.
        gICloudBackups.clear();
        gScanBackupFolder.clear();

        // The lists work again after clearing.
        const ABMultiValueData* again = reader.AppendABMultiValueData();
        // A tail left pointing at a freed node would show here, because the new node would not
        // become the head.
        QCOMPARE(gABMultiValueList, again);
    }

    // Both shapes are covered: a long top-level list and a long chain inside a single node.
    // Freeing either with one nested call per node could exhaust the stack and crash the test.
    void clearingAMillionNodes()
    {
        DatabaseReader reader;
        for (int index = 0; index < 1000000; ++index)
            reader.AppendAlbumAsset();
        ABMultiValueData* value = reader.AppendABMultiValueData();
        for (int index = 0; index < 200000; ++index)
            AppendNode(value->entries);
        ClearResultLists();
        QCOMPARE(gAlbumAssetList, nullptr);
        QCOMPARE(gAlbumAssetListTail, nullptr);
    }
};

// This main creates a QCoreApplication without any GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestResultLists)
#include "tst_resultlists.moc"
