#!/usr/bin/python3
"""Make every picture of Thwonk: the button words, the hole images, the title
banner, the maker logo (plain and turned), the window icon and a contact sheet.

Run from the repository root:  /usr/bin/python3 tools/make_pictures.py

Needs Debian's python3-pil, python3-numpy and fonts-dejavu-core. The output is
deterministic: running it again gives byte-identical files.
"""

import os
import struct

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PICTURES = os.path.join(ROOT, "assets", "pictures")
ICON = os.path.join(ROOT, "assets", "icon.png")
SHEET = os.path.join(ROOT, "docs", "assets.png")

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
PLAIN = os.path.join(FONT_DIR, "DejaVuSans.ttf")

SS = 4  # supersampling factor: shapes are drawn this much larger, then averaged down

# Button images: file stem, width, height, words.
BUTTONS = [
    ("n", 250, 60, "NEW GAME"),
    ("h", 300, 60, "HIGH SCORES"),
    ("m", 200, 60, "MUSIC"),
    ("e", 100, 60, "HELP"),
    ("q", 100, 60, "QUIT"),
    ("d", 150, 60, "DONE"),
    ("r", 200, 60, "RESET"),
]
BUTTON_MARGIN = 5  # least free space left and right of the words

# Mub body colours by file stem.
MUB_COLOURS = [
    ("bmub", (132, 0, 255)),
    ("gmub", (0, 255, 0)),
    ("rmub", (255, 0, 0)),
    ("omub", (255, 132, 66)),
]
MUB_SIZE = 100
# The black parts of a mub, as inclusive rectangles (x0, y0, x1, y1).
MUB_BLACK = [
    (0, 0, 19, 19), (81, 0, 99, 19), (0, 81, 19, 99), (81, 81, 99, 99),  # corners
    (0, 20, 0, 80),                                                      # left edge
    (30, 20, 45, 35), (55, 20, 70, 35),                                  # eyes
    (30, 60, 70, 72), (44, 73, 58, 80),                                  # mouth and notch
]
MUB_FEATURES = MUB_BLACK[5:]  # eyes and mouth: what stays black on the icon

ICON_COLOUR = (0, 255, 0)


# ---------------------------------------------------------------- BMP output

def write_bmp(path, indices, palette):
    """Write an uncompressed 8-bit palette BMP.

    indices: 2-D uint8 array (rows top to bottom); palette: 256 (r, g, b).
    """
    height, width = indices.shape
    assert len(palette) == 256
    row_size = (width + 3) & ~3
    pixel_bytes = row_size * height
    offset = 14 + 40 + 256 * 4
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", offset + pixel_bytes, 0, 0, offset)
    out += struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0,
                       pixel_bytes, 2835, 2835, 256, 0)
    for r, g, b in palette:
        out += bytes((b, g, r, 0))
    pad = bytes(row_size - width)
    for y in range(height - 1, -1, -1):  # bottom-up
        out += indices[y].astype(np.uint8).tobytes() + pad
    with open(path, "wb") as f:
        f.write(out)


def to_image(indices, palette):
    """A PIL RGB image of palette indices, for the contact sheet and icon."""
    lut = np.array(palette, dtype=np.uint8)
    return Image.fromarray(lut[indices], "RGB")


# ---------------------------------------------------------------- helpers

def downsample(a):
    """Average SS x SS blocks of a float array."""
    h, w = a.shape[0] // SS, a.shape[1] // SS
    return a.reshape(h, SS, w, SS, *a.shape[2:]).mean(axis=(1, 3))


def text_mask(size, words, font, xy):
    """Anti-aliased coverage (0..1 floats) of words drawn at xy on a canvas."""
    img = Image.new("L", size, 0)
    ImageDraw.Draw(img).text(xy, words, font=font, fill=255)
    return np.asarray(img, dtype=np.float64) / 255.0


def blur(a, sigma):
    """Separable Gaussian blur of a float array (zero outside the edges)."""
    r = int(np.ceil(3 * sigma))
    k = np.exp(-0.5 * (np.arange(-r, r + 1) / sigma) ** 2)
    k /= k.sum()
    a = np.apply_along_axis(lambda v: np.convolve(v, k, mode="same"), 0, a)
    return np.apply_along_axis(lambda v: np.convolve(v, k, mode="same"), 1, a)


