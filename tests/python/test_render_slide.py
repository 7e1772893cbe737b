"""render_slide: display lists of small decks built for each case, read back
with to_dict(); floats compared within 1e-4."""
import math
from pathlib import Path

import pytest

import scene_decks as d
from conftest import corpus_decks

import _velmarquinth_pptx as vmq

FACES = Path(__file__).resolve().parents[2] / "src" / "text" / "test" / "faces"
TEST_SANS = (FACES / "test_sans.ttf").read_bytes()


def opened(data_or_path):
    """A deck with the project's test face registered, as every render needs for text."""
    if isinstance(data_or_path, (bytes, bytearray)):
        deck = vmq.Presentation.open(data_or_path)
    else:
        deck = vmq.Presentation.open_path(str(data_or_path))
    deck.register_font("Test Sans", TEST_SANS)
    return deck

SOLID_RED = '<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>'
LINE_BLACK = '<a:ln w="9525"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln>'
MASTER = "ppt/slideMasters/slideMaster1.xml"


def render(slides, index=0, **deck):
    return opened(d.build_deck(slides, **deck)).render_slide(index).to_dict()


def prims(shapes, **deck):
    return render([{"shapes": shapes}], **deck)["primitives"]


def close(a, b):
    return math.isclose(a, b, abs_tol=1e-4)


def test_empty_slide():
    out = render([{}])
    assert out == {"contractVersion": 2, "width": 1280.0, "height": 720.0,
                   "background": {"kind": "solid", "color": "#ffffff"}, "primitives": []}


def test_slide_size_rounds_to_points_first():
    out = render([{}], size=(12700, 19050))
    assert close(out["width"], 1.3333334) and close(out["height"], 2.6666667)


def test_record_object_carries_the_list():
    p = opened(d.build_deck([{"shapes": d.sp(2, "A") + d.sp(3, "B")}]))
    out = p.render_slide(0)
    assert (out.width, out.height, out.contract_version, len(out)) == (1280.0, 720.0, 2, 2)
    assert out.json == p.render_slide(0).json
    assert p.render_slide(p.slide_ids[0]).json == out.json


def test_slide_index_errors_come_from_the_slide_argument():
    p = opened(d.build_deck([{}, {}, {}]))
    with pytest.raises(IndexError, match=r"^slide index 99 out of range for 3 slide\(s\)$"):
        p.render_slide(99)
    with pytest.raises(TypeError):
        p.render_slide(True)


BG_PICTURES = ('<a:blipFill><a:blip r:embed="rIdT1"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>'
               '<a:blipFill><a:blip r:embed="rIdT2"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>'
               '<a:solidFill><a:schemeClr val="phClr"/></a:solidFill>')
THEME_MEDIA = {"bg1.png": d.png_bytes(), "bg2.png": d.png_bytes()}
THEME_RELS = [("rIdT1", "image", "../media/bg1.png"), ("rIdT2", "image", "../media/bg2.png")]


@pytest.mark.parametrize("bg, asset", [
    ('<p:bgRef idx="1001"><a:schemeClr val="accent1"/></p:bgRef>', "ppt/media/bg1.png"),
    ('<p:bgRef idx="1002"><a:schemeClr val="accent1"/></p:bgRef>', "ppt/media/bg2.png"),
])
def test_background_reference_picture(bg, asset):
    out = render([{"bg": bg}], bg_fills=BG_PICTURES, theme_rels=THEME_RELS, media=THEME_MEDIA)
    first = out["primitives"][0]
    assert first["kind"] == "image" and first["name"] == "Background" and first["objectId"] == 0
    assert "shapeId" not in first and "transform" not in first
    assert (first["x"], first["y"], first["w"], first["h"]) == (0.0, 0.0, 1280.0, 720.0)
    assert first["assetId"] == asset
    assert len(out["primitives"]) == 1


def test_own_background_picture_wins_over_the_themes():
    bg = ('<p:bgPr><a:blipFill><a:blip r:embed="rIdMown.png"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>'
          '</p:bgPr>')
    out = render([{"bg": bg}], bg_fills=BG_PICTURES, theme_rels=THEME_RELS,
                 media={**THEME_MEDIA, "own.png": d.png_bytes()})
    assert out["primitives"][0]["assetId"] == "ppt/media/own.png"


