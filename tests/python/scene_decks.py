"""Small decks for the scene tests, written with zipfile: one master, one
layout, one theme and the slides given, each part only as large as the
case needs. Shape trees, backgrounds and extra parts are passed as XML
snippets; everything else is filled in."""
import io
import subprocess
import zipfile
from pathlib import Path

NS = (
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
    'xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"'
)
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
RELS_NS = "http://schemas.openxmlformats.org/package/2006/relationships"

COLORS = (
    '<a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>'
    '<a:dk2><a:srgbClr val="44546A"/></a:dk2><a:lt2><a:srgbClr val="E7E6E6"/></a:lt2>'
    '<a:accent1><a:srgbClr val="4472C4"/></a:accent1><a:accent2><a:srgbClr val="ED7D31"/></a:accent2>'
    '<a:accent3><a:srgbClr val="A5A5A5"/></a:accent3><a:accent4><a:srgbClr val="FFC000"/></a:accent4>'
    '<a:accent5><a:srgbClr val="5B9BD5"/></a:accent5><a:accent6><a:srgbClr val="70AD47"/></a:accent6>'
    '<a:hlink><a:srgbClr val="0563C1"/></a:hlink><a:folHlink><a:srgbClr val="954F72"/></a:folHlink>'
)
SOLID_PH = '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>'
DEFAULT_BG_FILLS = SOLID_PH * 3
LINE_STYLES = (
    '<a:ln w="6350"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    '<a:ln w="12700"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
    '<a:ln w="19050"><a:solidFill><a:schemeClr val="phClr"/></a:solidFill></a:ln>'
)
CLR_MAP = ('<p:clrMap bg1="lt1" tx1="dk1" bg2="lt2" tx2="dk2" accent1="accent1" accent2="accent2" '
           'accent3="accent3" accent4="accent4" accent5="accent5" accent6="accent6" hlink="hlink" '
           'folHlink="folHlink"/>')


def sp(shape_id, name, x=0, y=0, cx=914400, cy=914400, geometry="rect", sppr="", extra="", nvpr="",
       rot=None, flip="", style="", txbody=""):
    """One shape element; `sppr` is put after the geometry inside spPr."""
    rot_attr = f' rot="{rot}"' if rot is not None else ""
    geom = f'<a:prstGeom prst="{geometry}"><a:avLst/></a:prstGeom>' if geometry else ""
    return (f'<p:sp><p:nvSpPr><p:cNvPr id="{shape_id}" name="{name}"/><p:cNvSpPr/><p:nvPr>{nvpr}</p:nvPr></p:nvSpPr>'
            f'<p:spPr><a:xfrm{rot_attr}{flip}><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
            f'{geom}{sppr}</p:spPr>{style}{txbody}{extra}</p:sp>')


def group(shape_id, name, members, x=0, y=0, cx=914400, cy=914400, ch=None, rot=None, flip=""):
    """A group; `ch` is (chOffX, chOffY, chExtX, chExtY), the group's own box when None."""
    chx, chy, chcx, chcy = ch if ch is not None else (x, y, cx, cy)
    rot_attr = f' rot="{rot}"' if rot is not None else ""
    return (f'<p:grpSp><p:nvGrpSpPr><p:cNvPr id="{shape_id}" name="{name}"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
            f'<p:grpSpPr><a:xfrm{rot_attr}{flip}><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/>'
            f'<a:chOff x="{chx}" y="{chy}"/><a:chExt cx="{chcx}" cy="{chcy}"/></a:xfrm></p:grpSpPr>'
            f'{"".join(members)}</p:grpSp>')


def pic(shape_id, name, rid, x=0, y=0, cx=914400, cy=914400, blip_extra="", src_rect="", geometry="rect",
        sppr=""):
    return (f'<p:pic><p:nvPicPr><p:cNvPr id="{shape_id}" name="{name}"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr>'
            f'<p:blipFill><a:blip r:embed="{rid}">{blip_extra}</a:blip>{src_rect}<a:stretch><a:fillRect/></a:stretch>'
            f'</p:blipFill><p:spPr><a:xfrm><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm>'
            f'<a:prstGeom prst="{geometry}"><a:avLst/></a:prstGeom>{sppr}</p:spPr></p:pic>')


def frame(shape_id, name, graphic_uri, graphic_data, x=0, y=0, cx=3657600, cy=914400):
    return (f'<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id="{shape_id}" name="{name}"/><p:cNvGraphicFramePr/>'
            f'<p:nvPr/></p:nvGraphicFramePr><p:xfrm><a:off x="{x}" y="{y}"/><a:ext cx="{cx}" cy="{cy}"/></p:xfrm>'
            f'<a:graphic><a:graphicData uri="{graphic_uri}">{graphic_data}</a:graphicData></a:graphic>'
            f'</p:graphicFrame>')


