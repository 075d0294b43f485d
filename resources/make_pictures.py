#!/usr/bin/env python3
"""Draws the program's small pictures as XPM files (plain text, read by Qt)."""
import math

def xpm(name, rows, palette):
    h, w = len(rows), len(rows[0])
    out = ['/* XPM */', 'static const char *%s[] = {' % name.replace('-', '_'),
           '"%d %d %d 1",' % (w, h, len(palette))]
    for ch, col in palette.items():
        out.append('"%s c %s",' % (ch, col))
    out += ['"%s",' % r for r in rows]
    out[-1] = out[-1].rstrip(',')
    out.append('};')
    open(name + '.xpm', 'w').write('\n'.join(out) + '\n')

def canvas(w, h):
    return [[' '] * w for _ in range(h)]

def rows_of(c):
    return [''.join(r) for r in c]

def disc(c, cx, cy, r, ch, edge=None):
    for y in range(len(c)):
        for x in range(len(c[0])):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d <= r:
                c[y][x] = edge if edge and d > r - 1.3 else ch

def rect(c, x0, y0, x1, y1, ch):
    for y in range(y0, y1):
        for x in range(x0, x1):
            c[y][x] = ch

def triangle(c, x0, y0, size, ch):
    for y in range(size):
        span = min(y, size - 1 - y)
        for x in range(span + 1):
            c[y0 + y][x0 + x] = ch

# Start/stop button: up (start), disabled, clicked, down (stop).
for name, kind, col in [('start-up', 'tri', '#00A000'), ('start-disabled', 'tri', '#808080'),
                        ('start-clicked', 'sq', '#C00000'), ('start-down', 'sq', '#E00000')]:
    c = canvas(16, 16)
    if kind == 'tri':
        triangle(c, 4, 1, 14, 'x')
    else:
        rect(c, 3, 3, 13, 13, 'x')
    xpm(name, rows_of(c), {' ': 'None', 'x': col})

# Tray icons: a receiver-like disc, red while connecting or online, black when idle.
for name, fill in [('icon-red', '#E00000'), ('icon-black', '#202020'), ('taktomat', '#F0C000')]:
    c = canvas(32, 32)
    disc(c, 16, 16, 15, 'f', 'k')
    # a "T" in the middle
    rect(c, 8, 8, 24, 12, 'w')
    rect(c, 14, 12, 18, 25, 'w')
    xpm(name, rows_of(c), {' ': 'None', 'f': fill, 'k': '#000000', 'w': '#FFFFFF'})

hand = [
    "      kk        ",
    "     kwwk       ",
    "     kwwk       ",
    "     kwwk       ",
    "     kwwk       ",
    "     kwwkkk     ",
    "     kwwkwwkk   ",
    "     kwwkwwkwwk ",
    "  kk kwwkwwkwwkk",
    " kwwkkwwwwwwwwwk",
    " kwwwkwwwwwwwwwk",
    "  kwwwwwwwwwwwwk",
    "   kwwwwwwwwwwwk",
    "   kwwwwwwwwwwk ",
    "    kwwwwwwwwwk ",
    "    kwwwwwwwwk  ",
    "     kwwwwwwwk  ",
    "     kkkkkkkkk  ",
]
xpm('hand', hand, {' ': 'None', 'k': '#000000', 'w': '#FFFFFF'})
