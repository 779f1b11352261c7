#!/usr/bin/python3
"""Draws the setup's skin: every PNG the wizard loads, and its icon.

Usage: draw_skin.py OUTPUT_DIR [FONT_FILE]

Writes <id>.png for each image id and setup.ico (16, 32 and 48 pixels) into
OUTPUT_DIR. FONT_FILE is a CJK-capable OpenType font used for the texts of
the slides (default: Debian's Noto Sans CJK). Shapes are drawn four times
larger and scaled down, which gives them smooth edges.

One look for every window: a blue header band, white body, a pale bottom
bar, 1-pixel borders and rounded corners whose transparent pixels also give
the windows their shape.
"""

import os
import sys

from PIL import Image, ImageDraw, ImageFont

SS = 4  # supersampling factor

# Palette.
BAND_TOP = (58, 150, 222)
BAND_BOTTOM = (36, 118, 196)
BORDER = (28, 92, 150)
BODY = (255, 255, 255)
BODY_SOFT = (246, 249, 252)
FOOT = (234, 241, 247)
FOOT_LINE = (208, 222, 234)
ACCENT = (31, 128, 214)
ACCENT_DARK = (20, 96, 168)
TEXT_DARK = (26, 52, 78)
TEXT_SOFT = (92, 116, 140)
WHITE = (255, 255, 255)


