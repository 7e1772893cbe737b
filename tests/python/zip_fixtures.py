"""Small ZIP archives written by hand, so that entry names go out byte for byte
and headers may say what zipfile never writes (a flag, a method, a CRC)."""
import struct
import zipfile
import zlib
from typing import NamedTuple, Optional

UTF8_FLAG = 0x800
ENCRYPTED_FLAG = 0x1


class Entry(NamedTuple):
    name: bytes
    data: bytes
    flags: int = 0
    method: int = 8  # 0 stored, 8 deflated, anything else as given
    crc: Optional[int] = None  # None: the data's own


def entries_of(path_or_bytes):
    """The entries of an archive, names as stored (flagged UTF-8 if non-ASCII)."""
    import io
    source = io.BytesIO(path_or_bytes) if isinstance(path_or_bytes, bytes) else path_or_bytes
    with zipfile.ZipFile(source) as archive:
        out = []
        for info in archive.infolist():
            name = info.filename.encode()
            flags = UTF8_FLAG if any(b >= 0x80 for b in name) else 0
            out.append(Entry(name, archive.read(info), flags))
        return out


def build_zip(entries):
    out = bytearray()
    central = bytearray()
    for name, data, flags, method, crc in entries:
        stored = zlib.compress(data)[2:-4] if method == 8 else data
        crc = zlib.crc32(data) if crc is None else crc
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, method, 0, 0x21, crc,
                           len(stored), len(data), len(name), 0) + name + stored
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, flags, method, 0, 0x21,
                               crc, len(stored), len(data), len(name), 0, 0, 0, 0, 0,
                               offset) + name
    out += central + struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries),
                                 len(central), len(out), 0)
    return bytes(out)
