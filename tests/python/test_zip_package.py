"""Package assembly against Python's zipfile: unchanged parts are copied raw,
changed ones are written with fixed, clock-independent metadata."""
import io
import struct
import zipfile

import pytest

from conftest import corpus_decks, import_driver

drv = import_driver("_vmq_opc_driver")

FRESH_DATE = (1980, 1, 1, 0, 0, 0)
FRESH_ATTR = 0o100644 << 16


class Unseekable(io.RawIOBase):
    """Makes zipfile write data descriptors, as streaming writers do."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def make_source():
    """A deck-shaped archive with the storage variety real decks show."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        def add(name, data, method, date=(2021, 6, 15, 13, 37, 42), level=None, extra=b""):
            info = zipfile.ZipInfo(name, date_time=date)
            info.compress_type = method
            info.extra = extra
            z.writestr(info, data, compresslevel=level)

        add("[Content_Types].xml", b"<Types>" + b"<Default/>" * 40 + b"</Types>", zipfile.ZIP_DEFLATED, level=9)
        add("_rels/.rels", b"<Relationships/>", zipfile.ZIP_DEFLATED, level=1)
        add("ppt/presentation.xml", b"<p:presentation/>" * 100, zipfile.ZIP_DEFLATED)
        add("ppt/media/image1.png", bytes(range(256)) * 8, zipfile.ZIP_STORED)
        add("ppt/slides/slide1.xml", b"<p:sld>caf\xc3\xa9</p:sld>", zipfile.ZIP_DEFLATED,
            extra=struct.pack("<HH5s", 0x5455, 5, b"\x01\x00\x00\x00\x00"))
        add("docProps/app.xml", b"<Properties/>", zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def raw_entries(data):
    """(info, compressed bytes) of every entry, read through its local header."""
    out = []
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            header = data[info.header_offset:info.header_offset + 30]
            name_len, extra_len = struct.unpack("<HH", header[26:30])
            start = info.header_offset + 30 + name_len + extra_len
            out.append((info, data[start:start + info.compress_size]))
    return out


def assert_raw_copies(source, written, names):
    by_name = {info.filename: (info, raw) for info, raw in raw_entries(source)}
    entries = raw_entries(written)
    assert [info.filename for info, _ in entries] == names
    for info, raw in entries:
        src_info, src_raw = by_name[info.filename]
        assert info.compress_type == src_info.compress_type, info.filename
        assert info.CRC == src_info.CRC, info.filename
        assert info.compress_size == src_info.compress_size, info.filename
        assert info.file_size == src_info.file_size, info.filename
        assert info.date_time == src_info.date_time, info.filename
        assert raw == src_raw, info.filename


def test_unchanged_package_is_copied_raw():
    source = make_source()
    parts = drv.read_entries(source)
    written = drv.write_package(parts, source)
    assert_raw_copies(source, written, [name for name, _ in parts])
    with zipfile.ZipFile(io.BytesIO(written)) as z:
        assert z.testzip() is None
        assert [(i.filename, z.read(i)) for i in z.infolist()] == parts


def test_reordered_and_dropped_parts_follow_the_list():
    source = make_source()
    parts = drv.read_entries(source)
    chosen = [parts[3], parts[0], parts[2]]
    written = drv.write_package(chosen, source)
    assert_raw_copies(source, written, [name for name, _ in chosen])


def test_descriptor_entries_are_copied_raw():
    sink = Unseekable()
    with zipfile.ZipFile(sink, "w", compression=zipfile.ZIP_DEFLATED) as z:
        z.writestr("a.xml", b"<a>" * 500)
        z.writestr("b.xml", b"<b/>")
    source = bytes(sink.data)
    with zipfile.ZipFile(io.BytesIO(source)) as z:
        assert all(i.flag_bits & 0x08 for i in z.infolist())
    parts = drv.read_entries(source)
    written = drv.write_package(parts, source)
    assert_raw_copies(source, written, ["a.xml", "b.xml"])
    with zipfile.ZipFile(io.BytesIO(written)) as z:
        assert z.testzip() is None


def test_changed_parts_get_fresh_fixed_metadata():
    source = make_source()
    parts = drv.read_entries(source)
    changed = {"ppt/presentation.xml", "ppt/media/image1.png"}
    parts = [(name, data[:-1] + b"!" if name in changed else data) for name, data in parts]
    parts.append(("ppt/m\u00e9dia/new.xml", b"<new/>"))
    written = drv.write_package(parts, source)
    with zipfile.ZipFile(io.BytesIO(written)) as z:
        assert z.testzip() is None
        infos = {i.filename: i for i in z.infolist()}
        for name in changed | {"ppt/m\u00e9dia/new.xml"}:
            info = infos[name]
            assert info.compress_type == zipfile.ZIP_DEFLATED
            assert info.date_time == FRESH_DATE
            assert info.external_attr == FRESH_ATTR
            assert info.extra == b""
            assert info.comment == b""
            assert info.flag_bits & 0x800 == (0x800 if not name.isascii() else 0)
        assert z.comment == b""
        assert [(i.filename, z.read(i)) for i in z.infolist()] == parts
    unchanged = [name for name, _ in parts if name not in changed and name.isascii()]
    by_name = {i.filename: r for i, r in raw_entries(written)}
    src_raw = {i.filename: r for i, r in raw_entries(source)}
    for name in unchanged:
        assert by_name[name] == src_raw[name]


def test_plain_writer_matches_deflate_level_6():
    import zlib
    parts = [("a.xml", b"<a>" + b"text " * 1000 + b"</a>"), ("empty", b"")]
    written = drv.write_package_plain(parts)
    for (info, raw), (_, data) in zip(raw_entries(written), parts):
        compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
        assert raw == compressor.compress(data) + compressor.flush()
        assert info.date_time == FRESH_DATE


def test_zip64_records_both_ways():
    parts = [("[Content_Types].xml", b"<Types/>"), ("ppt/a.xml", b"a" * 10000)]
    ours = drv.write_zip64(parts)
    with zipfile.ZipFile(io.BytesIO(ours)) as z:
        assert z.testzip() is None
        assert [(i.filename, z.read(i)) for i in z.infolist()] == parts
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", compression=zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            with z.open(name, "w", force_zip64=True) as f:
                f.write(data)
    assert drv.read_entries(buffer.getvalue()) == parts


@pytest.mark.parametrize("names, message", [
    (["a.xml", "./a.xml"], "duplicate normalized zip entry path: ./a.xml"),
    (["/abs.xml"], "unsafe zip entry path: /abs.xml"),
    (["ppt/../x.xml"], "unsafe zip entry path: ppt/../x.xml"),
])
def test_checks_apply_on_both_sides(names, message):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        for name in names:
            z.writestr(zipfile.ZipInfo(name), b"x")
    with pytest.raises(ValueError, match=f"^PPTX container error: {message}$".replace(".", r"\.")):
        drv.read_entries(buffer.getvalue())
    with pytest.raises(ValueError, match=f"^{message}$".replace(".", r"\.")):
        drv.write_package([(name, b"x") for name in names], b"")


def test_not_a_zip():
    with pytest.raises(ValueError, match="^PPTX container error: bad zip: "):
        drv.read_entries(b"plain text")


def test_corpus_decks_repackage_raw(corpus_dir):
    decks = corpus_decks()
    for path in decks:
        source = path.read_bytes()
        parts = drv.read_entries(source)
        with zipfile.ZipFile(io.BytesIO(source)) as z:
            expected = [(i.filename, z.read(i)) for i in z.infolist() if not i.is_dir()]
        assert parts == expected, path.name
        written = drv.write_package(parts, source)
        assert_raw_copies(source, written, [name for name, _ in parts])
