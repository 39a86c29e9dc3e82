#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Draws Lorvane's own icons (the application icon and the six toolbar icons) into
src/app/icons/ as PNG files, the application icon at the hicolor theme's usual sizes into
packaging/icons/, and the Windows dialog's pictures as icon files (.ico) into src/win32/icons/ for
its resource script. Run once by hand after changing a picture; the files are committed.
Standard library only: each icon is a list of filled shapes, sampled 4 x 4 times per pixel."""
import math
import os
import struct
import zlib

SUBSAMPLES = 4


def rect(x0, y0, x1, y1, radius=0.0):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def arc(cx, cy, inner, outer, start_deg, end_deg):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if not (inner <= d <= outer):
            return False
        angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
        return start_deg <= angle <= end_deg
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def line(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2
    return inside


def render(size, shapes, scale):
    """shapes: (inside, (r, g, b)) in painting order, in a 32 x 32 design grid scaled to size."""
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(SUBSAMPLES):
                for sx in range(SUBSAMPLES):
                    x = (px + (sx + 0.5) / SUBSAMPLES) / scale
                    y = (py + (sy + 0.5) / SUBSAMPLES) / scale
                    colour = None
                    for inside, fill in shapes:
                        if inside(x, y):
                            colour = fill
                    if colour:
                        r, g, b, a = r + colour[0], g + colour[1], b + colour[2], a + 1
            n = SUBSAMPLES * SUBSAMPLES
            if a:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\0" + row for row in rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def write_ico(path, images):
    """images: (size, rows) pairs. Each image is a 32-bit BGRA bitmap, bottom row first, with its
    AND mask (1 where the pixel is fully transparent), as Windows' icon resources hold them."""
    header = struct.pack("<HHH", 0, 1, len(images))
    entries = b""
    bodies = b""
    offset = 6 + 16 * len(images)
    for size, rows in images:
        pixels = b""
        mask = b""
        mask_stride = (size + 31) // 32 * 4
        for row in reversed(rows):
            for x in range(size):
                r, g, b, a = row[4 * x:4 * x + 4]
                pixels += bytes((b, g, r, a))
            bits = bytearray(mask_stride)
            for x in range(size):
                if row[4 * x + 3] == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(pixels) + len(mask),
                           0, 0, 0, 0)
        body = info + pixels + mask
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
        bodies += body
    with open(path, "wb") as out:
        out.write(header + entries + bodies)


GREEN = (46, 150, 82)
BLUE = (37, 99, 190)
LIGHT_BLUE = (120, 175, 235)
YELLOW = (236, 185, 60)
DARK_YELLOW = (200, 145, 35)
SLATE = (55, 65, 80)
SILVER = (190, 196, 204)
WHITE = (255, 255, 255)
TEAL = (30, 150, 160)

REFRESH = [
    (arc(16, 16, 8, 12.5, 40, 320), GREEN),
    (polygon([(22.5, 3.5), (29.5, 12), (19, 14)]), GREEN),
]

LOAD = [
    (rect(2, 8, 14, 13, 1.5), DARK_YELLOW),
    (rect(2, 11, 30, 28, 2), YELLOW),
    (line(16, 25, 16, 12, 4), BLUE),
    (polygon([(9, 14), (16, 5), (23, 14)]), BLUE),
]

SAVE = [
    (rect(3, 3, 29, 29, 3), BLUE),
    (rect(8, 3, 24, 13, 1), WHITE),
    (rect(19, 5, 22, 11), BLUE),
    (rect(7, 18, 25, 29, 1), LIGHT_BLUE),
    (rect(10, 21, 22, 22.5), WHITE),
    (rect(10, 24.5, 22, 26), WHITE),
]

DEVICES = [
    (rect(2, 4, 30, 23, 2), SLATE),
    (rect(4.5, 6.5, 27.5, 20.5), LIGHT_BLUE),
    (rect(13, 23, 19, 27), SLATE),
    (rect(8, 27, 24, 29.5, 1), SLATE),
    (line(9, 10, 9, 17, 1.5), WHITE),
    (line(9, 10.5, 14, 10.5, 1.5), WHITE),
    (line(9, 16.5, 14, 16.5, 1.5), WHITE),
    (rect(14, 9, 23, 12, 0.8), BLUE),
    (rect(14, 15, 23, 18, 0.8), BLUE),
]

