"""Checks of the committed pictures: file format, sizes, palettes and drawings.

Run from the repository root:
    /usr/bin/python3 -m unittest tests/assets/test_pictures.py
"""

import os
import struct
import unittest
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PICTURES = os.path.join(ROOT, "assets", "pictures")
ICON = os.path.join(ROOT, "assets", "icon.png")

SIZES = {
    "n1": (250, 60), "n2": (250, 60), "h1": (300, 60), "h2": (300, 60),
    "m1": (200, 60), "m2": (200, 60), "e1": (100, 60), "e2": (100, 60),
    "q1": (100, 60), "q2": (100, 60), "d1": (150, 60), "d2": (150, 60),
    "r1": (200, 60), "r2": (200, 60),
    "nmub": (100, 100), "bmub": (100, 100), "gmub": (100, 100),
    "rmub": (100, 100), "omub": (100, 100),
    "banner": (400, 60), "logo": (274, 86), "logo90": (86, 274),
}
BUTTON_STEMS = "nhmeqdr"
MUB_BODY = {
    "bmub": (132, 0, 255), "gmub": (0, 255, 0),
    "rmub": (255, 0, 0), "omub": (255, 132, 66),
}
BLACK = (0, 0, 0)
LETTERING = 32  # grey level above which a button pixel counts as lettering


class Bmp:
    """An 8-bit palette BMP parsed with nothing but struct."""

    def __init__(self, name):
        with open(os.path.join(PICTURES, name + ".bmp"), "rb") as f:
            self.data = data = f.read()
        (self.magic, self.file_size, self.res1, self.res2,
         self.offset) = struct.unpack_from("<2sIHHI", data, 0)
        (self.info_size, self.width, self.height, self.planes, self.bits,
         self.compression, self.image_size, _, _, self.clr_used,
         _) = struct.unpack_from("<IiiHHIIiiII", data, 14)
        self.palette_raw = data[54:54 + 1024]
        self.palette = [tuple(self.palette_raw[i * 4 + 2 - c] for c in range(3))
                        for i in range(256)]
        self.stride = (self.width + 3) // 4 * 4
        # rows top to bottom
        self.rows = [data[self.offset + (self.height - 1 - y) * self.stride:
                          self.offset + (self.height - 1 - y) * self.stride + self.width]
                     for y in range(self.height)]

    def colour(self, x, y):
        return self.palette[self.rows[y][x]]

    def level(self, x, y):
        """Grey level of a pixel (the buttons' palette is grey)."""
        return self.palette[self.rows[y][x]][0]

    def pixels(self):
        for y, row in enumerate(self.rows):
            for x, i in enumerate(row):
                yield x, y, i


_cache = {}


def bmp(name):
    if name not in _cache:
        _cache[name] = Bmp(name)
    return _cache[name]


def lettering_box(pic):
    """Bounding box (x0, y0, x1, y1) of the lettering of a button image."""
    xs, ys = [], []
    for x, y, _ in pic.pixels():
        if pic.level(x, y) > LETTERING:
            xs.append(x)
            ys.append(y)
    return min(xs), min(ys), max(xs), max(ys)


def mub_is_black(x, y):
    """The mub drawing: is pixel (x, y) black?"""
    corner = (x <= 19 or x >= 81) and (y <= 19 or y >= 81)
    left_edge = x == 0 and 20 <= y <= 80
    eye = 20 <= y <= 35 and (30 <= x <= 45 or 55 <= x <= 70)
    mouth = 30 <= x <= 70 and 60 <= y <= 72
    notch = 44 <= x <= 58 and 73 <= y <= 80
    return corner or left_edge or eye or mouth or notch


