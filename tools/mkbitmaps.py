#!/usr/bin/env python3
"""Draws the tool-bar glyphs and the wizard picture of the library's own
resource module as palette bitmaps (4 bits per pixel for the glyphs, 8 for
the wizard picture). The bottom-left pixel of every glyph is the background,
which the buttons draw transparent.

    tools/mkbitmaps.py resources/library/bitmaps
"""
import math
import struct
import sys
from pathlib import Path

# The 16 colours of the standard palette.
PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, OLIVE, NAVY, PURPLE, TEAL, SILVER = range(8)
GRAY, RED, LIME, YELLOW, BLUE, FUCHSIA, AQUA, WHITE = range(8, 16)


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def put(self, x, y, c):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        self.line(x0, y0, x1, y0, c)
        self.line(x0, y1, x1, y1, c)
        self.line(x0, y0, x0, y1, c)
        self.line(x1, y0, x1, y1, c)

    def line(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            self.put(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def disc(self, cx, cy, r, c):
        for y in range(self.height):
            for x in range(self.width):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def glyph(self, x0, y0, rows, c):
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == '#':
                    self.put(x0 + dx, y0 + dy, c)


def write_bmp(path, canvas, bits, palette):
    row_bytes = ((canvas.width * bits + 31) // 32) * 4
    data = bytearray()
    for y in range(canvas.height - 1, -1, -1):
        row = canvas.pixels[y]
        line = bytearray()
        if bits == 4:
            for x in range(0, canvas.width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < canvas.width else 0
                line.append((hi << 4) | lo)
        else:
            line.extend(row)
        line.extend(b'\0' * (row_bytes - len(line)))
        data += line
    colours = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack('<2sIHHI', b'BM', offset + len(data), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, canvas.width, canvas.height, 1, bits, 0,
                       len(data), 2835, 2835, len(palette), 0)
    Path(path).write_bytes(header + info + colours + data)


def file_open():
    c = Canvas(22, 22, SILVER)
    c.fill(3, 6, 9, 7, OLIVE)
    c.fill(3, 8, 18, 17, YELLOW)
    c.frame(3, 7, 18, 17, OLIVE)
    c.fill(6, 11, 20, 17, OLIVE)
    c.line(6, 11, 20, 11, BLACK)
    c.line(14, 3, 18, 3, BLACK)
    c.line(18, 3, 18, 6, BLACK)
    c.line(17, 5, 19, 5, BLACK)
    return c


def file_save():
    c = Canvas(22, 22, SILVER)
    c.fill(3, 3, 18, 18, NAVY)
    c.fill(6, 3, 15, 9, WHITE)
    c.fill(6, 12, 15, 18, GRAY)
    c.fill(12, 13, 14, 17, BLACK)
    c.frame(3, 3, 18, 18, BLACK)
    return c


def help_glyph():
    c = Canvas(22, 22, SILVER)
    c.disc(10.5, 10.5, 8.5, NAVY)
    c.glyph(7, 5, [
        ' #### ',
        '##  ##',
        '    ##',
        '   ## ',
        '  ##  ',
        '  ##  ',
        '      ',
        '  ##  ',
        '  ##  ',
    ], WHITE)
    return c


def options():
    c = Canvas(22, 22, SILVER)
    c.fill(4, 3, 17, 18, WHITE)
    c.frame(4, 3, 17, 18, BLACK)
    for y in (6, 10, 14):
        c.frame(6, y, 8, y + 2, BLACK)
        c.line(10, y + 1, 15, y + 1, NAVY)
    c.line(6, 7, 7, 8, RED)
    c.line(7, 8, 9, 5, RED)
    c.line(6, 15, 7, 16, RED)
    c.line(7, 16, 9, 13, RED)
    return c


def printer():
    c = Canvas(35, 19, SILVER)
    c.fill(10, 1, 24, 7, WHITE)
    c.frame(10, 1, 24, 7, BLACK)
    c.fill(4, 7, 30, 14, GRAY)
    c.frame(4, 7, 30, 14, BLACK)
    c.line(5, 8, 29, 8, WHITE)
    c.fill(25, 9, 27, 10, LIME)
    c.fill(9, 12, 25, 17, WHITE)
    c.frame(9, 12, 25, 17, BLACK)
    for y in (14, 16):
        c.line(11, y, 23, y, GRAY)
    return c


def report():
    c = Canvas(36, 15, SILVER)
    c.line(2, 1, 2, 13, BLACK)
    c.line(2, 13, 33, 13, BLACK)
    for i, (h, colour) in enumerate([(5, RED), (9, BLUE), (7, GREEN), (11, NAVY), (4, TEAL)]):
        x = 5 + i * 6
        c.fill(x, 13 - h, x + 3, 12, colour)
        c.frame(x, 13 - h, x + 3, 12, BLACK)
    return c


def wizard_picture():
    # A blue gradient with a usage curve over a grid.
    palette = list(PALETTE16)
    shades = []
    for i in range(64):
        t = i / 63
        palette.append((int(16 + 40 * t), int(40 + 90 * t), int(110 + 130 * t)))
        shades.append(16 + i)
    palette += [(0, 0, 0)] * (256 - len(palette))
    c = Canvas(120, 226, shades[0])
    for y in range(226):
        for x in range(120):
            c.pixels[y][x] = shades[min(63, (y * 63) // 225)]
    for x in range(10, 111, 20):
        c.line(x, 60, x, 170, AQUA)
    for y in range(60, 171, 22):
        c.line(10, y, 110, y, AQUA)
    c.line(10, 170, 110, 170, WHITE)
    c.line(10, 60, 10, 170, WHITE)
    prev = None
    for x in range(10, 111):
        y = round(120 - 35 * math.sin((x - 10) / 16) - (x - 10) * 0.2)
        if prev:
            c.line(prev[0], prev[1], x, y, YELLOW)
            c.line(prev[0], prev[1] + 1, x, y + 1, YELLOW)
        prev = (x, y)
    c.line(10, 90, 110, 90, RED)
    return c, palette


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else '.')
    out.mkdir(parents=True, exist_ok=True)
    for name, draw in [('SB_FILEOPEN', file_open), ('SB_FILESAVE', file_save),
                       ('SB_HELP', help_glyph), ('SB_OPTIONS', options),
                       ('SB_PRINT', printer), ('SB_REPORT', report)]:
        write_bmp(out / f'{name}.bmp', draw(), 4, PALETTE16)
    picture, palette = wizard_picture()
    write_bmp(out / 'WB_REPORT.bmp', picture, 8, palette)


if __name__ == '__main__':
    main()