def grow(mask, px):
    """Dilate a boolean mask by px pixels (square neighbourhood)."""
    img = Image.fromarray(mask.astype(np.uint8) * 255, "L")
    return np.asarray(img.filter(ImageFilter.MaxFilter(2 * px + 1))) > 127


def shrink(mask, px):
    """Erode a boolean mask by px pixels (square neighbourhood)."""
    img = Image.fromarray(mask.astype(np.uint8) * 255, "L")
    return np.asarray(img.filter(ImageFilter.MinFilter(2 * px + 1))) > 127


# ---------------------------------------------------------------- buttons

GREYS = [(i, i, i) for i in range(256)]


def button_font_size():
    """One type size for all words, the largest that fits every word with a margin."""
    size = 60
    while size > 8:
        font = ImageFont.truetype(BOLD, size * SS)
        if all(font.getbbox(w)[2] - font.getbbox(w)[0]
               <= (bw - 2 * BUTTON_MARGIN) * SS for _, bw, _, w in BUTTONS):
            return size
        size -= 1
    raise RuntimeError("no type size fits")


def button_coverage(width, height, words, size):
    """Supersampled coverage of the words, centred (vertically on the cap height)."""
    font = ImageFont.truetype(BOLD, size * SS)
    x0, _, x1, _ = font.getbbox(words)
    _, cap0, _, cap1 = font.getbbox("H")
    cw, ch = width * SS, height * SS
    x = (cw - (x1 - x0)) // 2 - x0
    y = (ch - (cap1 - cap0)) // 2 - cap0
    return text_mask((cw, ch), words, font, (x, y))


def pressed_shade(cover):
    """Grey level of the bevelled, metallic lettering, supersampled.

    Each horizontal run through a stroke rises from dark grey at its left edge
    to white at its right; a rim about one final pixel wide is darker still.
    """
    solid = cover > 0.5
    shade = np.zeros(cover.shape)
    dark, light = 90.0, 255.0
    for y in range(solid.shape[0]):
        row = solid[y]
        if not row.any():
            continue
        edges = np.flatnonzero(np.diff(np.concatenate(([0], row.view(np.int8), [0]))))
        for start, stop in zip(edges[::2], edges[1::2]):
            n = stop - start
            t = np.linspace(0.0, 1.0, n) if n > 1 else np.ones(1)
            shade[y, start:stop] = dark + (light - dark) * t ** 0.8
    rim = solid & ~shrink(solid, SS)
    shade[rim] *= 0.6
    return shade * cover


def make_buttons():
    size = button_font_size()
    out = {}
    for stem, w, h, words in BUTTONS:
        cover = button_coverage(w, h, words, size)
        normal = np.rint(downsample(cover) * 255).astype(np.uint8)
        pressed = np.rint(downsample(pressed_shade(cover))).astype(np.uint8)
        out[stem + "1"] = (normal, GREYS)
        out[stem + "2"] = (pressed, GREYS)
    return out


# ---------------------------------------------------------------- mubs

def mub_indices():
    a = np.ones((MUB_SIZE, MUB_SIZE), dtype=np.uint8)
    for x0, y0, x1, y1 in MUB_BLACK:
        a[y0:y1 + 1, x0:x1 + 1] = 0
    return a


def make_mubs():
    out = {"nmub": (np.zeros((MUB_SIZE, MUB_SIZE), dtype=np.uint8), [(0, 0, 0)] * 256)}
    face = mub_indices()
    for stem, colour in MUB_COLOURS:
        out[stem] = (face, [(0, 0, 0), colour] + [(0, 0, 0)] * 254)
    return out