class FileFormat(unittest.TestCase):
    def test_headers_and_layout(self):
        for name, (w, h) in SIZES.items():
            with self.subTest(name=name):
                p = bmp(name)
                stride = (w + 3) // 4 * 4
                self.assertEqual(p.magic, b"BM")
                self.assertEqual((p.res1, p.res2), (0, 0))
                self.assertEqual(p.file_size, len(p.data))
                self.assertEqual(p.info_size, 40)
                self.assertEqual((p.width, p.height), (w, h))  # positive height: bottom-up
                self.assertEqual((p.planes, p.bits, p.compression), (1, 8, 0))
                self.assertIn(p.clr_used, (0, 256))
                self.assertIn(p.image_size, (0, stride * h))
                self.assertEqual(p.offset, 14 + 40 + 256 * 4)
                self.assertEqual(len(p.data), p.offset + stride * h)
                self.assertEqual(p.palette_raw[3::4], bytes(256))
                pads = b"".join(p.data[p.offset + r * stride + w:p.offset + (r + 1) * stride]
                                for r in range(h))
                self.assertEqual(pads, bytes(len(pads)))

    def test_all_pictures_distinct(self):
        contents = {bmp(n).data for n in SIZES}
        self.assertEqual(len(contents), len(SIZES))

    def test_button_palettes_are_the_256_greys(self):
        greys = [(i, i, i) for i in range(256)]
        for stem in BUTTON_STEMS:
            for look in "12":
                with self.subTest(name=stem + look):
                    self.assertEqual(bmp(stem + look).palette, greys)

    def test_icon_is_a_32_by_32_png(self):
        with open(ICON, "rb") as f:
            data = f.read()
        self.assertEqual(data[:8], b"\x89PNG\r\n\x1a\n")
        length, kind = struct.unpack_from(">I4s", data, 8)
        self.assertEqual((length, kind), (13, b"IHDR"))
        body = data[16:16 + length]
        (crc,) = struct.unpack_from(">I", data, 16 + length)
        self.assertEqual(crc, zlib.crc32(kind + body))
        width, height, depth, colour_type = struct.unpack_from(">IIBB", body)
        self.assertEqual((width, height), (32, 32))
        self.assertIn((depth, colour_type), ((8, 2), (8, 6)))


class Mubs(unittest.TestCase):
    def test_drawing_pixel_for_pixel(self):
        for name, body in MUB_BODY.items():
            with self.subTest(name=name):
                p = bmp(name)
                wrong = [(x, y) for x, y, _ in p.pixels()
                         if p.colour(x, y) != (BLACK if mub_is_black(x, y) else body)]
                self.assertEqual(wrong, [])

    def test_drawing_uses_entry_0_for_black_and_1_for_the_body(self):
        p = bmp("rmub")
        wrong = [(x, y) for x, y, i in p.pixels() if i != (0 if mub_is_black(x, y) else 1)]
        self.assertEqual(wrong, [])

    def test_mubs_differ_only_in_palette_entry_1(self):
        first = bmp("bmub")
        for name, body in MUB_BODY.items():
            with self.subTest(name=name):
                p = bmp(name)
                self.assertEqual(p.rows, first.rows)
                self.assertEqual(p.palette[1], body)
                self.assertEqual(p.palette[:1] + p.palette[2:], [BLACK] * 255)

    def test_empty_hole_is_all_black(self):
        p = bmp("nmub")
        self.assertEqual({p.colour(x, y) for x, y, _ in p.pixels()}, {BLACK})


