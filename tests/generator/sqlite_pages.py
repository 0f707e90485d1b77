"""Byte-level view of a finished SQLite file, used by the generator to find where
the engine put things: the cells of a table (to remember a row's record bytes
before it is deleted), the freelist, and which free area of which page a
deleted row's bytes ended up in.

Layout reminders (all integers big-endian):
  file header  16 page size (1 = 65536), 32 first freelist trunk, 36 free page count
  page header  0 type (13 table leaf, 5 table interior, 10/2 index), 1 first freeblock,
               3 cell count, 5 cell content start (0 = 65536), 7 fragmented bytes,
               8 right child (interior only); header is 8 bytes on leaves, 12 on interiors
  freeblock    0 next freeblock offset, 2 size (including these 4 bytes)
  trunk page   0 next trunk, 4 leaf count, 8.. leaf page numbers
"""

import struct


def read_varint(data, pos):
    value = 0
    for i in range(8):
        byte = data[pos + i]
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, i + 1
    return (value << 8) | data[pos + 8], 9


def content_length(serial_type):
    """Bytes of a record column's content for its serial type."""
    if serial_type >= 12:
        return (serial_type - 12) // 2
    return [0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0][serial_type]


class DatabaseBytes:
    def __init__(self, data):
        self.data = data
        raw = struct.unpack(">H", data[16:18])[0]
        self.page_size = 65536 if raw == 1 else raw
        self.page_count = len(data) // self.page_size

    def page(self, number):
        start = (number - 1) * self.page_size
        return start, self.data[start:start + self.page_size]

    def header_offset(self, number):
        return 100 if number == 1 else 0

    def freelist(self):
        """(trunk page numbers, leaf page numbers) following the whole chain."""
        trunks, leaves = [], []
        trunk = struct.unpack(">I", self.data[32:36])[0]
        while trunk and trunk not in trunks and trunk <= self.page_count:
            trunks.append(trunk)
            start, page = self.page(trunk)
            count = struct.unpack(">I", page[4:8])[0]
            for i in range(count):
                leaves.append(struct.unpack(">I", page[8 + 4 * i:12 + 4 * i])[0])
            trunk = struct.unpack(">I", page[0:4])[0]
        return trunks, leaves

    def table_cells(self, root):
        """rowid -> (page number, cell offset in page, header bytes, local record bytes)."""
        cells = {}
        pending = [root]
        while pending:
            number = pending.pop(0)
            start, page = self.page(number)
            h = self.header_offset(number)
            kind = page[h]
            count = struct.unpack(">H", page[h + 3:h + 5])[0]
            if kind == 5:
                pointers = page[h + 12:h + 12 + 2 * count]
                for i in range(count):
                    cell = struct.unpack(">H", pointers[2 * i:2 * i + 2])[0]
                    pending.append(struct.unpack(">I", page[cell:cell + 4])[0])
                pending.append(struct.unpack(">I", page[h + 8:h + 12])[0])
            elif kind == 13:
                pointers = page[h + 8:h + 8 + 2 * count]
                for i in range(count):
                    cell = struct.unpack(">H", pointers[2 * i:2 * i + 2])[0]
                    payload, n1 = read_varint(page, cell)
                    rowid, n2 = read_varint(page, cell + n1)
                    local = self.local_payload(payload)
                    record = page[cell + n1 + n2:cell + n1 + n2 + local]
                    cells[rowid] = (number, cell, n1 + n2, bytes(record), payload)
        return cells

    def overflow_chain(self, pointer, remaining):
        """[(page number, page bytes)] of the overflow chain that starts at the
        4-byte page number pointer and holds remaining payload bytes."""
        chain = []
        number = struct.unpack(">I", pointer)[0]
        while remaining > 0 and 0 < number <= self.page_count and len(chain) <= self.page_count:
            _, page = self.page(number)
            chain.append((number, bytes(page)))
            remaining -= self.page_size - 4
            number = struct.unpack(">I", page[0:4])[0]
        return chain

    def local_payload(self, payload):
        usable = self.page_size
        max_local = usable - 35
        if payload <= max_local:
            return payload
        min_local = ((usable - 12) * 32 // 255) - 23
        local = min_local + (payload - min_local) % (usable - 4)
        return local if local <= max_local else min_local

    def free_areas(self):
        """List of (start, end, what) file ranges of free space in table pages and free pages."""
        areas = []
        trunks, leaves = self.freelist()
        for number in trunks:
            start, page = self.page(number)
            count = struct.unpack(">I", page[4:8])[0]
            areas.append((start + 8 + 4 * count, start + self.page_size, "freelist-trunk"))
        for number in leaves:
            start, _ = self.page(number)
            areas.append((start, start + self.page_size, "freepage"))
        free_pages = set(trunks) | set(leaves)
        for number in range(1, self.page_count + 1):
            if number in free_pages:
                continue
            start, page = self.page(number)
            h = self.header_offset(number)
            kind = page[h]
            if kind not in (13, 5, 10, 2):
                continue
            count = struct.unpack(">H", page[h + 3:h + 5])[0]
            content = struct.unpack(">H", page[h + 5:h + 7])[0] or 65536
            header = h + (8 if kind in (13, 10) else 12)
            areas.append((start + header + 2 * count, start + content,
                          "gap" if kind in (13, 10) else "interior-gap"))
            block = struct.unpack(">H", page[h + 1:h + 3])[0]
            seen = set()
            while block and block not in seen and block + 4 <= self.page_size:
                seen.add(block)
                nxt, size = struct.unpack(">HH", page[block:block + 4])
                areas.append((start + block, start + block + size, "freeblock"))
                block = nxt
        return areas


# Where a deleted row's bytes count as found when they lie in several free
# areas: its own page's freeblock or gap before a free page, and any of them
# before an interior page's gap, which holds only an old copy left when a
# leaf root became an interior page.
PLACE_ORDER = ["freeblock", "gap", "freepage", "freelist-trunk", "interior-gap"]


def locate(db, needle, areas):
    """The free area holding the whole needle, first by PLACE_ORDER and then by
    file offset: (what, file offset, area end), else None."""
    hits = []
    pos = db.data.find(needle)
    while pos >= 0:
        for start, end, what in areas:
            if start <= pos and pos + len(needle) <= end:
                hits.append((PLACE_ORDER.index(what), pos, what, end))
                break
        pos = db.data.find(needle, pos + 1)
    if not hits:
        return None
    _, pos, what, end = min(hits)
    return what, pos, end
