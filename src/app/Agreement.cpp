// Reading and writing the agreement marker.
#include "app/Agreement.h"

#include "platform/PrivateFolder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

bool AgreementAccepted(const QString& markerPath)
{
    QFile marker(markerPath);
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    // At most 64 bytes are read, so a longer first line comes back cut and cannot equal the word.
    // An empty file gives an empty line and counts as not accepted.
    QByteArray line = marker.readLine(64);
    if (line.endsWith('\n')) {
        line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return line == "Agree";
}

bool WriteAgreementMarker(const QString& markerPath)
{
    if (markerPath.isEmpty() || !EnsurePrivateFolder(QFileInfo(markerPath).path()).isEmpty())
        return false;
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link. The mode
    // 0600 applies only to a newly created file.
    const int descriptor = open(QFile::encodeName(markerPath).constData(),
                                O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    static const char kMarker[] = "Agree\r\n";
    // The array's closing NUL is left out, so seven bytes are expected; a short write counts as
    // failure.
    const bool written = write(descriptor, kMarker, sizeof kMarker - 1) == sizeof kMarker - 1;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write.
    return close(descriptor) == 0 && written;
}
