// The update check's version rule and the update record: which offered
// version is newer than ours, whether it was installed already, and the
// three texts kept in the update settings.
#pragma once

#include "app/state/AppState.h"

#include <QString>

// The running program's own version.
inline const QString kProgramVersion = QStringLiteral("3.0.0.0");

enum class UpdateKind
{
    None,
    Minor,
    Major
};

// Compares an offered version text with the current one. Each text is read as
// up to four dot-separated decimal numbers (a missing or non-numeric part is
// 0; anything after the fourth part does not count). The first part in which
// they differ decides: smaller is no update, a greater first part a major
// update, a greater later part a minor one. So 10.0.0.0 is newer than 3.0.0.0.
UpdateKind CompareOfferedVersion(const QString& offered, const QString& current);

// True when the version `stored` (installed by an earlier update) is not
// empty and the offered version is not newer than it.
bool IsKnownVersionText(const QString& offered, const QString& stored);
// IsKnownVersionText with `VNo` of the update settings.
bool IsKnownVersion(const QString& offered);

// Fills gUpdateRecord for an offer of the given kind (Major or Minor).
void FillUpdateRecord(UpdateKind kind, const QString& offeredVersion);
// Replaces the update settings with exactly the three keys of gUpdateRecord.
void StoreUpdateRecord();

// The first line of the file at gVersionFilePath, not trimmed; empty when the
// file cannot be read.
QString ReadOfferedVersion();

// `UpdateLink` of the links file: the base URL of the update folder.
QString ReadUpdateLink(const QString& linksFilePath);