def lerp(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def vertical_gradient(size, top, bottom):
    w, h = size
    img = Image.new("RGBA", size)
    draw = ImageDraw.Draw(img)
    for y in range(h):
        t = y / (h - 1) if h > 1 else 0
        draw.line([(0, y), (w - 1, y)], fill=lerp(top, bottom, t) + (255,))
    return img


def big(size):
    return Image.new("RGBA", (size[0] * SS, size[1] * SS), (0, 0, 0, 0))


def shrink(img):
    return img.resize((img.width // SS, img.height // SS), Image.LANCZOS)


def rounded_mask(size, radius):
    """Antialiased mask of a rounded rectangle filling |size|."""
    m = Image.new("L", (size[0] * SS, size[1] * SS), 0)
    ImageDraw.Draw(m).rounded_rectangle(
        [0, 0, size[0] * SS - 1, size[1] * SS - 1], radius * SS, fill=255)
    # Nearly clear edge pixels become fully clear: the window's shape is
    # cut where the corners are transparent.
    return m.resize(size, Image.LANCZOS).point(lambda v: 0 if v < 48 else v)


def cut_corners(img, radius):
    """Makes the corners outside a rounded rectangle transparent."""
    alpha = img.getchannel("A")
    mask = rounded_mask(img.size, radius)
    img.putalpha(Image.composite(alpha, Image.new("L", img.size, 0), mask))
    return img


def outline(img, radius, colour):
    layer = big(img.size)
    ImageDraw.Draw(layer).rounded_rectangle(
        [0, 0, layer.width - 1, layer.height - 1], radius * SS,
        outline=colour + (255,), width=SS)
    img.alpha_composite(shrink(layer))


def window_background(size, band_height, foot_height, body=BODY):
    """Header band, body and bottom bar of a window, corners cut."""
    w, h = size
    img = Image.new("RGBA", size, body + (255,))
    img.paste(vertical_gradient((w, band_height), BAND_TOP, BAND_BOTTOM), (0, 0))
    draw = ImageDraw.Draw(img)
    # A soft highlight under the band's top edge.
    draw.line([(0, 1), (w - 1, 1)], fill=lerp(BAND_TOP, WHITE, 0.25) + (255,))
    if foot_height:
        draw.rectangle([0, h - foot_height, w - 1, h - 1], fill=FOOT + (255,))
        draw.line([(0, h - foot_height), (w - 1, h - foot_height)],
                  fill=FOOT_LINE + (255,))
    outline(img, 5, BORDER)
    return cut_corners(img, 5)


STEP_STRIP_TOP = (88, 162, 222)
STEP_STRIP_BOTTOM = (80, 154, 216)
HEADING_BAND = (236, 244, 251)


def step_strip(img):
    """The band's lower part, 34-61, behind the step labels.

    Its mid blue keeps both the current label (white) and the others (dark
    blue) about three times as bright or dark as the strip.
    """
    img.paste(vertical_gradient((img.width - 2, 28), STEP_STRIP_TOP,
                                STEP_STRIP_BOTTOM), (1, 34))
    ImageDraw.Draw(img).line([(1, 33), (img.width - 2, 33)],
                             fill=lerp(BAND_BOTTOM, WHITE, 0.35) + (255,))


def heading_band(img):
    """A pale strip above the button bar for the page heading (y 344-361).

    It starts under the agreement check box of the licence page, so the
    heading reads as a line of its own, marked by an accent at its left.
    """
    draw = ImageDraw.Draw(img)
    draw.rectangle([1, 344, img.width - 2, 361], fill=HEADING_BAND + (255,))
    draw.rectangle([1, 346, 3, 359], fill=ACCENT + (255,))


def wizard_background():
    """540x400: band 0-62 with title and steps, body, heading band, bar
    with buttons."""
    img = window_background((540, 400), 62, 38, BODY)
    step_strip(img)
    heading_band(img)
    return img


def progress_background():
    """540x400: as the wizard page, the body ready for the slides."""
    img = window_background((540, 400), 62, 38, BODY_SOFT)
    step_strip(img)
    draw = ImageDraw.Draw(img)
    # The progress bar's groove under the slides.
    draw.rectangle([2, 361, 537, 370], fill=(222, 230, 238, 255))
    return img


def frame_background():
    """340x190 nine-slice source: band 0-34, body, 40-pixel bottom bar.

    The slices split at 100 pixels horizontally and 70 vertically; every
    stretched part only changes from top to bottom.
    """
    return window_background((340, 190), 34, 40, BODY)


def push_button(fill_top, fill_bottom, border, inner=None):
    w, h = 69, 22
    img = big((w, h))
    body = vertical_gradient((w * SS, h * SS), fill_top, fill_bottom)
    mask = Image.new("L", body.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle(
        [0, 0, body.width - 1, body.height - 1], 3 * SS, fill=255)
    img.paste(body, (0, 0), mask)
    draw = ImageDraw.Draw(img)
    draw.rounded_rectangle([0, 0, img.width - 1, img.height - 1], 3 * SS,
                           outline=border + (255,), width=SS)
    if inner:
        draw.rounded_rectangle([SS, SS, img.width - 1 - SS, img.height - 1 - SS],
                               2 * SS, outline=inner + (255,), width=SS)
    return shrink(img)


def caption_button(size, background, glyph, colour):
    """Close or minimise button on the header band."""
    w, h = size
    img = big(size)
    draw = ImageDraw.Draw(img)
    if background:
        draw.rectangle([0, 0, img.width, img.height], fill=background)
    cx, cy = w * SS / 2, (h * SS) / 2 + SS
    stroke = round(1.4 * SS)
    if glyph == "x":
        r = 4 * SS
        draw.line([(cx - r, cy - r), (cx + r, cy + r)], fill=colour, width=stroke)
        draw.line([(cx - r, cy + r), (cx + r, cy - r)], fill=colour, width=stroke)
    else:
        draw.line([(cx - 5 * SS, cy + 2 * SS), (cx + 5 * SS, cy + 2 * SS)],
                  fill=colour, width=stroke)
    return shrink(img)


def separator():
    """188x2: a rule that fades out at both ends."""
    img = Image.new("RGBA", (188, 2))
    for x in range(188):
        edge = min(x, 187 - x) / 40
        a = round(255 * min(1.0, edge))
        img.putpixel((x, 0), (200, 214, 228, a))
        img.putpixel((x, 1), (255, 255, 255, a))
    return img


def marker(colour):
    """8x14 arrow head pointing right."""
    img = big((8, 14))
    ImageDraw.Draw(img).polygon(
        [(1 * SS, 2 * SS), (7 * SS, 7 * SS), (1 * SS, 12 * SS)], fill=colour)
    return shrink(img)


def progress_fill():
    """538x4: the fill, lighter at the top; cropped from the left."""
    return vertical_gradient((538, 4), (88, 196, 120), (36, 156, 84))


def agreement_banner():
    """538x51: a warm glow that draws the eye to the agreement box."""
    w, h = 538, 51
    img = Image.new("RGBA", (w, h))
    for y in range(h):
        v = 1 - abs(y - h / 2) / (h / 2)
        for x in range(w):
            u = max(0.0, 1 - x / (w * 0.8))
            a = round(200 * (v ** 0.6) * (0.35 + 0.65 * u))
            img.putpixel((x, y), (255, 204, 92, a))
    return img


def underline():
    img = Image.new("RGBA", (35, 2), WHITE + (255,))
    img.putpixel((0, 0), WHITE + (120,))
    img.putpixel((34, 0), WHITE + (120,))
    return img


def disc(size, colour):
    img = big(size)
    ImageDraw.Draw(img).ellipse([SS, SS, img.width - 1 - SS, img.height - 1 - SS],
                                fill=colour)
    return img


def message_icon(kind):
    """40x40: error (red cross), information (blue i), warning (amber !)."""
    s = 40 * SS
    if kind == "warning":
        img = big((40, 40))
        draw = ImageDraw.Draw(img)
        draw.polygon([(s / 2, 3 * SS), (s - 2 * SS, s - 4 * SS), (2 * SS, s - 4 * SS)],
                     fill=(244, 168, 36, 255))
        draw.rounded_rectangle([s / 2 - 2 * SS, 14 * SS, s / 2 + 2 * SS, 26 * SS],
                               2 * SS, fill=WHITE)
        draw.ellipse([s / 2 - 2.2 * SS, 29 * SS, s / 2 + 2.2 * SS, 33.4 * SS],
                     fill=WHITE)
        return shrink(img)
    colour = (222, 64, 58, 255) if kind == "error" else (40, 132, 218, 255)
    img = disc((40, 40), colour)
    draw = ImageDraw.Draw(img)
    c = s / 2
    if kind == "error":
        r, wdt = 8 * SS, round(3.5 * SS)
        draw.line([(c - r, c - r), (c + r, c + r)], fill=WHITE, width=wdt)
        draw.line([(c - r, c + r), (c + r, c - r)], fill=WHITE, width=wdt)
    else:
        draw.ellipse([c - 2.4 * SS, 9 * SS, c + 2.4 * SS, 13.8 * SS], fill=WHITE)
        draw.rounded_rectangle([c - 2 * SS, 17 * SS, c + 2 * SS, 31 * SS], 2 * SS,
                               fill=WHITE)
    return shrink(img)


def check_picture():
    """52x52: a shield with a tick, for the check-system window."""
    img = big((52, 52))
    draw = ImageDraw.Draw(img)
    k = SS
    shield = [(26 * k, 3 * k), (46 * k, 10 * k), (44 * k, 30 * k),
              (26 * k, 49 * k), (8 * k, 30 * k), (6 * k, 10 * k)]
    draw.polygon(shield, fill=ACCENT + (255,))
    draw.polygon([(26 * k, 3 * k), (46 * k, 10 * k), (44 * k, 30 * k),
                  (26 * k, 49 * k)], fill=ACCENT_DARK + (255,))
    draw.line([(16 * k, 26 * k), (23 * k, 33 * k), (37 * k, 18 * k)],
              fill=WHITE, width=4 * k, joint="curve")
    return shrink(img)


SUCCESS = (40, 168, 96)
SUCCESS_DARK = (28, 136, 74)


def completed_picture():
    """460x140: the completed page's picture under its check boxes.

    A pale card with the success mark (a green disc with a white tick) at
    the left and the product's mark on a window that is ready, with soft
    dots around, at the right.
    """
    w, h = 460, 140
    img = big((w, h))
    draw = ImageDraw.Draw(img)
    k = SS
    draw.rounded_rectangle([0, 0, (w - 1) * k, (h - 1) * k], 14 * k,
                           fill=(240, 247, 253, 255), outline=(214, 230, 244, 255),
                           width=k)
    # Success mark: halo, disc, tick.
    cx, cy = 86, 70
    for r, colour in [(56, SUCCESS + (40,)), (46, SUCCESS + (255,))]:
        draw.ellipse([(cx - r) * k, (cy - r) * k, (cx + r) * k, (cy + r) * k], fill=colour)
    draw.ellipse([(cx - 46) * k, (cy - 46) * k, (cx + 46) * k, (cy + 46) * k],
                 outline=SUCCESS_DARK + (255,), width=2 * k)
    draw.line([((cx - 22) * k, (cy + 1) * k), ((cx - 6) * k, (cy + 17) * k),
               ((cx + 24) * k, (cy - 15) * k)], fill=WHITE + (255,), width=9 * k,
              joint="curve")
    # A ready window: title band, three lines of content, the mark.
    x0, y0, x1, y1 = 196, 26, 400, 116
    draw.rounded_rectangle([x0 * k, y0 * k, x1 * k, y1 * k], 8 * k,
                           fill=WHITE + (255,), outline=(196, 216, 234, 255), width=k)
    draw.rounded_rectangle([x0 * k, y0 * k, x1 * k, (y0 + 18) * k], 8 * k,
                           fill=BAND_BOTTOM + (255,))
    draw.rectangle([x0 * k, (y0 + 10) * k, x1 * k, (y0 + 18) * k], fill=BAND_BOTTOM + (255,))
    for i, length in enumerate([120, 96, 108]):
        y = y0 + 34 + i * 18
        draw.rounded_rectangle([(x0 + 70) * k, y * k, (x0 + 70 + length) * k, (y + 7) * k],
                               3 * k, fill=(214, 230, 244, 255))
    # Dots around, as a light celebration.
    for dx, dy, r, colour in [(424, 30, 6, ACCENT), (436, 96, 4, SUCCESS),
                              (172, 22, 4, (246, 178, 60)), (182, 118, 5, ACCENT),
                              (414, 124, 3, (246, 178, 60)), (160, 72, 3, SUCCESS)]:
        draw.ellipse([(dx - r) * k, (dy - r) * k, (dx + r) * k, (dy + r) * k],
                     fill=colour + (255,))
    img = shrink(img)
    img.alpha_composite(app_mark(48), (x0 + 12, y0 + 30))
    return img


def app_mark(size):
    """The product's mark: a rounded blue square with a white sail."""
    img = big((size, size))
    draw = ImageDraw.Draw(img)
    s = size * SS
    draw.rounded_rectangle([0, 0, s - 1, s - 1], round(s * 0.22),
                           fill=ACCENT + (255,))
    draw.polygon([(s * 0.30, s * 0.22), (s * 0.50, s * 0.78), (s * 0.70, s * 0.22),
                  (s * 0.58, s * 0.22), (s * 0.50, s * 0.50), (s * 0.42, s * 0.22)],
                 fill=WHITE)
    return shrink(img)


def slide(index, font_file):
    """538x298 slide of the progress page."""
    w, h = 538, 298
    themes = [
        ((228, 242, 253), (198, 226, 248), "OrvaneVela2013",
         "畅快沟通，一步到位", "全新界面，消息收发更快更清晰"),
        ((232, 247, 238), (202, 236, 214), "多端同步",
         "随时随地，消息不丢", "电脑与手机之间，聊天记录自动同步"),
    ]
    top, bottom, title, line1, line2 = themes[index % len(themes)]
    img = vertical_gradient((w, h), top, bottom)
    deco = big((w, h))
    draw = ImageDraw.Draw(deco)
    accent = ACCENT if index % 2 == 0 else (36, 156, 84)
    for cx, cy, r, a in [(430, 150, 110, 40), (500, 60, 60, 50), (360, 250, 40, 60)]:
        draw.ellipse([(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS],
                     fill=accent + (a,))
    # Two chat bubbles.
    draw.rounded_rectangle([360 * SS, 100 * SS, 480 * SS, 140 * SS], 14 * SS,
                           fill=WHITE + (255,))
    draw.rounded_rectangle([390 * SS, 152 * SS, 500 * SS, 192 * SS], 14 * SS,
                           fill=accent + (255,))
    for i in range(3):
        x = (392 + i * 22) * SS
        draw.ellipse([x, 114 * SS, x + 10 * SS, 124 * SS], fill=accent + (255,))
    img.alpha_composite(shrink(deco))
    draw = ImageDraw.Draw(img)
    title_font = ImageFont.truetype(font_file, 30)
    body_font = ImageFont.truetype(font_file, 17)
    draw.text((40, 82), title, font=title_font, fill=TEXT_DARK)
    draw.text((40, 132), line1, font=body_font, fill=accent)
    draw.text((40, 162), line2, font=body_font, fill=TEXT_SOFT)
    return img


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    font_file = (sys.argv[2] if len(sys.argv) == 3 else
                 "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc")
    os.makedirs(out, exist_ok=True)

    blue_text = (20, 96, 168)
    images = {
        102: agreement_banner(),
        105: progress_background(),
        152: separator(),
        153: marker(WHITE + (255,)),
        155: caption_button((39, 20), None, "x", WHITE + (255,)),
        156: caption_button((39, 20), (232, 72, 64, 255), "x", WHITE + (255,)),
        157: caption_button((39, 20), (192, 48, 44, 255), "x", WHITE + (255,)),
        175: caption_button((39, 20), None, "x", (150, 190, 226, 255)),
        158: caption_button((28, 20), None, "-", WHITE + (255,)),
        160: caption_button((28, 20), (255, 255, 255, 56), "-", WHITE + (255,)),
        161: caption_button((28, 20), (0, 0, 0, 48), "-", WHITE + (255,)),
        165: progress_fill(),
        168: push_button((250, 252, 255), (222, 236, 250), ACCENT, (190, 220, 246)),
        176: push_button((252, 253, 254), (232, 238, 244), (166, 186, 206)),
        177: push_button((240, 248, 255), (210, 232, 252), (96, 160, 220)),
        178: push_button((196, 222, 246), (218, 234, 250), ACCENT_DARK),
        179: push_button((240, 242, 244), (240, 242, 244), (204, 210, 216)),
        184: frame_background(),
        185: marker(blue_text + (255,)),
        200: wizard_background(),
        601: underline(),
        2023: check_picture(),
        2040: completed_picture(),
        2025: message_icon("error"),
        2026: message_icon("information"),
        2027: message_icon("warning"),
        501: slide(0, font_file),
        502: slide(1, font_file),
    }
    for image_id, img in images.items():
        img.save(os.path.join(out, "%d.png" % image_id), optimize=True)
    app_mark(48).save(os.path.join(out, "setup.ico"),
                      sizes=[(16, 16), (32, 32), (48, 48)])


if __name__ == "__main__":
    main()
