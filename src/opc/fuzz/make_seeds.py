#!/usr/bin/env python3
"""Writes the seed archives of the zip_read fuzz target into corpus/zip_read/.

Small archives in the shapes the reader must handle: stored and deflated
entries, directories, a data descriptor, ZIP64 records, a comment, and a few
damaged ones."""
import io
import zipfile
from pathlib import Path

OUT = Path(__file__).resolve().parent / "corpus" / "zip_read"


def archive(entries, *, comment=b"", force_zip64=False, method=zipfile.ZIP_DEFLATED):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression=method) as z:
        z.comment = comment
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_STORED if name.endswith("/") else method
            with z.open(info, "w", force_zip64=force_zip64) as f:
                f.write(data)
    return buffer.getvalue()


class Unseekable(io.RawIOBase):
    """Forces zipfile to write data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def with_descriptors(entries):
    sink = Unseekable()
    with zipfile.ZipFile(sink, "w", compression=zipfile.ZIP_DEFLATED) as z:
        for name, data in entries:
            z.writestr(name, data)
    return bytes(sink.data)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    deck = [
        ("[Content_Types].xml", b'<?xml version="1.0"?><Types/>'),
        ("_rels/.rels", b"<Relationships/>"),
        ("ppt/", b""),
        ("ppt/presentation.xml", b"<p:presentation>" + b"<p:sldId/>" * 20 + b"</p:presentation>"),
        ("ppt/media/image1.bin", bytes(range(256))),
    ]
    seeds = {
        "deck_deflated.zip": archive(deck),
        "deck_stored.zip": archive(deck, method=zipfile.ZIP_STORED),
        "deck_zip64.zip": archive(deck[:2], force_zip64=True),
        "deck_descriptor.zip": with_descriptors(deck[:3]),
        "comment.zip": archive(deck[:1], comment=b"a comment"),
        "unsafe_names.zip": archive([("../x.xml", b"x"), ("a.xml", b"a"), ("./a.xml", b"b")]),
        "backslash.zip": archive([("ppt\\slides\\slide1.xml", b"<s/>"), ("ppt/slides/slide1.xml", b"<t/>")]),
        "empty.zip": archive([]),
    }
    damaged = bytearray(seeds["deck_deflated.zip"])
    damaged[60] ^= 0xFF
    seeds["damaged_data.zip"] = bytes(damaged)
    seeds["truncated.zip"] = seeds["deck_deflated.zip"][:-30]
    for name, data in seeds.items():
        (OUT / name).write_bytes(data)


if __name__ == "__main__":
    main()
