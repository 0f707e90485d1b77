// Every record type of the scan's results, in one include: the nodes of the
// result lists (one type per device table the reader knows), the chains they
// hold and the file records of the media and document lists.
//
// Every record starts with empty texts and lists, zero numbers, false flags
// and null links; the one exception is StructCall's flags and ZORIGINATED,
// which start at kCallNoValue. Copying a record is member-wise.
#pragma once

#include "dbreader/CalendarSafariRecords.h"
#include "dbreader/ContactRecords.h"
#include "dbreader/FileRecords.h"
#include "dbreader/MessageRecords.h"
#include "dbreader/NoteRecords.h"
#include "dbreader/PhotoRecords.h"
#include "dbreader/RecordList.h"
#include "dbreader/WhatsAppRecords.h"
