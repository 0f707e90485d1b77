// The contacts and chat-page benchmark: not a timed test. Fills the result
// lists by hand with N conversations of 100 messages (one in ten with an
// attachment file of 4 KiB), N WhatsApp chats of 100 messages (one picture
// each), 10 N persons with 50 N values, shows them in the record lists with
// every row checked, and saves the Messages page, the WhatsApp page and the
// contacts through the recovery window, one category at a time. Prints the
// time of each (without the one-second pause after a category), the longest
// gap between event-loop turns, the memory growth and the end message. CTest runs it once
// small; run it by hand for the figures (bench_chatpages 2000). A second
// argument (Messages, WhatsApp or Contacts) saves that category alone: memory
// a body freed stays with the process, so a body measured after another one
// shows less growth than it causes on its own.
#include "../SaveWindowFixture.h"
#include "BenchFigures.h"
#include "dbreader/BackupFileName.h"
#include "dbreader/RecordList.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMessagesPerChat = 100;
constexpr int kAttachmentEvery = 10;
constexpr int kPersonsPerChat = 10;
constexpr int kValuesPerPerson = 5;
// The pause after every category, not part of a body's time.
constexpr double kCategoryPauseSeconds = 1.0;

void FillMessages(int conversations, const QString& folder)
{
    QByteArray content(4096, 'a');
    int32_t messageId = 0;
    for (int index = 0; index < conversations; ++index) {
        StructConversation* conversation = AppendNode(gChatList, gChatListTail);
        conversation->handleRowId = index + 1;
        conversation->identifier = QStringLiteral("+1555%1").arg(index, 6, 10, QLatin1Char('0'));
        conversation->recordNumber = index + 1;
        conversation->DeletedFlag = index % 10 == 9;
        for (int count = 0; count < kMessagesPerChat; ++count) {
            StructMessage message;
            message.ROWID = ++messageId;
            message.text =
                QStringLiteral("Message %1 of a conversation, with some words & <b>").arg(count);
            message.date = QStringLiteral("03-04-2024 10:11:12");
            message.is_from_me = count % 2;
            message.is_delivered = 1;
            message.is_sent = count % 2;
            if (count % kAttachmentEvery == 0) {
                StructAttachment* attachment = AppendNode(gAttachmentList, gAttachmentListTail);
                attachment->message_id = messageId;
                attachment->filePath = folder + QStringLiteral("/%1").arg(messageId);
                attachment->fileName = QStringLiteral("IMG_%1.JPG").arg(messageId % 5000);
                std::memcpy(content.data(), &messageId, sizeof messageId);
                WriteTestFile(attachment->filePath, content);
                message.hasAttachment = true;
            }
            conversation->messages.append(message);
        }
    }
}

void FillWhatsApp(int chats, const QString& backupFolder)
{
    QByteArray content(4096, 'w');
    for (int index = 0; index < chats; ++index) {
        StructWhatsAppChat* chat = AppendNode(gWhatsAppChatList, gWhatsAppChatListTail);
        chat->recordNumber = index + 1;
        chat->ZPARTNERNAME = QStringLiteral("Partner %1").arg(index);
        chat->ZCONTACTJID = QStringLiteral("4477%1@s.whatsapp.net").arg(index);
        chat->DeletedFlag = index % 10 == 9;
        for (int count = 0; count < kMessagesPerChat; ++count) {
            ZWAMESSAGE* message = AppendNode(gWAMessageList, gWAMessageListTail);
            message->ZMESSAGETYPE = count == 0 ? 1 : 0;
            message->ZISFROMME = count % 2;
            message->ZTEXT = QStringLiteral("WhatsApp message %1 <i> & more").arg(count);
            message->ZMESSAGEDATE = QStringLiteral("05-06-2024 07:08:09");
            chat->messages.push_back(WhatsAppChatMessage{message, nullptr});
            if (count == 0) {
                auto media = std::make_unique<WhatsAppMedia>();
                media->mediaPath =
                    QStringLiteral("AppDomain-net.whatsapp.WhatsApp-Library/Media/%1/p.jpg")
                        .arg(index);
                std::memcpy(content.data(), &index, sizeof index);
                WriteTestFile(backupFolder + QLatin1Char('/') + BackupFileName(media->mediaPath),
                              content);
                chat->messages.back().media = std::move(media);
            }
        }
    }
}

void FillContacts(int persons)
{
    int32_t number = 0;
    for (int index = 0; index < persons; ++index) {
        ABPerson* person = AppendNode(gABPersonList, gABPersonListTail);
        person->ROWID = index + 1;
        person->first = QStringLiteral("First%1").arg(index);
        person->last = QStringLiteral("Last");
        person->DeletedFlag = index % 10 == 9;
        person->recordNumber = ++number;
    }
    for (int index = 0; index < persons * kValuesPerPerson; ++index) {
        ABMultiValueData* value = AppendNode(gABMultiValueList, gABMultiValueListTail);
        // One owner in a hundred is no person.
        value->record_id = index % 100 == 0 ? persons + index : index / kValuesPerPerson + 1;
        value->property = index % 2 == 0 ? 3 : 4;
        value->value = index % 2 == 0 ? QStringLiteral("+44%1").arg(index)
                                      : QStringLiteral("p%1@example.org").arg(index);
        value->DeletedFlag = index % 7 == 0;
        value->recordNumber = ++number;
    }
}

struct BodyFigures
{
    const char* name;
    RunFigures figures;
    QStringList endBox;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int chats = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    QTemporaryDir work;
    const SaveBenchHome benchHome;
    gScanBackupFolder = work.path() + QStringLiteral("/backup");
    QDir(work.path()).mkdir(QStringLiteral("attachments"));
    QDir(work.path()).mkdir(QStringLiteral("backup"));

    FillMessages(chats, work.path() + QStringLiteral("/attachments"));
    FillWhatsApp(chats, gScanBackupFolder);
    FillContacts(chats * kPersonsPerChat);
    gCategoryCounts[SlotMessages] = chats;
    gCategoryCounts[SlotWhatsApp] = chats;
    gCategoryCounts[SlotContacts] = chats * kPersonsPerChat;

    auto* window = new QScanIPhoneRecovery(nullptr, 1);
    for (const char* category : {"Contacts", "Messages", "WhatsApp"})
        window->FillRecordList(QString::fromLatin1(category));
    QList<BodyFigures> bodies;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    for (auto [name, id] : {std::pair{"Messages", 6}, {"WhatsApp", 8}, {"Contacts", 4}}) {
        if (!only.isEmpty() && only != name)
            continue;
        BuildCategoryTree(window->resultPage->treeWidget, {{id, Qt::Checked}});
        EndBoxRecorder boxes;
        const RunFigures figures = MeasureRun([&] { RunSave(window, boxes); });
        bodies.append({name, figures, boxes.texts});
    }

    std::printf("%d conversations and %d WhatsApp chats of %d messages, %d attachments of 4 KiB,"
                " %d persons with %d values\n",
                chats, chats, kMessagesPerChat, chats * kMessagesPerChat / kAttachmentEvery,
                chats * kPersonsPerChat, chats * kPersonsPerChat * kValuesPerPerson);
    for (const BodyFigures& body : std::as_const(bodies))
        std::printf("%-9s %6.2f s, longest gap %lld ms, memory growth %.1f MB, %s\n", body.name,
                    body.figures.seconds - kCategoryPauseSeconds,
                    static_cast<long long>(body.figures.longestGapMs), body.figures.growthMB,
                    qPrintable(body.endBox.join('|')));
    delete window;
    return 0;
}
