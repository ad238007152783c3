#!/usr/bin/env python3
"""Draws the tool-bar, menu and program pictures from the pixel grids below into PNG files.
Run it again after changing a grid; the PNGs are committed, so the build needs no Python.
'.' is transparent; every other letter is a colour of PALETTE."""
import struct
import zlib
from pathlib import Path

PALETTE = {
    'k': (0, 0, 0), 'K': (64, 64, 64), 'g': (128, 128, 128), 'l': (192, 192, 192), 'w': (255, 255, 255),
    'b': (0, 0, 128), 'B': (0, 0, 255), 'c': (160, 210, 255), 'r': (255, 0, 0), 'R': (128, 0, 0),
    'y': (255, 255, 0), 'Y': (128, 128, 0), 'G': (0, 160, 0), 't': (0, 128, 128), 'T': (0, 192, 192),
    'p': (128, 0, 128), 'P': (192, 96, 192), 's': (255, 200, 150), 'S': (200, 140, 90), 'o': (160, 96, 32),
}

PICTURES = {
    'save': [  # a floppy disk
        "................",
        ".kkkkkkkkkkkkkk.",
        ".kbklllllllgkbk.",
        ".kbkllkklllgkbk.",
        ".kbkllkklllgkbk.",
        ".kbkllkklllgkbk.",
        ".kbkgggggggggbk.",
        ".kbbbbbbbbbbbbk.",
        ".kbbbbbbbbbbbbk.",
        ".kbwwwwwwwwwwbk.",
        ".kbwkkkkkkkkwbk.",
        ".kbwwwwwwwwwwbk.",
        ".kbwkkkkkkkkwbk.",
        ".kbwwwwwwwwwwbk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    'add': [  # a blank page
        "................",
        "..kkkkkkkkk.....",
        "..kwwwwwwwkk....",
        "..kwwwwwwwklk...",
        "..kwwwwwwwkllk..",
        "..kwwwwwwwkkkkk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kwwwwwwwwwwwk.",
        "..kkkkkkkkkkkkk.",
        "................",
    ],
    'delete': [  # scissors
        "................",
        "...g.......g....",
        "...gl.....lg....",
        "....gl...lg.....",
        "....gl...lg.....",
        ".....gl.lg......",
        "......glg.......",
        ".......k........",
        "......RkR.......",
        ".....R...R......",
        "..rrrR...Rrrr...",
        ".r...r...r...r..",
        ".r...r...r...r..",
        ".r...r...r...r..",
        "..rrr.....rrr...",
        "................",
    ],
    'showall': [  # a page with a magnifying glass
        "kkkkkkkkk.......",
        "kwwwwwwwkk......",
        "kwkkkkkwklk.....",
        "kwwwwwwwkkkk....",
        "kwkkkkkkkkwk....",
        "kwwwwwwwwwwk....",
        "kwkkkkkwkkkk....",
        "kwwwwwkcccckk...",
        "kwkkkkcwcccck...",
        "kwwwwkcccccck...",
        "kwkkkkcccccck...",
        "kwwwwwkcccck....",
        "kkkkkkkkkkkok...",
        ".........kook...",
        "..........kook..",
        "...........kk...",
    ],
    'search': [  # a magnifying glass
        "................",
        "....kkkk........",
        "..kkccccKk......",
        ".kcwccccccK.....",
        ".kwcccccccK.....",
        "kcwcccccccck....",
        "kccccccccccK....",
        "kccccccccccK....",
        ".kcccccccck.....",
        ".kkcccccckk.....",
        "...kkkkkkook....",
        "..........oook..",
        "...........oook.",
        "............ook.",
        ".............k..",
        "................",
    ],
    'print': [  # a printer
        "................",
        "....kkkkkkkk....",
        "....kwwwwwwk....",
        "....kwkkkkwk....",
        "....kwwwwwwk....",
        "..kkkkkkkkkkkk..",
        ".klllllllllllllk",
        ".kllllllllllGGlk",
        ".klllllllllllllk",
        ".kggggggggggggg.",
        ".kgkkkkkkkkkkgk.",
        ".kggwwwwwwwwggk.",
        "..kkwkkkkkkwkk..",
        "....wwwwwwww....",
        "....kkkkkkkk....",
        "................",
    ],
    'export': [  # a four-coloured flag
        "................",
        ".k..............",
        ".k.rrrrrGGGGG...",
        ".k.rrrrrGGGGG...",
        ".k.rrrrrGGGGG...",
        ".k.rrrrrGGGGG...",
        ".k.rrrrrGGGGG...",
        ".k.BBBBByyyyy...",
        ".k.BBBBByyyyy...",
        ".k.BBBBByyyyy...",
        ".k.BBBBByyyyy...",
        ".k.BBBBByyyyy...",
        ".k..............",
        ".k..............",
        "kkk.............",
        "................",
    ],
    'help': [  # a purple book with a question mark, 20 by 16
        "....................",
        "...kkkkkkkkkkkkkkk..",
        "..kppppppppppppppk..",
        "..kpppppyyyyyppppk..",
        "..kppppyypppyypppk..",
        "..kpppppppppyypppk..",
        "..kppppppppyyppppk..",
        "..kpppppppyypppppk..",
        "..kpppppppyypppppk..",
        "..kppppppppppppppk..",
        "..kpppppppyypppppk..",
        "..kpppppppyypppppk..",
        "..kPPPPPPPPPPPPPPk..",
        "..kwwwwwwwwwwwwwwk..",
        "...kkkkkkkkkkkkkkk..",
        "....................",
    ],
    'sort': [  # a red triangle pointing left, 12 by 16
        "............",
        "............",
        "........kk..",
        "......kkrk..",
        ".....krrrk..",
        "....krrrrk..",
        "...krrrrrk..",
        "..krrrrrrk..",
        "..krrrrrrk..",
        "...krrrrrk..",
        "....krrrrk..",
        ".....krrrk..",
        "......kkrk..",
        "........kk..",
        "............",
        "............",
    ],
    'exit': [  # a red triangle pointing right, 12 by 16
        "............",
        "............",
        "..kk........",
        "..krkk......",
        "..krrrk.....",
        "..krrrrk....",
        "..krrrrrk...",
        "..krrrrrrk..",
        "..krrrrrrk..",
        "..krrrrrk...",
        "..krrrrk....",
        "..krrrk.....",
        "..krkk......",
        "..kk........",
        "............",
        "............",
    ],
    'letter': [  # a sheet with a hand
        "................",
        ".kkkkkkkkkkk....",
        ".kwwwwwwwwwk....",
        ".kwkkkkkkkwk....",
        ".kwwwwwwwwwk....",
        ".kwkkkkkkkwk....",
        ".kwwwwwwwwwk....",
        ".kwkkkkkkkwk....",
        ".kwwwwwwwSSSS...",
        ".kwkkkkkSssssS..",
        ".kwwwwwSsssssSS.",
        ".kwkkkkSssssssS.",
        ".kwwwwwwSsssssS.",
        ".kkkkkkkkSssssS.",
        ".........SSSSS..",
        "................",
    ],
    'about': [  # a purple cogwheel, 20 by 16
        "....................",
        "........kkkk........",
        "....kk..kPPk..kk....",
        "...kPPkkkPPkkkPPk...",
        "...kPPPPPPPPPPPPk...",
        "....kPPPpppppPPk....",
        "..kkkPPpkkkkpPPkkk..",
        "..kPPPPpk..kpPPPPk..",
        "..kPPPPpk..kpPPPPk..",
        "..kkkPPpkkkkpPPkkk..",
        "....kPPPpppppPPk....",
        "...kPPPPPPPPPPPPk...",
        "...kPPkkkPPkkkPPk...",
        "....kk..kPPk..kk....",
        "........kkkk........",
        "....................",
    ],
    'tomariy': [  # the program: a teal spiral-bound notebook with a white label, 32 by 32
        "................................",
        "................................",
        "......kkkkkkkkkkkkkkkkkkkkk.....",
        "....kkktttttttttttttttttttkk....",
        "...kgkktTTTTTTTTTTTTTTTTTtkk....",
        "..k.gktTtttttttttttttttttTtk....",
        "....kktTttttttttttttttttttTtk...",
        "...kgkktTtttttttttttttttttttk...",
        "..k.gktTtttttttttttttttttttTk...",
        "....kktTtttkkkkkkkkkkkkttttTk...",
        "...kgkktTttkwwwwwwwwwwkttttTk...",
        "..k.gktTtttkwkkkkkkkkwktttttk...",
        "....kktTtttkwwwwwwwwwwkttttTk...",
        "...kgkktTttkwkkkkkkwwwkttttTk...",
        "..k.gktTtttkwwwwwwwwwwkttttTk...",
        "....kktTtttkkkkkkkkkkkkttttTk...",
        "...kgkktTttttttttttttttttttTk...",
        "..k.gktTttttttttttttttttttttk...",
        "....kktTttttttttttttttttttttk...",
        "...kgkktTttttttttttttttttttTk...",
        "..k.gktTtttttttttttttttttttTk...",
        "....kktTttttttttttttttttttttk...",
        "...kgkktTttttttttttttttttttTk...",
        "..k.gktTtttttttttttttttttttTk...",
        "....kktTttttttttttttttttttttk...",
        "...kgkktTttttttttttttttttttTk...",
        "..k.gktTTTTTTTTTTTTTTTTTTTTTk...",
        "....kkttttttttttttttttttttttk...",
        ".....kkkkkkkkkkkkkkkkkkkkkkk....",
        "................................",
        "................................",
        "................................",
    ],
}

