// The Blowfish file decryption thread.
#include "app/QThreadBlowFish.h"

#include "app/BlowfishFile.h"
#include "app/state/AppState.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

QThreadBlowFish::QThreadBlowFish(QObject* parent) : QThread(parent) {}

QThreadBlowFish::~QThreadBlowFish()
{
    condition.wakeOne();
    wait();
}

void QThreadBlowFish::run()
{
    QMutexLocker locker(&mutex);
    DecryptEncFile();
}

void QThreadBlowFish::DecryptEncFile()
{
    const QFileInfo input(encFilePath);
    if (encFilePath.isEmpty() || !input.isFile()) {
        emit DecryptionFinish();
        return;
    }
    // A shared folder such as /var/tmp would let another user plant a link
    // under the predictable output name; the plain file goes to our own folder.
    const QString folder = outputFolder.isEmpty() ? gAppDataFolder : outputFolder;
    const QString outputName = DecryptedFileName(input.fileName());
    if (folder.isEmpty() || outputName.isEmpty())
        return;
    const QString outputPath = QDir(folder).filePath(outputName);
    if (DecipherBlowfishFile(encFilePath, outputPath, BlowfishKeySetting(), gBlowfishMode))
        emit DecryptionFinish();
}