ABOUT = [
    (circle(16, 16, 14), BLUE),
    (circle(16, 9, 2.4), WHITE),
    (rect(13.5, 13, 18.5, 25, 1), WHITE),
]

# A chip on a conveyor belt, passed: the production station.
PRODUCTION = [
    (rect(2, 22, 30, 29, 3.5), SLATE),
    (circle(6, 25.5, 2), SILVER),
    (circle(16, 25.5, 2), SILVER),
    (circle(26, 25.5, 2), SILVER),
]
for i in range(3):
    at = 5.5 + i * 4
    PRODUCTION += [(rect(at, 9, at + 1.6, 21), SILVER)]
PRODUCTION += [
    (rect(4, 11, 19, 20, 1.5), TEAL),
    (circle(23, 9, 7.5), GREEN),
    (line(19.5, 9, 22, 11.8, 2), WHITE),
    (line(22, 11.8, 26.8, 6, 2), WHITE),
]

# A chip with pins on four sides carrying a USB trident.
APPLICATION = [(rect(6, 6, 26, 26, 2.5), SLATE)]
for i in range(4):
    at = 9.5 + i * 4
    APPLICATION += [
        (rect(at, 2, at + 1.8, 6), SILVER),
        (rect(at, 26, at + 1.8, 30), SILVER),
        (rect(2, at, 6, at + 1.8), SILVER),
        (rect(26, at, 30, at + 1.8), SILVER),
    ]
APPLICATION += [
    (rect(9, 9, 23, 23, 1.5), TEAL),
    (line(16, 20, 16, 12, 1.6), WHITE),
    (polygon([(13.5, 13), (16, 10), (18.5, 13)]), WHITE),
    (line(16, 17.5, 12.5, 15, 1.4), WHITE),
    (line(16, 16, 19.5, 14, 1.4), WHITE),
    (circle(12.5, 14.5, 1.3), WHITE),
    (rect(18.6, 12.6, 20.6, 14.6), WHITE),
    (circle(16, 20.5, 1.6), WHITE),
]

ICONS = {
    "refresh.png": (REFRESH, 32),
    "load.png": (LOAD, 32),
    "save.png": (SAVE, 32),
    "devices.png": (DEVICES, 32),
    "about.png": (ABOUT, 32),
    "production.png": (PRODUCTION, 32),
    "lorvane.png": (APPLICATION, 64),
}

# The sizes at which desktops look for an application icon in the hicolor theme.
HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The Windows icon files: the toolbar's at 32 x 32, the application's at the sizes of the title
# bar, the taskbar and the About dialog.
WINDOWS_ICONS = {
    "refresh.ico": (REFRESH, (32,)),
    "load.ico": (LOAD, (32,)),
    "save.ico": (SAVE, (32,)),
    "devices.ico": (DEVICES, (32,)),
    "about.ico": (ABOUT, (32,)),
    "production.ico": (PRODUCTION, (32,)),
    "lorvane.ico": (APPLICATION, (16, 32, 48)),
}

if __name__ == "__main__":
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    folder = os.path.join(root, "src", "app", "icons")
    for name, (shapes, size) in ICONS.items():
        write_png(os.path.join(folder, name), size, render(size, shapes, size / 32))
    for size in HICOLOR_SIZES:
        apps = os.path.join(root, "packaging", "icons", f"{size}x{size}", "apps")
        os.makedirs(apps, exist_ok=True)
        write_png(os.path.join(apps, "lorvane.png"), size, render(size, APPLICATION, size / 32))
    windows = os.path.join(root, "src", "win32", "icons")
    os.makedirs(windows, exist_ok=True)
    for name, (shapes, sizes) in WINDOWS_ICONS.items():
        images = [(size, render(size, shapes, size / 32)) for size in sizes]
        write_ico(os.path.join(windows, name), images)
