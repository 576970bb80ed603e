#!/usr/bin/env python3
"""Draws Quillon's toolbar and tweet-view images and its application icon (standard library only).

Run from anywhere: writes the seventeen images beside this script, and the application icon
into the hicolor theme under desktop/icons/ at the usual sizes, as PNG files and as one SVG
file. Each image is a list of shapes painted in order; every pixel is sampled 4x4 times, so
edges are smooth.
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = 4
APP_ID = "org.quillon.Quillon"
APP_ICON_SIZES = (16, 32, 48, 64, 128, 256)
APP_ICON_THEME = os.path.join(HERE, os.pardir, "desktop", "icons", "hicolor")

BLUE = (33, 102, 172)
GREEN = (35, 139, 69)
RED = (200, 40, 40)
ORANGE = (230, 120, 20)
GREY = (70, 70, 80)
TEAL = (20, 130, 150)
WHITE = (255, 255, 255)


# Shapes: functions of a point (x, y) in the unit square, true inside.
def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width, start=0.0, end=360.0):
    """A ring of `width` around radius r; angles in degrees, clockwise from 3 o'clock."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        return start <= a <= end if start <= end else (a >= start or a <= end)
    return inside


def segment(x1, y1, x2, y2, width):
    def inside(x, y):
        dx, dy = x2 - x1, y2 - y1
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - x1 - t * dx, y - y1 - t * dy) <= width / 2
    return inside


