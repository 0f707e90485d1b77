// bench_backuplookup [FILES] [MISSING]: looks up MISSING names that are not in
// a backup folder of FILES files (and as many that are), each name in upper
// case as the scan asks for it, once with a lookup that lists the folder for
// every miss and once through the scan's index of the folder. Prints the
// times; not a test of them.
#include "dbreader/BackupFileName.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QString NameOf(int number)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::number(number), QCryptographicHash::Sha1).toHex());
}

// Milliseconds for looking up every name; found counts the hits.
qint64 TimeLookups(const QString& folder, const QStringList& names, bool indexed, int* found)
{
    QElapsedTimer timer;
    timer.start();
    std::optional<BackupFolderIndexScope> index;
    if (indexed)
        index.emplace();
    *found = 0;
    for (const QString& name : names) {
        if (!FindBackupFile(folder, name).isEmpty())
            ++*found;
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int missing = argc > 2 ? std::atoi(argv[2]) : 800;
    QTemporaryDir backup;
    if (!backup.isValid())
        return 1;
    for (int number = 0; number < files; ++number) {
        QFile file(backup.filePath(NameOf(number)));
        if (!file.open(QIODevice::WriteOnly))
            return 1;
    }
    QStringList absent;
    QStringList present;
    for (int number = 0; number < missing; ++number) {
        absent << NameOf(files + number).toUpper();
        present << NameOf(number * (files / qMax(missing, 1))).toUpper();
    }
    for (const bool indexed : {false, true}) {
        int found = 0;
        const qint64 absentTime = TimeLookups(backup.path(), absent, indexed, &found);
        const int foundAbsent = found;
        const qint64 presentTime = TimeLookups(backup.path(), present, indexed, &found);
        std::printf("%-22s %d files: %d missing names %lld ms (%d found), %d present names %lld ms "
                    "(%d found)\n",
                    indexed ? "index of the folder:" : "listing for each miss:", files, missing,
                    static_cast<long long>(absentTime), foundAbsent, missing,
                    static_cast<long long>(presentTime), found);
    }
    return 0;
}