def make_icon():
    """32 x 32 RGBA: the mub face, area-averaged down, outside of the face clear."""
    big = 800  # 8 times the drawing, and 25 times the icon
    k = big // MUB_SIZE
    body = np.ones((MUB_SIZE, MUB_SIZE))
    for x0, y0, x1, y1 in MUB_BLACK:
        body[y0:y1 + 1, x0:x1 + 1] = 0
    alpha = body.copy()
    for x0, y0, x1, y1 in MUB_FEATURES:
        alpha[y0:y1 + 1, x0:x1 + 1] = 1
    body = np.kron(body, np.ones((k, k)))
    alpha = np.kron(alpha, np.ones((k, k)))
    n = big // 32
    body = body.reshape(32, n, 32, n).mean(axis=(1, 3))
    alpha = alpha.reshape(32, n, 32, n).mean(axis=(1, 3))
    # body is already premultiplied by alpha; un-premultiply for straight RGBA
    safe = np.where(alpha > 0, alpha, 1)
    rgba = np.zeros((32, 32, 4))
    for c in range(3):
        rgba[..., c] = ICON_COLOUR[c] * body / safe
    rgba[..., 3] = alpha * 255
    return Image.fromarray(np.rint(rgba).astype(np.uint8), "RGBA")


# ---------------------------------------------------------------- banner

NEON_HUES = [(255, 40, 40), (255, 225, 0), (0, 230, 255)]  # red, yellow, cyan
NEON_CORES = [(255, 215, 205), (255, 255, 215), (215, 255, 255)]
NEON_LEVELS = 85  # palette entries per hue; 1 + 3 * 85 = 256
NEON_KNEE = 0.72  # brightness where the glow colour is fully saturated


def neon_colour(hue, level):
    """Colour at brightness level 0..1: black up to the hue, then toward a pale core."""
    h, c = NEON_HUES[hue], NEON_CORES[hue]
    if level <= NEON_KNEE:
        t = (level / NEON_KNEE) ** 1.1
        return tuple(int(round(v * t)) for v in h)
    t = (level - NEON_KNEE) / (1 - NEON_KNEE)
    return tuple(int(round(a + (b - a) * t)) for a, b in zip(h, c))


def neon_palette():
    pal = [(0, 0, 0)]
    for hue in range(3):
        for i in range(NEON_LEVELS):
            pal.append(neon_colour(hue, (i + 1) / NEON_LEVELS))
    return pal


def make_banner():
    w, h = 400, 60
    cw, ch = w * SS, h * SS
    font = ImageFont.truetype(BOLD, 50 * SS)
    word = "Thwonk"
    gap = 6 * SS  # extra space between letters, so glows stay apart
    widths = [font.getlength(c) for c in word]
    total = sum(widths) + gap * (len(word) - 1)
    x0, top, _, bottom = font.getbbox(word)
    x = (cw - total) / 2 - x0
    y = (ch - (bottom - top)) / 2 - top
    fields = []
    for i, c in enumerate(word):
        cover = text_mask((cw, ch), c, font, (x, y)) > 0.5
        x += widths[i] + gap
        # the neon tube follows the letter's outline
        ring = grow(cover, 5) & ~shrink(cover, 5)
        tube = downsample(ring.astype(np.float64))
        core = downsample((grow(cover, 2) & ~shrink(cover, 2)).astype(np.float64))
        glow = blur(tube, 3.5) * 1.6 + blur(tube, 1.2) * 0.6
        level = np.maximum(np.clip(glow, 0, 1) * 0.7,
                           np.clip(tube * 0.78 + core * 0.22, 0, 1))
        fields.append(level)
    fields = np.stack(fields)
    which = fields.argmax(axis=0)
    level = fields.max(axis=0)
    hue = np.array([i % 3 for i in range(len(word))])[which]
    step = np.rint(level * NEON_LEVELS).astype(np.int64)
    idx = np.where(step > 0, 1 + hue * NEON_LEVELS + np.clip(step, 1, NEON_LEVELS) - 1, 0)
    return idx.astype(np.uint8), neon_palette()


# ---------------------------------------------------------------- maker logo

def glow_palette():
    """Black through deep red to a bright, slightly warm red."""
    pal = []
    for i in range(256):
        t = i / 255.0
        r = 255 * min(1.0, t / 0.7)
        g = 70 * max(0.0, (t - 0.7) / 0.3)
        b = 40 * max(0.0, (t - 0.7) / 0.3)
        pal.append((int(round(r)), int(round(g)), int(round(b))))
    return pal


