"""Small media files, thumbnail caches, the backup's Manifest.mbdb and its two
property lists, all built byte by byte so that the test data holds nothing
taken from elsewhere."""

import plistlib
import struct
import zlib


def jpeg_bytes(grey_level, comment):
    """A baseline 8x8 greyscale JPEG of one flat grey level.

    One block; the DC table holds one code per category 0..8 and the AC table
    only end-of-block, so the entropy data is the DC category, its bits and EOB."""
    grey_level = max(97, min(159, grey_level))
    quant = bytes([1] * 64)
    out = bytearray(b"\xff\xd8")
    out += b"\xff\xfe" + struct.pack(">H", len(comment) + 2) + comment
    out += b"\xff\xdb" + struct.pack(">H", 67) + b"\x00" + quant
    out += b"\xff\xc0" + struct.pack(">HBHHB", 11, 8, 8, 8, 1) + b"\x01\x11\x00"
    # DC table: categories 0..8 get 4-bit codes 0000..1000.
    dc_counts = [0, 0, 0, 9] + [0] * 12
    out += b"\xff\xc4" + struct.pack(">H", 3 + 16 + 9) + b"\x00" + bytes(dc_counts) + bytes(range(9))
    ac_counts = [1] + [0] * 15
    out += b"\xff\xc4" + struct.pack(">H", 3 + 16 + 1) + b"\x10" + bytes(ac_counts) + b"\x00"
    out += b"\xff\xda" + struct.pack(">HB", 8, 1) + b"\x01\x00" + b"\x00\x3f\x00"
    # The DC value is the level shifted by 128 times 8 (the block mean), quantised by 1.
    value = (grey_level - 128) * 8
    category = abs(value).bit_length()
    extra = value if value >= 0 else value + (1 << category) - 1
    bits = format(category, "04b") + (format(extra, "0%db" % category) if category else "") + "0"
    bits += "1" * (-len(bits) % 8)
    for i in range(0, len(bits), 8):
        byte = int(bits[i:i + 8], 2)
        out.append(byte)
        if byte == 0xFF:
            out.append(0)
    out += b"\xff\xd9"
    return bytes(out)


def png_bytes(width, height, rgb, text):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"tEXt", b"Comment\x00" + text)
            + chunk(b"IDAT", zlib.compress(row * height, 9)) + chunk(b"IEND", b""))


def movie_bytes(brand, text):
    """A QuickTime/MP4 file holding an ftyp box and a free box with a text."""
    ftyp = struct.pack(">I", 20) + b"ftyp" + brand + struct.pack(">I", 0) + brand
    free = struct.pack(">I", 8 + len(text)) + b"free" + text
    return ftyp + free


def thumbnail_cache(cache_type, pictures):
    """Records of raw RGB555 pixels; None makes an all-zero record."""
    record_size, width, height = {0: (50268, 160, 157), 1: (12028, 80, 75), 2: (32028, 128, 125)}[cache_type]
    out = bytearray()
    for seed in pictures:
        if seed is None:
            out += bytes(record_size)
            continue
        record = bytearray()
        for y in range(height):
            for x in range(width):
                red = (x * 31 // max(1, width - 1) + seed) & 0x1F
                green = (y * 31 // max(1, height - 1)) & 0x1F
                blue = (seed * 7) & 0x1F
                record += struct.pack("<H", (red << 10) | (green << 5) | blue)
        record += bytes([seed & 0xFF]) * 28
        out += record
    return bytes(out)


def mbdb_string(value):
    if value is None:
        return b"\xff\xff"
    raw = value.encode("utf-8")
    return struct.pack(">H", len(raw)) + raw


def manifest_mbdb(entries):
    """Manifest.mbdb: one record per entry (domain, path, size, time, is_dir).

    After the path come the empty link target, data hash and key (three 0xFFFF
    lengths), mode, inode, uid, gid and the three times; the third time stands
    32 bytes after the end of the path."""
    out = bytearray(b"mbdb\x05\x00")
    for inode, entry in enumerate(entries, start=1):
        out += mbdb_string(entry["domain"]) + mbdb_string(entry["relativePath"])
        out += mbdb_string(None) + mbdb_string(None) + mbdb_string(None)
        mode = 0o40755 if entry.get("isDirectory") else 0o100644
        t = entry["time"]
        out += struct.pack(">HQIIIIIQBB", mode, inode, 501, 501, t, t, t, entry.get("size", 0), 4, 0)
    return bytes(out)


def info_plist(device, date):
    return plistlib.dumps({
        "Device Name": device["name"],
        "Display Name": device["name"],
        "Product Type": device["productType"],
        "Product Version": device["productVersion"],
        "Last Backup Date": date,
        "Serial Number": device["serial"],
        "Unique Identifier": device["udid"],
        "Target Identifier": device["udid"],
        "iTunes Version": device["itunesVersion"],
        "Build Version": device["build"],
    }, fmt=plistlib.FMT_XML, sort_keys=True)


def manifest_plist(device, date):
    return plistlib.dumps({
        "Lockdown": {
            "DeviceName": device["name"],
            "ProductType": device["productType"],
            "ProductVersion": device["productVersion"],
            "SerialNumber": device["serial"],
            "UniqueDeviceID": device["udid"],
            "BuildVersion": device["build"],
        },
        "Date": date,
        "IsEncrypted": False,
        "SerialNumber": device["serial"],
        "Version": "9.1",
        "WasPasscodeSet": False,
    }, fmt=plistlib.FMT_BINARY, sort_keys=True)