@pytest.mark.parametrize("bg, paint", [
    ('<p:bgPr><a:solidFill><a:srgbClr val="123456"/></a:solidFill><a:effectLst/></p:bgPr>',
     {"kind": "solid", "color": "#123456"}),
    ('<p:bgPr><a:solidFill><a:srgbClr val="123456"><a:alpha val="0"/></a:srgbClr></a:solidFill></p:bgPr>',
     {"kind": "solid", "color": "#ffffff"}),
    ('<p:bgPr><a:gradFill><a:gsLst><a:gs pos="0"><a:srgbClr val="FF0000"><a:alpha val="0"/></a:srgbClr></a:gs>'
     '<a:gs pos="100000"><a:srgbClr val="00FF00"><a:alpha val="0"/></a:srgbClr></a:gs></a:gsLst></a:gradFill></p:bgPr>',
     {"kind": "solid", "color": "#ffffff"}),
    ('<p:bgRef idx="1003"><a:srgbClr val="00FF00"/></p:bgRef>', {"kind": "solid", "color": "#00FF00"}),
])
def test_background_paint(bg, paint):
    assert render([{"bg": bg}])["background"] == paint


def test_background_comes_from_the_layout_when_the_slide_has_none():
    out = render([{}], layout_bg='<p:bgPr><a:solidFill><a:srgbClr val="ABCDEF"/></a:solidFill></p:bgPr>',
                 master_bg='<p:bgPr><a:solidFill><a:srgbClr val="000000"/></a:solidFill></p:bgPr>')
    assert out["background"] == {"kind": "solid", "color": "#ABCDEF"}


MASTER_SHAPES = (d.sp(2, "Title", nvpr='<p:ph type="title"/>') + d.sp(3, "Rect")
                 + d.group(4, "G", [d.sp(5, "a"), d.sp(6, "b"), d.sp(7, "c")]))


def test_master_shape_ids_count_skipped_placeholders():
    ids = [p["shapeId"] for p in prims("", master_shapes=MASTER_SHAPES)]
    assert ids == [f"master:{MASTER}:1", f"master:{MASTER}:2:0", f"master:{MASTER}:2:1", f"master:{MASTER}:2:2"]


@pytest.mark.parametrize("slide_attrs, layout_attrs, expected", [
    ("", "", ["master", "layout", "slide"]),
    (' showMasterSp="0"', "", ["slide"]),
    ("", ' showMasterSp="0"', ["layout", "slide"]),
])
def test_master_and_layout_shapes_shown(slide_attrs, layout_attrs, expected):
    out = render([{"shapes": d.sp(2, "S"), "attrs": slide_attrs}], master_shapes=d.sp(3, "M"),
                 layout_shapes=d.sp(4, "L"), layout_attrs=layout_attrs)
    assert [p["shapeId"].split(":")[0] for p in out["primitives"]] == expected


@pytest.mark.parametrize("rot, flip, transform", [
    (None, "", None),
    (0, "", None),
    (None, ' flipV="1"', {"flipV": True}),
    (5400000, "", {"rotationDeg": 90.0}),
    (2700000, ' flipH="1"', {"rotationDeg": 45.0, "flipH": True}),
])
def test_transform_keys(rot, flip, transform):
    (shape,) = prims(d.sp(2, "A", rot=rot, flip=flip))
    assert shape.get("transform") == transform


def test_unknown_preset_draws_a_rectangle():
    (shape,) = prims(d.sp(2, "A", geometry="noSuchShape"))
    assert shape["geometry"] == "noSuchShape" and shape["geometryFallback"] is True
    assert [c["type"] for c in shape["path"]] == ["move", "line", "line", "line", "close"]
    (known,) = prims(d.sp(2, "A", geometry="ellipse"))
    assert "geometryFallback" not in known