TABLE_URI = "http://schemas.openxmlformats.org/drawingml/2006/table"
CHART_URI = "http://schemas.openxmlformats.org/drawingml/2006/chart"
DIAGRAM_URI = "http://schemas.openxmlformats.org/drawingml/2006/diagram"


def table(grid, rows, props=""):
    """`grid` column widths in EMU; `rows` a list of (height, [cell xml]) pairs."""
    cols = "".join(f'<a:gridCol w="{w}"/>' for w in grid)
    body = "".join(f'<a:tr h="{h}">{"".join(cells)}</a:tr>' for h, cells in rows)
    return f'<a:tbl><a:tblPr{props}/><a:tblGrid>{cols}</a:tblGrid>{body}</a:tbl>'


def cell(text="", tcpr="", attrs="", body_pr="<a:bodyPr/>"):
    runs = f'<a:r><a:t>{text}</a:t></a:r>' if text else ""
    return f'<a:tc{attrs}><a:txBody>{body_pr}<a:p>{runs}</a:p></a:txBody><a:tcPr>{tcpr}</a:tcPr></a:tc>'


def rels(entries):
    body = "".join(f'<Relationship Id="{rid}" Type="{REL}/{kind}" Target="{target}"/>' for rid, kind, target in entries)
    return f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{RELS_NS}">{body}</Relationships>'


def cbg(inner):
    return f"<p:bg>{inner}</p:bg>" if inner else ""


def sptree(shapes):
    return ('<p:spTree><p:nvGrpSpPr><p:cNvPr id="1" name=""/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>'
            f'<p:grpSpPr/>{shapes}</p:spTree>')