def make_logo():
    w, h = 274, 86
    cw, ch = w * SS, h * SS
    img = Image.new("L", (cw, ch), 0)
    draw = ImageDraw.Draw(img)
    lines = [("KORVANE", 38), ("SOFTWARE", 30)]
    fonts = [ImageFont.truetype(BOLD, s * SS) for _, s in lines]
    boxes = [f.getbbox(t) for (t, _), f in zip(lines, fonts)]
    line_gap = 7 * SS
    heights = [b[3] - b[1] for b in boxes]
    y = (ch - sum(heights) - line_gap) / 2
    for (text, _), font, box, lh in zip(lines, fonts, boxes, heights):
        x = (cw - (box[2] - box[0])) / 2 - box[0]
        draw.text((x, y - box[1]), text, font=font, fill=255)
        y += lh + line_gap
    letters = np.asarray(img, dtype=np.float64) / 255.0
    solid = letters > 0.5
    halo = grow(solid, 2 * SS).astype(np.float64)
    glow = downsample(blur(halo, 3.0 * SS) * 1.5 + blur(halo, 1.0 * SS) * 0.5)
    cut = downsample(letters)
    level = np.clip(glow, 0, 1) * (1 - cut)
    return np.rint(level * 255).astype(np.uint8), glow_palette()


# ---------------------------------------------------------------- contact sheet

# Rows of the contact sheet; the turned logo stands on its own at the right.
SHEET_ROWS = [
    ["banner", "logo"],
    ["n1", "n2", "h1", "h2"],
    ["m1", "m2", "e1", "e2", "q1", "q2"],
    ["d1", "d2", "r1", "r2"],
    ["nmub", "bmub", "gmub", "rmub", "omub", "icon.png", "icon x4"],
]
SHEET_SIDE = "logo90"


def make_sheet(images, icon):
    pad, label_h = 16, 20
    font = ImageFont.truetype(PLAIN, 13)
    tiles = {n + ".bmp": im for n, im in images.items()}
    tiles["icon.png"] = icon
    tiles["icon x4"] = icon.resize((icon.width * 4, icon.height * 4), Image.NEAREST)
    rows = [[n if n.startswith("icon") else n + ".bmp" for n in row] for row in SHEET_ROWS]
    side = tiles[SHEET_SIDE + ".bmp"]
    def advance(n):
        return max(tiles[n].width, int(font.getlength(n))) + pad

    left_w = max(sum(advance(n) for n in row) for row in rows) + pad
    left_h = pad + sum(max(tiles[n].height for n in row) + label_h + pad for row in rows)
    width = left_w + side.width + pad
    height = max(left_h, pad + side.height + label_h + pad)
    sheet = Image.new("RGB", (width, height), (128, 128, 128))
    draw = ImageDraw.Draw(sheet)

    def place(name, x, y, label_y):
        tile = tiles[name]
        if tile.mode == "RGBA":
            sheet.paste(tile, (x, y), tile)
        else:
            sheet.paste(tile, (x, y))
        draw.text((x, label_y), name, font=font, fill=(255, 255, 255))

    y = pad
    for row in rows:
        x = pad
        row_h = max(tiles[n].height for n in row)
        for name in row:
            place(name, x, y, y + row_h + 3)
            x += advance(name)
        y += row_h + label_h + pad
    place(SHEET_SIDE + ".bmp", left_w, pad, pad + side.height + 3)
    return sheet


# ---------------------------------------------------------------- main

def main():
    os.makedirs(PICTURES, exist_ok=True)
    os.makedirs(os.path.dirname(SHEET), exist_ok=True)
    pictures = {}
    pictures.update(make_buttons())
    pictures.update(make_mubs())
    pictures["banner"] = make_banner()
    logo, logo_pal = make_logo()
    pictures["logo"] = (logo, logo_pal)
    pictures["logo90"] = (np.ascontiguousarray(np.rot90(logo, k=-1)), logo_pal)
    shown = {}
    for name, (indices, palette) in sorted(pictures.items()):
        write_bmp(os.path.join(PICTURES, name + ".bmp"), indices, palette)
        shown[name] = to_image(indices, palette)
    icon = make_icon()
    icon.save(ICON, "PNG", optimize=True)
    make_sheet(shown, icon).save(SHEET, "PNG", optimize=True)
    print("wrote %d pictures, the icon and the contact sheet" % len(pictures))


if __name__ == "__main__":
    main()