def test_fill_colours_and_gradient_stops():
    alpha = '<a:solidFill><a:srgbClr val="FF0000"><a:alpha val="50000"/></a:srgbClr></a:solidFill>'
    gradient = ('<a:gradFill><a:gsLst><a:gs pos="100000"><a:srgbClr val="0000FF"/></a:gs>'
                '<a:gs pos="0"><a:srgbClr val="FF0000"/></a:gs><a:gs pos="50000"><a:srgbClr val="00FF00"/></a:gs>'
                '</a:gsLst><a:lin ang="5400000"/></a:gradFill>')
    a, g = prims(d.sp(2, "A", sppr=alpha) + d.sp(3, "G", sppr=gradient))
    assert a["fill"] == {"kind": "solid", "color": "#FF000080"}
    assert g["fill"]["gradientType"] == "linear" and close(g["fill"]["angleDeg"], 90)
    assert [(s["position"], s["color"]) for s in g["fill"]["stops"]] == [
        (0.0, "#FF0000"), (0.5, "#00FF00"), (1.0, "#0000FF")]


def test_cube_parts_are_shaded_and_share_one_shadow():
    shadow = ('<a:effectLst><a:outerShdw blurRad="38100" dist="38100" dir="0" algn="ctr">'
              '<a:srgbClr val="000000"><a:alpha val="40000"/></a:srgbClr></a:outerShdw></a:effectLst>')
    parts = prims(d.sp(2, "Cube", geometry="cube",
                       sppr='<a:solidFill><a:srgbClr val="3366CC"/></a:solidFill>' + LINE_BLACK + shadow))
    fills = [p.get("fill", {}).get("color") for p in parts]
    assert "#2952a3" in fills and "#5c85d6" in fills and "#3366CC" in fills
    assert "shadow" in parts[0] and all("shadow" not in p for p in parts[1:])
    assert len(parts[0]["shadow"]["paths"]) == len(parts)
    assert all(p["shapeId"] == parts[0]["shapeId"] and "geometryFallback" not in p for p in parts)


def test_shadow_in_pixels():
    shadow = ('<a:effectLst><a:outerShdw blurRad="38100" dist="38100" dir="0" algn="ctr" rotWithShape="0">'
              '<a:srgbClr val="000000"><a:alpha val="40000"/></a:srgbClr></a:outerShdw></a:effectLst>')
    (shape,) = prims(d.sp(2, "A", sppr=SOLID_RED + shadow))
    s = shape["shadow"]
    assert sorted(s) == ["blur", "color", "dx"] and s["color"] == "#00000066"
    assert close(s["blur"], 4) and close(s["dx"], 4)


def test_stroke_joins_dashes_and_line_ends():
    round_rect, triangle, dashed = prims(
        d.sp(2, "R", geometry="roundRect", sppr=LINE_BLACK)
        + d.sp(3, "T", geometry="line", sppr='<a:ln w="9525"><a:solidFill><a:srgbClr val="000000"/></a:solidFill>'
                                             '<a:tailEnd type="triangle"/></a:ln>')
        + d.sp(4, "D", sppr='<a:ln><a:solidFill><a:srgbClr val="000000"/></a:solidFill><a:prstDash val="dash"/></a:ln>'))
    assert round_rect["stroke"]["join"] == "round"
    end = triangle["stroke"]["tailEnd"]
    assert end["kind"] == "triangle" and close(end["width"], 7.937008) and close(end["length"], 7.937008)
    assert close(triangle["stroke"]["width"], 1.0) and "join" not in triangle["stroke"]
    assert dashed["stroke"]["dashed"] is True


def test_empty_outline_hides_the_layout_placeholders_line():
    layout = d.sp(9, "Body", nvpr='<p:ph type="body" idx="1"/>', sppr=LINE_BLACK)
    own_none = d.sp(2, "B", nvpr='<p:ph type="body" idx="1"/>', sppr='<a:ln><a:noFill/></a:ln>')
    inherits = d.sp(3, "C", nvpr='<p:ph type="body" idx="1"/>')
    hidden, shown = prims(own_none + inherits, layout_shapes=layout)
    assert "stroke" not in hidden and shown["stroke"]["color"] == "#000000"


def test_placeholder_without_size_takes_the_layout_frame():
    layout = d.sp(9, "Title", x=914400, y=457200, cx=1828800, cy=914400, nvpr='<p:ph type="title"/>')
    sized_none = ('<p:sp><p:nvSpPr><p:cNvPr id="2" name="T"/><p:cNvSpPr/><p:nvPr><p:ph type="title"/></p:nvPr>'
                  '</p:nvSpPr><p:spPr/></p:sp>')
    (shape,) = prims(sized_none, layout_shapes=layout)
    assert (shape["x"], shape["y"], shape["w"], shape["h"]) == (96.0, 48.0, 192.0, 96.0)