def build_deck(slides, *, size=(12192000, 6858000), master_shapes="", layout_shapes="", master_bg="",
               layout_bg="", layout_attrs="", bg_fills=DEFAULT_BG_FILLS, theme_rels=(), media=None,
               extra_parts=None, first_slide_num=None):
    """`slides`: list of dicts with `shapes`, optional `bg`, `attrs` (on p:sld) and `rels` (extra
    (id, type, target) triples, targets relative to ppt/slides/). `media`: name -> bytes under
    ppt/media/. `extra_parts`: path -> (content type, bytes)."""
    media = media or {}
    extra_parts = extra_parts or {}
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        overrides = [
            ("/ppt/presentation.xml", "application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml"),
            ("/ppt/slideMasters/slideMaster1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml"),
            ("/ppt/slideLayouts/slideLayout1.xml", "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml"),
            ("/ppt/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml"),
        ]
        for i in range(len(slides)):
            overrides.append((f"/ppt/slides/slide{i + 1}.xml", "application/vnd.openxmlformats-officedocument.presentationml.slide+xml"))
        for path, (content_type, _) in extra_parts.items():
            overrides.append(("/" + path, content_type))
        types = "".join(f'<Override PartName="{p}" ContentType="{t}"/>' for p, t in overrides)
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Default Extension="png" ContentType="image/png"/><Default Extension="jpeg" ContentType="image/jpeg"/>'
                   f'{types}</Types>')
        z.writestr("_rels/.rels", rels([("rId1", "officeDocument", "ppt/presentation.xml")]))
        slide_ids = "".join(f'<p:sldId id="{256 + i}" r:id="rId{10 + i}"/>' for i in range(len(slides)))
        first = f' firstSlideNum="{first_slide_num}"' if first_slide_num is not None else ""
        z.writestr("ppt/presentation.xml",
                   f'<?xml version="1.0" encoding="UTF-8"?><p:presentation {NS}{first}>'
                   '<p:sldMasterIdLst><p:sldMasterId id="2147483648" r:id="rId1"/></p:sldMasterIdLst>'
                   f'<p:sldIdLst>{slide_ids}</p:sldIdLst><p:sldSz cx="{size[0]}" cy="{size[1]}"/>'
                   '<p:notesSz cx="6858000" cy="9144000"/></p:presentation>')
        z.writestr("ppt/_rels/presentation.xml.rels",
                   rels([("rId1", "slideMaster", "slideMasters/slideMaster1.xml"), ("rId2", "theme", "theme/theme1.xml")]
                        + [(f"rId{10 + i}", "slide", f"slides/slide{i + 1}.xml") for i in range(len(slides))]))
        z.writestr("ppt/slideMasters/slideMaster1.xml",
                   f'<?xml version="1.0" encoding="UTF-8"?><p:sldMaster {NS}><p:cSld>{cbg(master_bg)}'
                   f'{sptree(master_shapes)}</p:cSld>{CLR_MAP}'
                   '<p:sldLayoutIdLst><p:sldLayoutId id="2147483649" r:id="rId1"/></p:sldLayoutIdLst></p:sldMaster>')
        z.writestr("ppt/slideMasters/_rels/slideMaster1.xml.rels",
                   rels([("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml"), ("rId2", "theme", "../theme/theme1.xml")]
                        + [(f"rIdM{n}", "image", f"../media/{n}") for n in media]))
        z.writestr("ppt/slideLayouts/slideLayout1.xml",
                   f'<?xml version="1.0" encoding="UTF-8"?><p:sldLayout {NS}{layout_attrs}><p:cSld>{cbg(layout_bg)}'
                   f'{sptree(layout_shapes)}</p:cSld></p:sldLayout>')
        z.writestr("ppt/slideLayouts/_rels/slideLayout1.xml.rels",
                   rels([("rId1", "slideMaster", "../slideMasters/slideMaster1.xml")]
                        + [(f"rIdM{n}", "image", f"../media/{n}") for n in media]))
        z.writestr("ppt/theme/theme1.xml",
                   f'<?xml version="1.0" encoding="UTF-8"?><a:theme {NS} name="Test"><a:themeElements>'
                   f'<a:clrScheme name="Test">{COLORS}</a:clrScheme>'
                   '<a:fontScheme name="Test"><a:majorFont><a:latin typeface="Calibri Light"/><a:ea typeface=""/>'
                   '<a:cs typeface=""/></a:majorFont><a:minorFont><a:latin typeface="Calibri"/><a:ea typeface=""/>'
                   '<a:cs typeface=""/></a:minorFont></a:fontScheme>'
                   f'<a:fmtScheme name="Test"><a:fillStyleLst>{SOLID_PH * 3}</a:fillStyleLst>'
                   f'<a:lnStyleLst>{LINE_STYLES}</a:lnStyleLst>'
                   '<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/>'
                   '</a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>'
                   f'<a:bgFillStyleLst>{bg_fills}</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>')
        if theme_rels:
            z.writestr("ppt/theme/_rels/theme1.xml.rels", rels(list(theme_rels)))
        for i, slide in enumerate(slides):
            z.writestr(f"ppt/slides/slide{i + 1}.xml",
                       f'<?xml version="1.0" encoding="UTF-8"?><p:sld {NS}{slide.get("attrs", "")}><p:cSld>'
                       f'{cbg(slide.get("bg", ""))}{sptree(slide.get("shapes", ""))}</p:cSld></p:sld>')
            z.writestr(f"ppt/slides/_rels/slide{i + 1}.xml.rels",
                       rels([("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml")]
                            + [(f"rIdM{n}", "image", f"../media/{n}") for n in media]
                            + list(slide.get("rels", ()))))
        for name, data in media.items():
            z.writestr(f"ppt/media/{name}", data)
        for path, (_, data) in extra_parts.items():
            z.writestr(path, data)
    return out.getvalue()


def png_bytes(width=1, height=1, dpi=None):
    """A valid RGBA PNG; with `dpi` it states that resolution in a pHYs chunk."""
    import struct
    import zlib

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + b"\xff\x00\x00\xff" * width for _ in range(height))
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    if dpi is not None:
        per_metre = round(dpi / 0.0254)
        out += chunk(b"pHYs", struct.pack(">IIB", per_metre, per_metre, 1))
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


# (installed family, fontconfig style, family registered as, bold): DejaVu Sans
# first (the default family), then open faces metric-compatible with the
# families decks name most.
FACES = [("DejaVu Sans", "Book", "DejaVu Sans", False), ("DejaVu Sans", "Bold", "DejaVu Sans", True),
         ("Carlito", "Regular", "Calibri", False), ("Carlito", "Bold", "Calibri", True),
         ("Caladea", "Regular", "Cambria", False), ("Liberation Sans", "Regular", "Arial", False),
         ("Liberation Sans", "Bold", "Arial", True), ("Liberation Serif", "Regular", "Times New Roman", False),
         ("Liberation Mono", "Regular", "Courier New", False)]


def installed_faces():
    """(family, bytes, bold) of the FACES fontconfig finds, in order."""
    out = []
    for family, style, registered, bold in FACES:
        found = subprocess.run(["fc-list", f"{family}:style={style}", "file"], capture_output=True, text=True).stdout
        lines = [line.strip().rstrip(":") for line in found.splitlines() if line.strip()]
        path = sorted(lines)[0] if lines else None
        if path:
            out.append((registered, Path(path).read_bytes(), bold))
    return out
