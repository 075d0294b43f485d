#!/usr/bin/env python3
"""Draws the program icons: an SVG and the PNG sizes of the hicolor theme.

One drawing on a 256 x 256 grid, a metering disc with a "T"; the PNGs are
rasterised here with 8 x 8 samples a pixel, so nothing but Python is needed.
Run it in resources/ after changing the drawing and commit what it writes.
"""
import struct
import zlib

SIZE = 256
CENTRE = 128
RING_OUTER = 124      # dark rim
RING_WIDTH = 12
FILL = (0xF0, 0xC0, 0x00)
RIM = (0x20, 0x20, 0x20)
LETTER = (0xFF, 0xFF, 0xFF)
# The "T": top bar and stem, as (x0, y0, x1, y1).
BARS = [(60, 58, 196, 98), (108, 98, 148, 204)]
# The log analysis: the same disc with a bar chart of three rising bars.
CHART_BARS = [(62, 140, 100, 196), (110, 104, 148, 196), (158, 64, 196, 196)]


def colour_at(x, y, rim_width, bars=BARS):
    """Colour of the drawing at a point of the 256 grid, or None outside."""
    d2 = (x - CENTRE) ** 2 + (y - CENTRE) ** 2
    if d2 > RING_OUTER ** 2:
        return None
    if d2 > (RING_OUTER - rim_width) ** 2:
        return RIM
    for x0, y0, x1, y1 in bars:
        if x0 <= x < x1 and y0 <= y < y1:
            return LETTER
    return FILL


def png(size, bars=BARS):
    samples = 8
    scale = SIZE / size
    # Small icons keep a rim of at least one pixel, or it fades away.
    rim = max(RING_WIDTH, 1.1 * scale)
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type: none
        for px in range(size):
            r = g = b = a = 0
            for sy in range(samples):
                for sx in range(samples):
                    c = colour_at((px + (sx + 0.5) / samples) * scale, (py + (sy + 0.5) / samples) * scale, rim, bars)
                    if c:
                        r, g, b, a = r + c[0], g + c[1], b + c[2], a + 1
            if a:
                row += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / samples ** 2)])
            else:
                row += bytes(4)
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) +
            chunk(b'IEND', b''))


def svg(bars=BARS):
    hexc = lambda c: '#%02X%02X%02X' % c
    bars = ''.join('  <rect x="%d" y="%d" width="%d" height="%d" fill="%s"/>\n' % (x0, y0, x1 - x0, y1 - y0, hexc(LETTER))
                   for x0, y0, x1, y1 in bars)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '  <circle cx="%d" cy="%d" r="%g" fill="%s" stroke="%s" stroke-width="%d"/>\n%s</svg>\n'
            % (SIZE, SIZE, SIZE, SIZE, CENTRE, CENTRE, RING_OUTER - RING_WIDTH / 2, hexc(FILL), hexc(RIM), RING_WIDTH,
               bars))


if __name__ == '__main__':
    open('icons/taktomat.svg', 'w').write(svg())
    for size in (16, 32, 48, 256):
        open('icons/taktomat-%d.png' % size, 'wb').write(png(size))
    open('icons/taktomat-auswertix.svg', 'w').write(svg(CHART_BARS))
    for size in (16, 32, 48, 256):
        open('icons/taktomat-auswertix-%d.png' % size, 'wb').write(png(size, CHART_BARS))