PNG_300 = d.png_bytes(dpi=300)


@pytest.mark.parametrize("src_rect, crop", [
    ("", None),
    ('<a:srcRect l="60000" r="40000"/>', None),
    ('<a:srcRect l="50000" r="40000"/>', {"left": 0.5, "right": 0.4}),
    ('<a:srcRect t="10000"/>', {"top": 0.1}),
])
def test_picture_crop(src_rect, crop):
    (image,) = prims(d.pic(2, "P", "rIdMa.png", src_rect=src_rect), media={"a.png": PNG_300})
    assert image["kind"] == "image" and image["assetId"] == "ppt/media/a.png"
    got = image.get("crop")
    assert (got is None) == (crop is None)
    if crop:
        assert sorted(got) == sorted(crop) and all(close(got[k], v) for k, v in crop.items())


def test_picture_effects_and_outline():
    blip = ('<a:grayscl/><a:biLevel thresh="50000"/><a:alphaModFix amt="50000"/>'
            '<a:clrChange><a:clrFrom><a:srgbClr val="FFFFFF"/></a:clrFrom><a:clrTo><a:srgbClr val="FFFFFF">'
            '<a:alpha val="0"/></a:srgbClr></a:clrTo></a:clrChange>')
    (image,) = prims(d.pic(2, "P", "rIdMa.png", blip_extra=blip, geometry="ellipse"), media={"a.png": PNG_300})
    kinds = [e["kind"] for e in image["effects"]]
    assert kinds == ["grayscale", "biLevel", "alpha", "colorChange"]
    assert image["effects"][3]["from"] == "#FFFFFFFF" and image["effects"][3]["to"] == "#FFFFFF00"
    assert image["path"][0]["type"] == "move" and "geometryFallback" not in image


def test_tiled_picture_fill_follows_the_picture_resolution():
    fill = ('<a:blipFill><a:blip r:embed="rIdMa.png"/><a:tile tx="0" ty="0" sx="100000" sy="100000"/></a:blipFill>')
    rect, ellipse = prims(d.sp(2, "T", sppr=fill) + d.sp(3, "E", geometry="ellipse", sppr=fill),
                          media={"a.png": PNG_300})
    assert rect["kind"] == "image" and close(rect["tile"]["scaleX"], 0.32) and close(rect["tile"]["scaleY"], 0.32)
    assert "path" not in rect and ellipse["path"][0]["type"] == "move"


def table_frame(grid, rows, cx, props="", cy=457200):
    return d.frame(2, "Table", d.TABLE_URI, d.table(grid, rows, props), cx=cx, cy=cy)


INCH = 914400


@pytest.mark.parametrize("frame_inches, widths", [(4, [96, 96, 192]), (8, [192, 192, 384])])
def test_table_columns_are_proportions_of_the_frame(frame_inches, widths):
    fill = '<a:solidFill><a:srgbClr val="CCCCCC"/></a:solidFill>'
    (tbl,) = prims(table_frame([INCH, INCH, 2 * INCH], [(INCH, [d.cell("a", fill), d.cell("b", fill), d.cell("c", fill)])],
                               frame_inches * INCH))
    assert tbl["kind"] == "table" and tbl["label"] == "Table, 1 rows, 3 columns"
    backgrounds = [c for c in tbl["primitives"] if c["kind"] == "shape" and c["geometry"] == "rect"]
    assert [round(c["w"], 3) for c in backgrounds] == widths
    assert all("shapeId" not in c and c["name"] == "" and c["objectId"] == 2 for c in backgrounds)


def test_shared_bordered_edge_draws_two_lines():
    right = '<a:lnR w="12700"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:lnR>'
    left = '<a:lnL w="12700"><a:solidFill><a:srgbClr val="FF0000"/></a:solidFill></a:lnL>'
    (tbl,) = prims(table_frame([INCH, INCH], [(INCH, [d.cell("a", right), d.cell("b", left)])], 2 * INCH))
    lines = [c for c in tbl["primitives"] if c.get("geometry") == "line"]
    assert len(lines) == 2 and all(close(line["x"], 96) and line["w"] == 0 for line in lines)


