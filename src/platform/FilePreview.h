// Previewing one file found by a scan: the private copy the preview shows,
// and the preview itself: pictures and media in a window of our own, plain
// documents (PDF, text, office) in the desktop's default application, and
// nothing else: a file from a backup is never handed over to be run.
#pragma once

#include <QString>

enum class PreviewKind
{
    Picture,
    Media,
    Document,
    None
};

// What the preview does with a file: a picture Qt can read, audio or video
// (by content type; only when Qt Multimedia is built in), a document whose
// content type is on the list of plain documents and that is not marked
// executable, or nothing (launchers, scripts, archives, programs, the rest).
PreviewKind PreviewKindForFile(const QString& path);

// The name the preview copy gets: "preview" plus the display name's extension
// when that is 1 to 10 letters or digits (lower case), so that viewers know
// the type. Nothing else of the display name is used.
QString PreviewCopyName(const QString& displayName);

// Copies `sourcePath` into a new private folder (mode 0700, unpredictable
// name in the system's temporary folder) under PreviewCopyName(displayName),
// removing the copy of an earlier preview first. Sets gPreviewFolder and
// returns the copy's path; empty when the copy fails. The copy is readable
// and writable by the user only, never executable.
QString PreparePreviewCopy(const QString& sourcePath, const QString& displayName);

// Deletes gPreviewFolder with its contents and sets gPreviewTempRemoved.
void RemovePreviewCopy();

// Shows gPreviewFilePath and returns when the user has closed the preview
// (pictures and media, in a modal window; gPreviewActive is set meanwhile,
// and the copy is removed afterwards) or at once after handing a document to
// the desktop's default application (its copy stays until the next preview
// or the end of the program); a file of no preview kind is not shown. The
// arguments are not used. Returns 0.
int ShowQuickLookPreview(int argc, char** argv);
