// contact-export BACKUP_FOLDER OUT_FOLDER
//
// Scans a backup through the scan thread, as the recovery window does, then
// saves every recovered contact the way a save of the whole contacts category
// does: the contacts page "OUT/Contacts/Contact.html" (with its pictures) and
// one vCard per contact in "OUT/Contacts/VCF/". It also writes
// "OUT/contacts.json": per saved contact its serial number, whether it is
// live, and its rows, so that a checker can hold the files against the rows
// and the rows against what the database engine stored. Exit status 0 when
// the scan completed and every file was written.
#include "app/state/AppState.h"
#include "contacts/ContactFields.h"
#include "contacts/ContactSaveWalk.h"
#include "contacts/ContactState.h"
#include "contacts/ContactVCardFiles.h"
#include "contacts/ContactsPage.h"
#include "recovery/state/RecoveryState.h"
#include "scan/QThreadIPhoneRecovery.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() != 2) {
        std::fputs("usage: contact-export BACKUP_FOLDER OUT_FOLDER\n", stderr);
        return 2;
    }
    const QString backupFolder = QDir(arguments.at(0)).absolutePath();
    const QString savePath = QDir(arguments.at(1)).absolutePath() + QLatin1Char('/');

    QTemporaryDir workRoot;
    InitWorkFolderPaths(workRoot.path());
    QDir().mkpath(gDeviceWorkFolder);
    gBackupFolder = backupFolder;
    gStopRequested = false;
    QThreadIPhoneRecovery scan;
    bool completed = false;
    QObject::connect(&scan, &QThreadIPhoneRecovery::ScanProcessComplete,
                     [&completed] { completed = true; });
    QObject::connect(&scan, &QThread::finished, &app, &QCoreApplication::quit);
    scan.StartScanThread(1);
    app.exec();
    if (!completed) {
        std::fputs("contact-export: the scan did not complete\n", stderr);
        return 1;
    }

    QDir().mkpath(savePath + QStringLiteral("Contacts/Images"));
    InitializeContactFieldKeys();
    const ContactSaveHooks hooks{[] { return false; }, [] {}};
    QJsonArray contacts;
    ForEachSavedContact(false, hooks, [&](int32_t recordNumber, bool live) {
        AppendContactToPage(savePath, QStringLiteral("Test <iPhone> & Co"), live);
        QJsonArray rows;
        for (const ContactDetailsToShow& row : std::as_const(gContactDetails))
            rows.append(QJsonArray{row.key, row.value, row.property,
                                   QJsonArray::fromStringList(row.nameParts)});
        contacts.append(QJsonObject{{"record", recordNumber}, {"live", live}, {"rows", rows}});
    });
    FinishContactsPage();
    SaveAllContactVCards(savePath, false, hooks);

    QFile json(savePath + QStringLiteral("contacts.json"));
    if (!json.open(QIODevice::WriteOnly))
        return 1;
    json.write(
        QJsonDocument(QJsonObject{{"contacts", contacts},
                                  {"fieldKeys", QJsonArray::fromStringList(gContactFieldKeys)}})
            .toJson());
    json.close();
    for (const NotSavedItem& failure : std::as_const(gContactSaveFailures))
        std::fprintf(stderr, "not saved: %s: %s\n", qPrintable(failure.item),
                     qPrintable(failure.reason));
    return gContactSaveFailures.isEmpty() ? 0 : 1;
}
