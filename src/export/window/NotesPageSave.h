// The saved Notes page: the checked notes of the notes list gathered from
// the two note stores, and the page "Notes/Notes.html" written from them,
// with the pictures of the notes copied into "Notes/Images/" beside it.
// Plain functions over the run and the list, which the recovery window's
// Notes body calls.
#pragma once

#include <QString>

class QTreeWidget;
class SaveRunContext;

// Fills gCheckedNoteTexts (title, date, page form of the note, marker: four
// texts per old-store note) and gCheckedNotesIOS9 (copies of the iOS 9
// notes) from the checked rows that `list` shows, in its order. The pictures
// of old-store bodies are copied into `imagesFolder` (a folder of the run
// ending in "/"; none copied when it is empty) and referred to relative to
// the page.
void CollectCheckedNotes(SaveRunContext& run, QTreeWidget* list, const QString& imagesFolder);

// Writes the Notes page of the checked notes of `list` into the run's dated
// folder: folders and icons, the gathered notes, the page. A page that
// cannot be written is reported; a stop ends the page after the row written
// last. gNotesCollected is set while it runs and always cleared at its end.
void WriteNotesPage(SaveRunContext& run, QTreeWidget* list, const QString& saveName);