# The program's picture for the desktop's menu and dock, one grid for each size the icon theme
# asks for. 16 and 32 are drawn by hand; the larger ones by notebook(), which places every part
# on whole pixels for its size and adds detail (shine on the rings, more label lines, a shadow)
# where there is room for it, so no size is a blurred copy of another.
TOMARIY_16 = [
    "................",
    "...kkkkkkkkkkk..",
    "..kkTTTTTTTTTtk.",
    ".gkkTttttttttTk.",
    "...kTtkkkkkkttk.",
    "...kTtkwwwwkttk.",
    ".gkkTtkwkkwkttk.",
    "...kTtkwwwwkttk.",
    "...kTtkkkkkkttk.",
    ".gkkTttttttttTk.",
    "...kTttttttttTk.",
    "...kTttttttttTk.",
    ".gkkTttttttttTk.",
    "...kTTTTTTTTTTk.",
    "...kkkkkkkkkkkk.",
    "................",
]


def notebook(size):
    """The teal spiral-bound notebook with a white label, drawn for `size` pixels square."""
    grid = [['.'] * size for _ in range(size)]
    unit = size / 32
    line = max(1, round(unit))  # the width of every outline and text line

    def at(v):
        return round(v * unit)

    def fill(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(size, y1)):
            for x in range(max(0, x0), min(size, x1)):
                grid[y][x] = colour

    left, top, right, bottom = at(6), at(2), at(29), at(29)
    if size >= 64:  # the pages under the cover, one pixel a leaf whatever the size
        page = at(1)
        fill(left + page, top + page, right + page, bottom + page, 'k')
        for n in range(page - line):
            colour = 'w' if n % 2 == 0 else 'l'
            fill(left + page, bottom + n, right + n + 1, bottom + n + 1, colour)
            fill(right + n, top + page + line, right + n + 1, bottom + n + 1, colour)
    fill(left, top, right, bottom, 'k')
    fill(left + line, top + line, right - line, bottom - line, 't')
    # The light edges: along the top and the spine side, and a band above the bottom.
    fill(left + line, top + line, right - line, top + 2 * line, 'T')
    fill(left + line, top + line, left + 2 * line, bottom - line, 'T')
    fill(left + line, bottom - 2 * line - at(1), right - line, bottom - line - at(1), 'T')

    # The label, with lines of "writing" on it.
    lx0, ly0, lx1, ly1 = at(12), at(8), at(25), at(16)
    fill(lx0, ly0, lx1, ly1, 'k')
    fill(lx0 + line, ly0 + line, lx1 - line, ly1 - line, 'w')
    rows = 4 if size >= 256 else 3 if size >= 128 else 2
    inner = ly1 - ly0 - 2 * line
    text = max(1, round(unit * 0.75))  # thinner than the outlines, so the lines stay apart
    for n in range(rows):
        y = ly0 + line + round(inner * (n + 1) / (rows + 1)) - text // 2
        end = lx1 - line * 2 - (at(3) if n == rows - 1 else 0)
        fill(lx0 + line * 2, y, end, y + text, 'k')

    # The spiral: rings across the spine, one every three units, from the top to the bottom.
    ring_height = max(2, at(1.2))
    pitch = at(3)
    y = top + at(2)
    while y + ring_height <= bottom - at(1):
        fill(at(3), y, left + at(2), y + ring_height, 'k')
        if size >= 48:  # the metal of the ring between its dark edges
            fill(at(3) + line, y + line, left + at(2) - line, y + ring_height - line, 'g')
        if size >= 128:  # a glint on each ring
            fill(at(3) + line, y + line, at(3) + 3 * line, y + 2 * line, 'w')
        y += pitch
    return [''.join(row) for row in grid]


def icon_sizes():
    """Each size of the program's icon with its grid."""
    sizes = {16: TOMARIY_16, 32: PICTURES['tomariy']}
    for size in (48, 64, 128, 256):
        sizes[size] = notebook(size)
    return sizes


def png(rows):
    height, width = len(rows), len(rows[0])
    raw = b''
    for row in rows:
        assert len(row) == width, row
        raw += b'\0' + b''.join(bytes((*PALETTE[c], 255)) if c != '.' else b'\0\0\0\0' for c in row)

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


if __name__ == '__main__':
    here = Path(__file__).parent
    for name, rows in PICTURES.items():
        (here / f'{name}.png').write_bytes(png(rows))
    for size, rows in icon_sizes().items():
        assert len(rows) == size, size
        (here / f'tomariy-{size}.png').write_bytes(png(rows))
