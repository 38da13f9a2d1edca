#!/usr/bin/env python3
"""Draws the wait overlay's animation: a row of dots with a travelling
highlight, written as an animated GIF (wait.gif beside this script).

Run it again after changing the drawing; the GIF is committed so the build
needs no Python.
"""
import os
import struct

WIDTH, HEIGHT = 200, 40
DOTS = 8
FRAMES = DOTS
RADIUS = 6
DELAY_CS = 10  # frame delay in hundredths of a second

# Index 0 is transparent; 1 is the head of the highlight, then the trail.
PALETTE = [
    (255, 255, 255),
    (31, 111, 208),
    (84, 146, 222),
    (140, 182, 235),
    (196, 214, 236),
    (214, 218, 224),
    (0, 0, 0),
    (0, 0, 0),
]
MIN_CODE_SIZE = 3  # 8 palette entries


def frame_pixels(frame):
    step = WIDTH // DOTS
    pixels = bytearray(WIDTH * HEIGHT)
    cy = HEIGHT // 2
    for d in range(DOTS):
        behind = (frame - d) % DOTS
        colour = 1 + behind if behind < 4 else 5
        r = RADIUS + (2 if behind == 0 else 0)
        cx = step // 2 + d * step
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    pixels[y * WIDTH + x] = colour
    return pixels


def lzw(pixels, min_code_size):
    clear = 1 << min_code_size
    eoi = clear + 1
    out = bytearray()
    bitbuf = 0
    bitcount = 0

    def emit(code, size):
        nonlocal bitbuf, bitcount
        bitbuf |= code << bitcount
        bitcount += size
        while bitcount >= 8:
            out.append(bitbuf & 0xFF)
            bitbuf >>= 8
            bitcount -= 8

    def reset():
        return {(i,): i for i in range(clear)}, min_code_size + 1, eoi + 1

    table, size, nxt = reset()
    emit(clear, size)
    w = (pixels[0],)
    for p in pixels[1:]:
        wk = w + (p,)
        if wk in table:
            w = wk
            continue
        emit(table[w], size)
        if nxt < 4096:
            table[wk] = nxt
            nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, size, nxt = reset()
        w = (p,)
    emit(table[w], size)
    emit(eoi, size)
    if bitcount:
        out.append(bitbuf & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def main():
    gif = bytearray(b"GIF89a")
    gif += struct.pack("<HHBBB", WIDTH, HEIGHT, 0x80 | 0x70 | (MIN_CODE_SIZE - 1), 0, 0)
    for r, g, b in PALETTE:
        gif += bytes((r, g, b))
    # Loop for ever.
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    for f in range(FRAMES):
        # Disposal 2 (restore to background) so the transparent pixels of a
        # frame do not let the previous frame's dots show through.
        gif += b"\x21\xF9\x04" + struct.pack("<BHBB", (2 << 2) | 1, DELAY_CS, 0, 0)
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, WIDTH, HEIGHT, 0)
        gif.append(MIN_CODE_SIZE)
        gif += sub_blocks(lzw(frame_pixels(f), MIN_CODE_SIZE))
    gif.append(0x3B)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wait.gif")
    with open(path, "wb") as fh:
        fh.write(gif)


if __name__ == "__main__":
    main()
