// Unpacking the update archive (a zip file) into a folder, written for
// archives from the network: every offset is bounded by the file, every name
// must stay inside the target folder, and every entry's size and CRC-32 are
// checked.
#pragma once

#include <QString>

// Unpacks every entry of the zip archive into `targetFolder`, which must
// exist. Folders and regular files only (stored or deflated, not encrypted,
// no ZIP64); an entry whose name is absolute, holds "..", "." or a
// backslash, or that is a link, fails the whole unpack, as does a damaged
// entry. Empty on success, else the reason. On failure the target folder may
// hold part of the archive; the caller removes it.
QString UnpackZipArchive(const QString& archivePath, const QString& targetFolder);
