// The worker thread that deciphers one ".enc" file with Blowfish into the
// owner-only work folder and then signals DecryptionFinish().
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

class QThreadBlowFish : public QThread
{
    Q_OBJECT

public:
    explicit QThreadBlowFish(QObject* parent = nullptr);
    ~QThreadBlowFish() override;

    QMutex mutex;
    QWaitCondition condition;
    // The enciphered file to read; empty when the thread is made.
    QString encFilePath;
    // Folder that receives the plain file; the work-folder root by default.
    QString outputFolder;
    QString reservedText;

signals:
    void DecryptionFinish();

protected:
    void run() override;

private:
    void DecryptEncFile();
};
