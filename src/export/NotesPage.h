// The pieces of the saved Notes page: the rows of old-store notes and of
// iOS 9 notes with their parts, the picture blocks of attachment parts, and
// finding a part's attachment files by the identifier their names begin with.
#pragma once

#include "export/RecordTablePage.h"

#include <QList>
#include <QPair>
#include <QString>

struct StructNotesAttachmentIOS9;

// One old-store note row: title and date are plain texts (escaped here),
// `noteHtml` is the page form of the body (inserted as it is).
QString OldStoreNoteRow(const QString& title, const QString& date, const QString& noteHtml,
                        bool deleted);

// One iOS 9 note row: title and date plain, `partsHtml` the rendered parts.
// The notes cell never carries the delete icon.
QString NoteIos9Row(const QString& title, const QString& date, const QString& partsHtml,
                    bool deleted);

// A "Text" part on the page: escaped, then a line break.
QString NoteTextPartHtml(const QString& text);

// The picture block of an attachment part whose copy in "Images" is named
// `savedName` (empty when no file matched): the picture 100 by 100 pixels,
// then its name.
QString NotePictureHtml(const QString& savedName);

// The extension the copy of an attachment part gets: ".png" for "Image" and
// "Sketch", ".mov" for "Mov", ".loc" for "Location", ".m4a" for "Audio"
// (kinds compared without regard to case); empty for any other kind, which
// shows nothing.
QString NoteAttachmentExtension(const QString& kind);

// The name an attachment's copy is saved under: the backup file's name and
// the attachment's own extension (a JPEG stays ".jpg"), or the kind's
// extension when the attachment's name has none.
QString NoteAttachmentSavedName(const QString& backupFileName, const QString& ownExtension,
                                const QString& kindExtension);

// The attachment files of the notes by the names they begin with: built once
// over the list, each look-up a binary search.
class NoteAttachmentPrefixIndex
{
public:
    explicit NoteAttachmentPrefixIndex(const QList<StructNotesAttachmentIOS9>& attachments);
    // The positions in the list, in list order, of every attachment whose
    // name begins with `identifier` (without regard to case). An empty
    // identifier matches none.
    QList<int> Matching(const QString& identifier) const;

private:
    // Case-folded name and position, sorted by name.
    QList<QPair<QString, int>> m_names;
};