class Buttons(unittest.TestCase):
    def test_lettering_centred_with_a_margin(self):
        for stem in BUTTON_STEMS:
            for look in "12":
                with self.subTest(name=stem + look):
                    p = bmp(stem + look)
                    x0, y0, x1, y1 = lettering_box(p)
                    self.assertGreaterEqual(min(x0, y0), 3)
                    self.assertLessEqual(x1, p.width - 4)
                    self.assertLessEqual(y1, p.height - 4)
                    self.assertLessEqual(abs((x0 + x1) - (p.width - 1)), 6)
                    self.assertLessEqual(abs((y0 + y1) - (p.height - 1)), 10)

    def test_one_type_size_for_every_word(self):
        # centred capitals of one size start on the same row in every image
        tops = {stem: lettering_box(bmp(stem + "1"))[1] for stem in BUTTON_STEMS}
        self.assertEqual(len(set(tops.values())), 1, tops)

    def test_normal_look_is_white_with_smoothed_edges(self):
        for stem in BUTTON_STEMS:
            with self.subTest(name=stem + "1"):
                p = bmp(stem + "1")
                levels = [p.level(x, y) for x, y, _ in p.pixels()]
                self.assertEqual(max(levels), 255)
                edge = sum(1 for v in levels if 0 < v < 255)
                self.assertGreater(edge, 0.1 * sum(1 for v in levels if v == 255))

    def test_pressed_look_matches_the_normal_one_in_place_but_darker(self):
        for stem in BUTTON_STEMS:
            with self.subTest(name=stem):
                normal, pressed = bmp(stem + "1"), bmp(stem + "2")
                self.assertEqual((pressed.width, pressed.height),
                                 (normal.width, normal.height))
                for a, b in zip(lettering_box(normal), lettering_box(pressed)):
                    self.assertLessEqual(abs(a - b), 5)
                inside = [(x, y) for x, y, _ in normal.pixels() if normal.level(x, y) > 128]
                lit_n = sum(normal.level(x, y) for x, y in inside)
                lit_p = sum(pressed.level(x, y) for x, y in inside)
                self.assertLess(lit_p, 0.8 * lit_n)

    def test_pressed_strokes_rise_from_dark_left_to_white(self):
        for stem in BUTTON_STEMS:
            with self.subTest(name=stem + "2"):
                normal, pressed = bmp(stem + "1"), bmp(stem + "2")
                left = right = 0
                runs = 0
                brightest = 0
                for y in range(normal.height):
                    x = 0
                    while x < normal.width:
                        if normal.level(x, y) < 255:
                            x += 1
                            continue
                        start = x
                        while x < normal.width and normal.level(x, y) == 255:
                            x += 1
                        if x - start >= 4:
                            runs += 1
                            left += pressed.level(start, y)
                            right += pressed.level(x - 2, y)
                            brightest = max(brightest, pressed.level(x - 2, y))
                self.assertGreater(runs, 20)
                self.assertLess(left, 0.7 * right)
                self.assertGreaterEqual(brightest, 230)


class BannerAndLogo(unittest.TestCase):
    def used_colours(self, name):
        p = bmp(name)
        return {p.palette[i] for row in p.rows for i in row}

    def assert_black_border(self, p):
        border = ([p.colour(x, 0) for x in range(p.width)]
                  + [p.colour(x, p.height - 1) for x in range(p.width)]
                  + [p.colour(0, y) for y in range(p.height)]
                  + [p.colour(p.width - 1, y) for y in range(p.height)])
        self.assertEqual(set(border), {BLACK})

    def test_banner_neon_red_yellow_cyan_on_black(self):
        p = bmp("banner")
        self.assert_black_border(p)
        hues = {
            "red": lambda r, g, b: r > 180 and g < 90 and b < 90,
            "yellow": lambda r, g, b: r > 180 and g > 160 and b < 90,
            "cyan": lambda r, g, b: r < 90 and g > 160 and b > 160,
        }
        counts = {k: 0 for k in hues}
        for x, y, _ in p.pixels():
            for k, test in hues.items():
                counts[k] += test(*p.colour(x, y))
        for k, n in counts.items():
            with self.subTest(hue=k):
                self.assertGreater(n, 100)
        # a smooth glow needs many shades of the palette
        self.assertGreater(len(self.used_colours("banner")), 150)

    def test_logo_black_letters_in_a_red_glow(self):
        p = bmp("logo")
        self.assert_black_border(p)
        colours = self.used_colours("logo")
        self.assertTrue(all(r >= 2 * max(g, b) for r, g, b in colours if (r, g, b) != BLACK))
        self.assertGreater(len(colours), 100)
        # inside the glow's extent, black letters take a good share of the area
        glowing = [(x, y) for x, y, _ in p.pixels() if p.colour(x, y)[0] > 200]
        x0, x1 = min(x for x, _ in glowing), max(x for x, _ in glowing)
        y0, y1 = min(y for _, y in glowing), max(y for _, y in glowing)
        dark = sum(1 for x in range(x0, x1 + 1) for y in range(y0, y1 + 1)
                   if p.colour(x, y)[0] < 30)
        self.assertGreater(dark, 0.2 * (x1 - x0 + 1) * (y1 - y0 + 1))

    def test_logo90_is_the_logo_turned_clockwise(self):
        logo, turned = bmp("logo"), bmp("logo90")
        self.assertEqual(turned.palette, logo.palette)
        self.assertEqual((turned.width, turned.height), (logo.height, logo.width))
        # clockwise: the logo's left column becomes the top row, read bottom to top
        for y in range(turned.height):
            expected = bytes(logo.rows[logo.height - 1 - x][y] for x in range(turned.width))
            self.assertEqual(turned.rows[y], expected, "row %d" % y)


if __name__ == "__main__":
    unittest.main()