def polygon(*points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def rect(x1, y1, x2, y2):
    return lambda x, y: x1 <= x <= x2 and y1 <= y <= y2


def person(cx, cy, scale, colour):
    """Head and shoulders centred on (cx, cy)."""
    return [
        (circle(cx, cy - 0.17 * scale, 0.14 * scale), colour),
        (lambda x, y: y >= cy + 0.05 * scale and y <= cy + 0.33 * scale
         and (x - cx) ** 2 / (0.27 * scale) ** 2 + (y - cy - 0.33 * scale) ** 2
         / (0.28 * scale) ** 2 <= 1, colour),
    ]


def render(shapes, size):
    rows = []
    for py in range(size):
        row = bytearray([0])  # filter type of the row
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    colour = None
                    for inside, fill in shapes:
                        if inside(x, y):
                            colour = fill
                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1
            n = SAMPLES * SAMPLES
            if a:
                row += bytes([round(r / a), round(g / a), round(b / a), round(255 * a / n)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, rows, size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    data = zlib.compress(b"".join(rows), 9)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data)
                  + chunk(b"IEND", b""))


def heart(cx, cy, size):
    """A heart centred on (cx, cy), `size` wide."""
    def inside(x, y):
        u = (x - cx) / (size / 2.3)
        v = (cy - y) / (size / 2.3) + 0.25
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return inside


def outline(outer, inner):
    return lambda x, y: outer(x, y) and not inner(x, y)


RETWEET_ARROWS = [
    (segment(0.22, 0.3, 0.72, 0.3, 0.12), GREEN),
    (segment(0.72, 0.3, 0.72, 0.55, 0.12), GREEN),
    (polygon((0.54, 0.52), (0.9, 0.52), (0.72, 0.78)), GREEN),
    (segment(0.78, 0.72, 0.28, 0.72, 0.12), GREEN),
    (segment(0.28, 0.72, 0.28, 0.47, 0.12), GREEN),
    (polygon((0.1, 0.5), (0.46, 0.5), (0.28, 0.24)), GREEN),
]


def arrow(direction, colour):
    """A thick arrow pointing left (-1) or right (1)."""
    s = direction
    tip = 0.5 + 0.38 * s
    base = 0.5 + 0.02 * s
    return [
        (rect(min(0.5 - 0.34 * s, base), 0.41, max(0.5 - 0.34 * s, base), 0.59), colour),
        (polygon((tip, 0.5), (base - 0.06 * s, 0.16), (base - 0.06 * s, 0.84)), colour),
    ]


def magnifier(cx, cy, r, colour):
    return [
        (ring(cx, cy, r, 0.11), colour),
        (segment(cx + r * 0.75, cy + r * 0.75, cx + r * 1.75, cy + r * 1.75, 0.14), colour),
    ]


IMAGES = {
    # The toolbar.
    "Previous.png": (32, arrow(-1, BLUE)),
    "Next.png": (32, arrow(1, BLUE)),
    "Home.png": (32, [
        (polygon((0.5, 0.1), (0.93, 0.5), (0.07, 0.5)), RED),
        (rect(0.18, 0.46, 0.82, 0.9), ORANGE),
        (rect(0.42, 0.6, 0.58, 0.9), GREY),
        (rect(0.68, 0.14, 0.78, 0.36), RED),
    ]),
    "Reload.png": (32, [
        (ring(0.5, 0.52, 0.3, 0.12, 40, 330), GREEN),
        (polygon((0.72, 0.08), (0.9, 0.36), (0.58, 0.38)), GREEN),
    ]),
    "Send.png": (32, [
        (polygon((0.06, 0.46), (0.94, 0.1), (0.62, 0.92), (0.46, 0.6)), BLUE),
        (polygon((0.46, 0.6), (0.94, 0.1), (0.4, 0.86)), (20, 70, 130)),
    ]),
    "Mentions.png": (32, [
        (ring(0.5, 0.5, 0.36, 0.1, 60, 350), ORANGE),
        (ring(0.5, 0.5, 0.14, 0.1), ORANGE),
        (segment(0.64, 0.36, 0.64, 0.6, 0.1), ORANGE),
        (ring(0.75, 0.6, 0.11, 0.1, 0, 140), ORANGE),
    ]),
    "Search.png": (32, magnifier(0.42, 0.42, 0.26, TEAL)),
    "SearchUser.png": (32, magnifier(0.42, 0.42, 0.26, TEAL) + person(0.42, 0.44, 0.62, BLUE)),
    # The buttons of a tweet view.
    "retweet.png": (24, RETWEET_ARROWS),
    # The account's own retweet, struck through: pressing takes it back.
    "UndoRetweet.png": (24, RETWEET_ARROWS + [
        (segment(0.14, 0.86, 0.86, 0.14, 0.13), RED),
    ]),
    "Reply.png": (24, [
        (polygon((0.08, 0.42), (0.4, 0.14), (0.4, 0.7)), BLUE),
        (ring(0.42, 0.78, 0.36, 0.13, 270, 360), BLUE),
        (rect(0.38, 0.36, 0.44, 0.48), BLUE),
    ]),
    # Not liked yet: an outline; liked: filled.
    "Like.png": (24, [(outline(heart(0.5, 0.5, 0.84), heart(0.5, 0.52, 0.56)), RED)]),
    "Liked.png": (24, [(heart(0.5, 0.5, 0.84), RED)]),
    "Delete.png": (24, [
        (rect(0.2, 0.2, 0.8, 0.28), GREY),
        (rect(0.4, 0.1, 0.6, 0.2), GREY),
        (polygon((0.26, 0.32), (0.74, 0.32), (0.68, 0.92), (0.32, 0.92)), GREY),
        (rect(0.39, 0.4, 0.44, 0.84), WHITE),
        (rect(0.56, 0.4, 0.61, 0.84), WHITE),
    ]),
    "AddUser.png": (24, person(0.38, 0.5, 1.2, BLUE) + [
        (rect(0.66, 0.2, 0.78, 0.56), GREEN),
        (rect(0.54, 0.32, 0.9, 0.44), GREEN),
    ]),
    "RemoveUser.png": (24, person(0.38, 0.5, 1.2, BLUE) + [
        (rect(0.54, 0.32, 0.9, 0.44), RED),
    ]),
    "InfoUser.png": (24, [
        (circle(0.5, 0.5, 0.44), BLUE),
        (circle(0.5, 0.27, 0.08), WHITE),
        (rect(0.43, 0.42, 0.57, 0.78), WHITE),
    ]),
}


# The application icon: a white quill on a blue disc. Its shapes are kept as plain data, so
# that the same drawing gives the pixels of every size and the scalable SVG.
def along_quill(t, s):
    """The point at t along the quill's shaft (0 nib, 1 tip) and s across it."""
    ax, ay, bx, by = 0.25, 0.79, 0.79, 0.2
    length = math.hypot(bx - ax, by - ay)
    ux, uy = (bx - ax) / length, (by - ay) / length
    return (round(ax + t * (bx - ax) - s * uy, 4), round(ay + t * (by - ay) + s * ux, 4))


def quill_vane():
    """The feather's outline: wide in the middle, narrow at both ends, fuller on one side."""
    steps = [0.18 + 0.82 * i / 14 for i in range(15)]

    def width(t):
        return max(0.0, math.sin(math.pi * (t - 0.18) / 0.82)) ** 0.7

    left = [along_quill(t, 0.16 * width(t)) for t in steps]
    right = [along_quill(t, -0.1 * width(t)) for t in reversed(steps)]
    return left + right


APP_ICON = [
    ("circle", (0.5, 0.5, 0.47), BLUE),
    ("polygon", quill_vane(), WHITE),
    # Two notches in the vane, as a feather has.
    ("polygon", [along_quill(0.5, 0.2), along_quill(0.56, 0.05), along_quill(0.6, 0.2)], BLUE),
    ("polygon", [along_quill(0.7, -0.15), along_quill(0.74, -0.03), along_quill(0.8, -0.15)],
     BLUE),
    ("segment", along_quill(0.1, 0) + along_quill(0.93, 0) + (0.025,), (20, 70, 130)),
    ("polygon", [along_quill(0.12, 0.035), along_quill(-0.06, 0), along_quill(0.12, -0.035)],
     GREY),
]

SHAPE_MAKERS = {
    "circle": lambda data: circle(*data),
    "polygon": lambda data: polygon(*data),
    "segment": lambda data: segment(*data),
}


def hex_colour(colour):
    return "#%02x%02x%02x" % colour


def svg_element(kind, data, colour, scale):
    fill = hex_colour(colour)
    if kind == "circle":
        cx, cy, r = (round(v * scale, 2) for v in data)
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>'
    if kind == "polygon":
        points = " ".join(f"{round(x * scale, 2)},{round(y * scale, 2)}" for x, y in data)
        return f'<polygon points="{points}" fill="{fill}"/>'
    x1, y1, x2, y2, width = (round(v * scale, 2) for v in data)
    return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{fill}" '
            f'stroke-width="{width}" stroke-linecap="round"/>')


def write_svg(path, shapes, size):
    elements = "\n  ".join(svg_element(kind, data, colour, size) for kind, data, colour in shapes)
    with open(path, "w") as out:
        out.write(f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
                  f'viewBox="0 0 {size} {size}">\n  {elements}\n</svg>\n')


def write_app_icon():
    shapes = [(SHAPE_MAKERS[kind](data), colour) for kind, data, colour in APP_ICON]
    for size in APP_ICON_SIZES:
        folder = os.path.join(APP_ICON_THEME, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, APP_ID + ".png"), render(shapes, size), size)
    folder = os.path.join(APP_ICON_THEME, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    write_svg(os.path.join(folder, APP_ID + ".svg"), APP_ICON, 256)


def main():
    for name, (size, shapes) in IMAGES.items():
        write_png(os.path.join(HERE, name), render(shapes, size), size)
    write_app_icon()


if __name__ == "__main__":
    main()
