"""Small PNG pictures made on demand: every picture key gives its own colours and pattern."""

import functools
import hashlib
import struct
import zlib


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


@functools.lru_cache(maxsize=256)
def png(key, width, height):
    """An RGB checkerboard whose colours and square size follow from the key."""
    digest = hashlib.sha256(key.encode('utf-8')).digest()
    first = bytes(digest[0:3])
    second = bytes(255 - b for b in digest[3:6])
    square = 3 + digest[6] % 10
    rows = []
    for parity in (0, 1):
        row = bytearray(b'\x00')  # filter type "none"
        for x in range(width):
            row += first if ((x // square) + parity) % 2 == 0 else second
        rows.append(bytes(row))
    raw = b''.join(rows[(y // square) % 2] for y in range(height))
    header = struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', header) +
            _chunk(b'IDAT', zlib.compress(raw, 6)) + _chunk(b'IEND', b''))