def test_rotated_table_keeps_the_frame_height():
    rows = [(2 * INCH, [d.cell("a")])]
    grown = prims(table_frame([INCH], rows, INCH, cy=INCH // 2))[0]
    assert close(grown["h"], 192)
    rotated = d.table_frame_xml = d.frame(2, "T", d.TABLE_URI, d.table([INCH], rows), cx=INCH, cy=INCH // 2)
    rotated = rotated.replace("<p:xfrm>", '<p:xfrm rot="5400000">')
    (turned,) = prims(rotated)
    assert close(turned["h"], 48) and turned["transform"] == {"rotationDeg": 90.0}


def test_frames_that_cannot_be_drawn_are_placeholders():
    chart = d.frame(2, "Chart", d.CHART_URI, '<c:chart xmlns:c="http://schemas.openxmlformats.org/drawingml/2006/chart" '
                                              'r:id="rIdNone"/>')
    diagram = d.frame(3, "Diagram", d.DIAGRAM_URI,
                      '<dgm:relIds xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" '
                      'r:dm="rIdX" r:lo="rIdY" r:qs="rIdZ" r:cs="rIdW"/>')
    unknown = d.frame(4, "Ole", "urn:unknown", "")
    out = prims(chart + diagram + unknown)
    assert [(p["kind"], p.get("label")) for p in out] == [
        ("placeholder", "Chart"), ("placeholder", "Diagram"), ("placeholder", None)]


DRAWING_PATH = "ppt/diagrams/drawing1.xml"


def diagram_deck(drawing_shapes):
    drawing = (f'<?xml version="1.0" encoding="UTF-8"?><dsp:drawing {d.NS} '
               'xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram">'
               f'<dsp:spTree><dsp:nvGrpSpPr><dsp:cNvPr id="0" name=""/><dsp:cNvGrpSpPr/></dsp:nvGrpSpPr><dsp:grpSpPr/>'
               f'{drawing_shapes}</dsp:spTree></dsp:drawing>')
    frame = d.frame(3, "Diagram", d.DIAGRAM_URI,
                    '<dgm:relIds xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" '
                    'r:dm="rIdD1" r:lo="rIdD2" r:qs="rIdD3" r:cs="rIdD4"/>', x=INCH, y=INCH, cx=2 * INCH, cy=INCH)
    slide = {"shapes": frame, "rels": [("rIdD1", "diagramData", "../diagrams/data1.xml"),
                                       ("rIdDW", "diagramDrawing", "../diagrams/drawing1.xml")]}
    parts = {DRAWING_PATH: ("application/vnd.ms-office.drawingml.diagramDrawing+xml", drawing.encode())}
    return d.build_deck([slide], extra_parts=parts)


def dsp(shape_id, x):
    return (f'<dsp:sp xmlns:dsp="http://schemas.microsoft.com/office/drawing/2008/diagram" modelId="{{{shape_id}}}">'
            f'<dsp:nvSpPr><dsp:cNvPr id="{shape_id}" name="n{shape_id}"/><dsp:cNvSpPr/></dsp:nvSpPr>'
            f'<dsp:spPr><a:xfrm><a:off x="{x}" y="0"/><a:ext cx="{INCH // 2}" cy="{INCH // 2}"/></a:xfrm>'
            f'<a:prstGeom prst="rect"><a:avLst/></a:prstGeom>{SOLID_RED}</dsp:spPr></dsp:sp>')


def test_diagram_shapes_are_drawn_in_the_frame():
    p = opened(diagram_deck(dsp(5, 0) + dsp(6, INCH // 2) + dsp(7, INCH)))
    out = p.render_slide(0).to_dict()["primitives"]
    frame_id = p.slide(0).shapes[0].id
    assert [s["shapeId"] for s in out] == [f"{frame_id}:0", f"{frame_id}:1", f"{frame_id}:2"]
    assert [round(s["x"], 3) for s in out] == [96.0, 144.0, 192.0] and all(close(s["y"], 96) for s in out)


def member_centres(out):
    return {p["objectId"]: (p["x"] + p["w"] / 2, p["y"] + p["h"] / 2, p.get("transform", {}))
            for p in out if p["shapeId"].startswith("slide:")}


@pytest.mark.parametrize("group_rot, group_flip, member_rot, expected_centre, expected_transform", [
    # A 2 x 1 inch group at (1, 1) in; member in its left half, centre (1.5, 1.5) in.
    (5400000, "", None, (192.0, 96.0), {"rotationDeg": 90.0}),
    (None, ' flipH="1"', None, (240.0, 144.0), {"flipH": True}),
    (None, ' flipV="1"', 1800000, (144.0, 144.0), {"rotationDeg": -30.0, "flipV": True}),
    (10800000, ' flipH="1"', 600000, (144.0, 144.0), {"rotationDeg": 170.0, "flipH": True}),
])
def test_group_turns_and_mirrors_carry_its_members(group_rot, group_flip, member_rot, expected_centre,
                                                   expected_transform):
    member = d.sp(5, "M", x=INCH, y=INCH, cx=INCH, cy=INCH, rot=member_rot)
    grp = d.group(4, "G", [member], x=INCH, y=INCH, cx=2 * INCH, cy=INCH, rot=group_rot, flip=group_flip)
    centres = member_centres(prims(grp))
    x, y, transform = centres[5]
    assert close(x, expected_centre[0]) and close(y, expected_centre[1]), (x, y)
    assert transform.keys() == expected_transform.keys()
    for key, value in expected_transform.items():
        if key == "rotationDeg":
            assert close((transform[key] - value) % 360, 0) or close((transform[key] - value) % 360, 360)
        else:
            assert transform[key] == value


def test_group_child_extent_maps_members_and_zero_extent_keeps_the_scale():
    scaled = d.group(4, "G", [d.sp(5, "M", x=0, y=0, cx=1000, cy=1000)], x=INCH, y=INCH, cx=2 * INCH, cy=INCH,
                     ch=(0, 0, 2000, 1000))
    (member,) = prims(scaled)
    assert (close(member["x"], 96), close(member["w"], 96), close(member["h"], 96)) == (True, True, True)
    flat = d.group(4, "G", [d.sp(5, "M", x=INCH, y=0, cx=INCH, cy=INCH)], x=INCH, y=INCH, cx=2 * INCH, cy=INCH,
                   ch=(INCH, 0, 0, INCH))
    (member,) = prims(flat)
    assert close(member["x"], 96) and close(member["w"], 96)


def test_hidden_group_hides_its_members():
    grp = d.group(4, "G", [d.sp(5, "M")]).replace('name="G"/>', 'name="G" hidden="1"/>')
    assert prims(grp + d.sp(6, "Shown"))[0]["objectId"] == 6


def test_shape_limit():
    shapes = "".join(d.sp(i + 2, "R") for i in range(20001))
    p = opened(d.build_deck([{"shapes": shapes}]))
    with pytest.raises(vmq.RenderError, match=r"^render resource limit exceeded: more than 20000 shapes$"):
        p.render_slide(0)


def test_table_cells_count_towards_the_shape_limit():
    rows = [(0, [d.cell()] * 200)] * 100
    p = opened(d.build_deck([{"shapes": table_frame([INCH] * 200, rows, INCH)}]))
    with pytest.raises(vmq.RenderError, match="more than 20000 shapes"):
        p.render_slide(0)


HOSTILE = [
    d.sp(2, "Huge", x=9223372036854775807, y=-9223372036854775808, cx=9223372036854775807, cy=1),
    d.sp(3, "Turned", rot=2147483647),
    d.sp(4, "Adjusted", geometry="roundRect").replace("<a:avLst/>", '<a:avLst><a:gd name="adj" fmla="val 2147483647"/></a:avLst>'),
    d.group(5, "Deep", [d.group(6 + i, "g", [d.sp(100 + i, "leaf")], rot=60000 * i) for i in range(3)],
            ch=(0, 0, 0, 0)),
]


@pytest.mark.parametrize("shape", HOSTILE)
def test_hostile_geometry_stays_finite_json(shape):
    p = opened(d.build_deck([{"shapes": shape}]))
    text = p.render_slide(0).json
    assert text == p.render_slide(0).json
    for prim in p.render_slide(0).to_dict()["primitives"]:
        for key in ("x", "y", "w", "h"):
            assert prim[key] is None or abs(prim[key]) <= 1e12


def test_deeply_nested_groups_render():
    inner = d.sp(2, "leaf")
    for level in range(40):
        inner = d.group(10 + level, "g", [inner], rot=600000)
    p = opened(d.build_deck([{"shapes": inner}]))
    out = p.render_slide(0).to_dict()["primitives"]
    assert len(out) <= 1


def colour_texts(value):
    if isinstance(value, dict):
        for key, item in value.items():
            if key in ("color", "from", "to", "highlight") and isinstance(item, str):
                yield item
            yield from colour_texts(item)
    elif isinstance(value, list):
        for item in value:
            yield from colour_texts(item)


@pytest.fixture(scope="module")
def system_faces():
    return d.installed_faces()


@pytest.mark.parametrize("path", corpus_decks(), ids=lambda p: p.name)
def test_corpus_slides_render_repeatably(path, system_faces):
    p = vmq.Presentation.open_path(str(path))
    for family, data, bold in system_faces or [("Test Sans", TEST_SANS, False)]:
        p.register_font(family, data, bold=bold)
    for i in range(len(p)):
        first = p.render_slide(i)
        assert first.json == p.render_slide(i).json
        out = first.to_dict()
        assert out["contractVersion"] == 2
        assert all(text.startswith("#") for text in colour_texts(out["primitives"]))


def test_a_diagram_drawing_that_frames_itself_stops_at_a_placeholder():
    nested = d.frame(8, "Again", d.DIAGRAM_URI,
                     '<dgm:relIds xmlns:dgm="http://schemas.openxmlformats.org/drawingml/2006/diagram" '
                     'r:dm="rIdD1" r:lo="rIdD2" r:qs="rIdD3" r:cs="rIdD4"/>')
    deck = diagram_deck(dsp(5, 0) + nested)
    self_rels = d.rels([("rIdD1", "diagramData", "data1.xml"), ("rIdDW", "diagramDrawing", "drawing1.xml")])
    import io
    import zipfile
    out = io.BytesIO()
    with zipfile.ZipFile(io.BytesIO(deck)) as source, zipfile.ZipFile(out, "w") as target:
        for info in source.infolist():
            target.writestr(info, source.read(info))
        target.writestr("ppt/diagrams/_rels/drawing1.xml.rels", self_rels)
    p = opened(out.getvalue())
    primitives = p.render_slide(0).to_dict()["primitives"]
    assert [(x["kind"], x.get("label")) for x in primitives] == [("shape", None), ("placeholder", "Diagram")]


def check_group_members(deck_bytes_or_path, part_path, index, deck):
    import group_geometry as gg
    root = gg.slide_xml(deck_bytes_or_path, part_path)
    expected = gg.expected_members(root)
    drawn = {}
    for prim in deck.render_slide(index).to_dict()["primitives"]:
        if prim.get("shapeId", "").startswith("slide:") and prim["kind"] in ("shape", "image", "placeholder", "table"):
            drawn.setdefault(prim["objectId"], prim)
    checked = 0
    for shape_id, (cx, cy, orientation) in expected.items():
        prim = drawn.get(shape_id)
        if prim is None:
            continue
        assert abs(prim["x"] + prim["w"] / 2 - cx) <= 2 and abs(prim["y"] + prim["h"] / 2 - cy) <= 2, (part_path, shape_id)
        assert gg.orientation_error_deg(gg.primitive_orientation(prim), orientation) <= 0.5, (part_path, shape_id)
        checked += 1
    return checked


def test_hand_built_turned_groups_match_their_xml(tmp_path):
    members = [d.sp(5, "a", x=0, y=0, cx=400, cy=200, rot=1200000),
               d.sp(6, "b", x=600, y=300, cx=300, cy=300, flip=' flipV="1"'),
               d.group(7, "inner", [d.sp(8, "c", x=10, y=10, cx=50, cy=80, rot=300000)],
                       x=100, y=500, cx=400, cy=400, ch=(0, 0, 100, 100), rot=2700000, flip=' flipH="1"')]
    grp = d.group(4, "G", members, x=INCH, y=INCH, cx=3 * INCH, cy=2 * INCH, ch=(0, 0, 1000, 1000),
                  rot=1800000, flip=' flipH="1"')
    path = tmp_path / "turned.pptx"
    path.write_bytes(d.build_deck([{"shapes": grp}]))
    assert check_group_members(path, "ppt/slides/slide1.xml", 0, opened(path)) == 3


def turned_group_slides():
    import group_geometry as gg
    return gg.decks_with_turned_groups(corpus_decks())


@pytest.mark.parametrize("path, part_path", turned_group_slides(), ids=lambda v: getattr(v, "name", v))
def test_corpus_turned_groups_match_their_xml(path, part_path):
    deck = opened(path)
    index = next(i for i in range(len(deck)) if deck.slide(i).part_path == part_path)
    check_group_members(path, part_path, index, deck)


def text_body(text, size=1800, body_pr="<a:bodyPr/>"):
    return (f'<p:txBody>{body_pr}<a:lstStyle/><a:p><a:r><a:rPr lang="en-US" sz="{size}"/><a:t>{text}</a:t></a:r>'
            '</a:p></p:txBody>')


def sized_cell(text, attrs="", body_pr="<a:bodyPr/>"):
    runs = f'<a:r><a:rPr lang="en-US" sz="1800"/><a:t>{text}</a:t></a:r>' if text else '<a:endParaRPr sz="1800"/>'
    return f'<a:tc{attrs}><a:txBody>{body_pr}<a:lstStyle/><a:p>{runs}</a:p></a:txBody><a:tcPr/></a:tc>'


def test_text_needs_a_registered_face():
    deck = vmq.Presentation.open(d.build_deck([{"shapes": d.sp(2, "T", txbody=text_body("Hello"))}]))
    with pytest.raises(vmq.RenderError, match=r"^no font has been registered for slide text$"):
        deck.render_slide(0)
    assert vmq.Presentation.open(d.build_deck([{"shapes": d.sp(2, "R")}])).render_slide(0).to_dict()["primitives"]


def test_shape_text_boxes_name_their_stories():
    layout = d.sp(9, "Note", txbody=text_body("From the layout"))
    deck = opened(d.build_deck([{"shapes": d.sp(2, "T", txbody=text_body("Hello"))}], layout_shapes=layout))
    out = deck.render_slide(0).to_dict()["primitives"]
    boxes = [p for p in out if p["kind"] == "textBox"]
    story = deck.slide(0).shapes[0].stories[0]
    story_id = story if isinstance(story, str) else story.id
    assert [b["storyId"] for b in boxes] == ["inherited:layout:ppt/slideLayouts/slideLayout1.xml:0", story_id]
    assert all("name" not in b and b["lines"] for b in boxes)


def test_empty_row_grows_to_one_line_and_its_insets():
    (tbl,) = prims(table_frame([INCH], [(0, [sized_cell("Hi")])], INCH, cy=0))
    assert close(tbl["h"], 38.4)
    background_free = [c for c in tbl["primitives"] if c["kind"] == "textBox"]
    assert len(background_free) == 1 and close(background_free[0]["h"], 38.4)


def test_vertical_cell_text_never_grows_its_row():
    vertical = '<a:bodyPr vert="vert270"/>'
    (tbl,) = prims(table_frame([INCH], [(0, [sized_cell("Sideways text " * 8, body_pr=vertical)])], INCH, cy=0))
    assert tbl["h"] == 0


def test_row_span_grows_only_its_last_row():
    paragraphs = "".join(f'<a:p><a:r><a:rPr lang="en-US" sz="1800"/><a:t>line {i}</a:t></a:r></a:p>' for i in range(4))
    tall = f'<a:tc rowSpan="2"><a:txBody><a:bodyPr/><a:lstStyle/>{paragraphs}</a:txBody><a:tcPr/></a:tc>'
    rows = [(INCH // 4, [tall, sized_cell("x")]), (INCH // 4, [d.cell(attrs=' vMerge="1"'), sized_cell("y")])]
    (tbl,) = prims(table_frame([INCH, INCH], rows, 2 * INCH, cy=INCH // 2))
    boxes = [(b["y"], b["h"]) for b in tbl["primitives"] if b["kind"] == "textBox"]
    # The spanning cell needs four lines and its insets; the first row keeps
    # what its own one-line cell needs, the second takes the rest.
    assert [(round(y, 3), round(h, 3)) for y, h in boxes] == [(0.0, 124.8), (0.0, 38.4), (38.4, 86.4)]
