// The scan's results as JSON Lines, for the scan dump tool and the scan tests:
// one object per record of every record list, then one object per file list
// (the contact cards with the text of their files), then the media maps (keys
// sorted), then the result counters.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// Every line of the dump, in order. In every text, the prefixes of `rename`
// (a path, its stand-in) are replaced, so that the output does not depend on
// where the backup and the work folders lie.
QList<QJsonObject> ScanDumpLines(const QList<QPair<QString, QString>>& rename = {});
