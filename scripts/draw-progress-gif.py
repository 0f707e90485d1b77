#!/usr/bin/env python3
"""Writes Kestrune's start-up progress animation, img_InitProgress.gif (271 x 6):
a blue block gliding along a light grey strip, looping. Standard library only.
Usage: scripts/draw-progress-gif.py src/app/images/img_InitProgress.gif"""
import struct
import sys

WIDTH, HEIGHT, FRAMES, BLOCK = 271, 6, 16, 70
TRACK = (220, 224, 228)
BLUE = (27, 112, 168)


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


# Palette index 0 is the track; 1..32 fade from the track to full blue.
PALETTE = [TRACK] + [mix(TRACK, BLUE, step / 32) for step in range(1, 33)]
PALETTE += [(0, 0, 0)] * (256 - len(PALETTE))


def frame_pixels(frame):
    start = round((WIDTH + BLOCK) * frame / FRAMES) - BLOCK
    row = []
    for x in range(WIDTH):
        inside = x - start
        if 0 <= inside < BLOCK:
            # Rounded ends: strength rises and falls over the block's width.
            edge = min(inside + 1, BLOCK - inside, 14) / 14
            row.append(max(1, round(32 * edge)))
        else:
            row.append(0)
    return row * HEIGHT


def lzw_uncompressed(pixels):
    """8-bit LZW stream that never grows a code past 9 bits: a clear code
    every 250 pixels keeps every decoder's table small."""
    clear, end = 256, 257
    codes = []
    for offset in range(0, len(pixels), 250):
        codes.append(clear)
        codes.extend(pixels[offset:offset + 250])
    codes.append(end)
    bits, value, count = bytearray(), 0, 0
    for code in codes:
        value |= code << count
        count += 9
        while count >= 8:
            bits.append(value & 0xFF)
            value >>= 8
            count -= 8
    if count:
        bits.append(value & 0xFF)
    blocks = bytearray([8])
    for offset in range(0, len(bits), 255):
        chunk = bits[offset:offset + 255]
        blocks += bytes([len(chunk)]) + chunk
    return bytes(blocks + b"\x00")


def main(path):
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", WIDTH, HEIGHT, 0xF7, 0, 0)
    for colour in PALETTE:
        out += bytes(colour)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for frame in range(FRAMES):
        out += b"\x21\xF9\x04\x04" + struct.pack("<H", 6) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
        out += lzw_uncompressed(frame_pixels(frame))
    out += b"\x3B"
    with open(path, "wb") as gif:
        gif.write(out)


if __name__ == "__main__":
    main(sys.argv[1])
