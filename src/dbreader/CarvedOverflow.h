// Deleted records whose payload ran on into overflow pages: following their
// chain where it can be trusted, and cutting them where it cannot.
//
// A cell whose payload P is larger than its page keeps its first bytes (the
// local part, LocalPayloadSize) in the page, then a 4-byte page number: the
// first overflow page. Each overflow page is
//
//   + 0   4   next overflow page (0: the last one)
//   + 4   ..  the next pageSize - 4 payload bytes
//
// When the row is deleted its overflow pages go to the freelist. A freelist
// leaf keeps its bytes until the page is used again; a trunk has its first
// bytes rewritten as a list of pages. So a deleted record's chain often
// survives whole, and sometimes only up to a page that was used again.
//
// A page used again by another long row, and freed again when that row was
// deleted too, passes every check of the first row's chain: it is free,
// holds text and may even end where the first row's payload ends. Neither
// row can then be trusted with it. So the chains read in one file are
// noted, and a record is given whole only when no other record's chain read
// one of its pages; a record that shares a page is cut like one whose chain
// was lost.
#pragma once

#include "dbreader/CarvedHeader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QtGlobal>

#include <cstdint>

class DatabaseReader;

// What a text cut where its record's surviving bytes end is followed by.
inline constexpr char kCutTextMark[] = " \xE2\x80\xA6";

// Appends the needed payload bytes of a deleted record's overflow chain,
// which starts at firstPage, to gathered. True when every page of the chain
// can be trusted: it lies in the file, is neither a b-tree page nor a
// freelist trunk, is not met twice, and the chain ends (next page 0) on the
// page that holds the payload's last byte. False at the first page that
// fails, gathered then holding the bytes before it. At most needed bytes
// are gathered, and never more pages read than the file holds. pages lists
// the pages read.
bool GatherDeletedOverflow(const DatabaseReader& reader, uint64_t firstPage, qint64 needed,
                           QByteArray& gathered, QList<uint32_t>& pages);

// Which carved records read which overflow pages in one file. A record is
// known by its in-page bytes, its overflow page number included, so that
// copies of one record found in several places are one reader.
class OverflowClaims
{
public:
    void Reset();
    // Notes the pages a spilled record's chain was read from.
    void Claim(const CarvedRecord& record);
    // Whether another record read one of the record's pages.
    bool Shared(const CarvedRecord& record) const;

private:
    QHash<uint32_t, size_t> readerOfPage;
    QSet<uint32_t> sharedPages;
};

// Makes record the record cut where its in-page contents end: the first
// wholeColumns columns as they are, the column the end cuts kept up to the
// cut (a text to its last whole character and the cut mark; a blob's bytes;
// a number cut is NULL) and every later column NULL. Sets types,
// spilledContents and cut.
void CutSpilledRecord(CarvedRecord& record, QByteArrayView inPageContents, int wholeColumns);

// The length of the longest start of bytes that ends between two UTF-8
// characters (a character the end cuts is left out).
qint64 WholeUtf8Prefix(const uint8_t* bytes, qint64 length);
