"""Charts drawn: chart frames of small python-pptx decks rendered with the
open metric-compatible faces registered (Carlito as "Calibri"), checked
through the chart primitive's children in paint order."""
import copy
import subprocess
import shutil
import tempfile
from pathlib import Path

import pytest

pptx = pytest.importorskip("pptx")
vmq = pytest.importorskip("_velmarquinth_pptx")

import chart_decks as cd  # noqa: E402
from conftest import corpus_decks  # noqa: E402
from lxml import etree  # noqa: E402
from pptx.chart.data import BubbleChartData, CategoryChartData, XyChartData  # noqa: E402
from pptx.enum.chart import XL_CHART_TYPE as T  # noqa: E402
from scene_decks import installed_faces  # noqa: E402

FACES = installed_faces()
CALIBRI = [(family, data, bold) for family, data, bold in FACES if family == "Calibri"]
pytestmark = pytest.mark.skipif(not CALIBRI, reason="Carlito (registered as Calibri) is not installed")


def opened(data, faces=True):
    deck = vmq.Presentation.open(data)
    if faces:
        for family, face, bold in CALIBRI:
            deck.register_font(family, face, bold=bold)
    return deck


def charts(data, slide=0):
    prims = opened(data).render_slide(slide).to_dict()["primitives"]
    return [p for p in prims if p["kind"] == "chart"]


def children(data):
    (chart,) = charts(data)
    return chart["primitives"]


def texts(kids):
    return [k["paragraphs"][0]["runs"][0]["text"] for k in kids if k["kind"] == "textBox"]


def no_text_size(space):
    """Drops python-pptx's 18 pt chart text, so the roles' default sizes show."""
    for tx in space.findall(cd.q("c:txPr")):
        space.remove(tx)


def with_edits(*edits):
    def edit(space):
        for e in edits:
            e(space)
    return edit


def cat(categories, *series):
    return cd.category_data(categories, *series)


def deck(chart_type, data, *edits, count=1):
    return cd.deck_with_charts(*[(chart_type, data, with_edits(no_text_size, *edits))] * count)


def fill(k):
    return k.get("fill", {}).get("color")


def stroke(k):
    return k.get("stroke") or {}


def is_gridline(k):
    return k["kind"] == "shape" and k["geometry"] == "line" and stroke(k).get("color") == "#D9D9D9"


def test_charts_need_a_registered_font():
    data = deck(T.COLUMN_CLUSTERED, cat(["Q1"], ("A", (1,))))
    with pytest.raises(vmq.RenderError, match="no font has been registered for slide text"):
        opened(data, faces=False).render_slide(0)
    bare = opened(data, faces=False)
    bare.register_font("Calibri", CALIBRI[0][1])
    assert bare.render_slide(0).to_dict()["primitives"][0]["kind"] == "chart"
    assert bare.render_png(0).bytes.startswith(b"\x89PNG")


@pytest.mark.parametrize("chart_type,edit,label", [
    (T.COLUMN_CLUSTERED, None, "Untitled chart, column chart, 2 series, 3 categories"),
    (T.BAR_CLUSTERED, None, "Untitled chart, bar chart, 2 series, 3 categories"),
    (T.LINE, None, "Untitled chart, line chart, 2 series, 3 categories"),
])
def test_kind_labels(chart_type, edit, label):
    data = deck(chart_type, cat(["Q1", "Q2", "Q3"], ("A", (10, 20, 35)), ("B", (5, 15, 25))))
    assert charts(data)[0]["label"] == label


def test_bar_plus_line_is_a_combo_chart():
    def add_line(space):
        plot_area = cd.first(space, "c:chart/c:plotArea")
        bar = plot_area.find(cd.q("c:barChart"))
        line = copy.deepcopy(bar)
        line.tag = cd.q("c:lineChart")
        for tag in ("c:barDir", "c:gapWidth", "c:overlap"):
            for el in line.findall(cd.q(tag)):
                line.remove(el)
        bar.addnext(line)
    data = deck(T.COLUMN_CLUSTERED, cat(["Q1", "Q2"], ("A", (1, 2))), add_line)
    assert charts(data)[0]["label"].split(", ")[1] == "combo chart"


def test_clustered_columns_in_paint_order():
    data = deck(T.COLUMN_CLUSTERED, cat(["Q1", "Q2", "Q3"], ("A", (10, 20, 35)), ("B", (5, 15, 25))))
    kids = children(data)
    ticks = ["40", "30", "20", "10", "0"]
    for i, tick in enumerate(ticks):
        at = next(n for n, k in enumerate(kids) if k["kind"] == "textBox" and texts([k]) == [tick])
        assert is_gridline(kids[at - 1]) and stroke(kids[at - 1])["width"] == 0.5
    accents = cd.theme_accents(data)
    bars = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "rect"]
    assert [fill(b) for b in bars] == ["#" + accents[1], "#" + accents[2]] * 3
    order = [texts([k])[0] if k["kind"] == "textBox" else fill(k) for k in kids
             if k["kind"] == "textBox" or (k["kind"] == "shape" and k["geometry"] == "rect")]
    assert order[len(ticks):] == ["Q1", "#" + accents[1], "#" + accents[2],
                                  "Q2", "#" + accents[1], "#" + accents[2],
                                  "Q3", "#" + accents[1], "#" + accents[2]]
    # Bars stand on the bottom axis line; the taller series reaches further.
    heights = [b["h"] for b in bars]
    assert heights[4] > heights[2] > heights[0]


def show_percent(space):
    group = cd.first(space, "c:chart/c:plotArea/c:pieChart")
    labels = etree.SubElement(group, cd.q("c:dLbls"))
    for tag, val in (("c:showLegendKey", "0"), ("c:showVal", "0"), ("c:showCatName", "0"),
                     ("c:showSerName", "0"), ("c:showPercent", "1"), ("c:showBubbleSize", "0")):
        etree.SubElement(labels, cd.q(tag)).set("val", val)
    group.remove(labels)
    group.insert(list(group).index(group.find(cd.q("c:ser"))) + 1, labels)


@pytest.mark.parametrize("chart_type,values,edits,commands,labels", [
    (T.PIE, (1, 2, 3), [show_percent], [11, 19, 27], ["16.7%", "33.3%", "50%"]),
    (T.PIE, (1, -2, 3), [], [15, 39], []),
    (T.DOUGHNUT, (5, 5), [], [51, 51], []),
])
def test_pie_and_doughnut_slices(chart_type, values, edits, commands, labels):
    data = deck(chart_type, cat([f"c{i}" for i in range(len(values))], ("S", values)), *edits)
    kids = children(data)
    slices = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "custom"]
    assert [len(k["path"]) for k in slices] == commands
    assert all(stroke(k)["color"] == "#FFFFFF" and stroke(k)["width"] == 1 for k in slices)
    if labels:
        assert [t for t in texts(kids) if t.endswith("%")] == labels


def test_lines_of_different_lengths():
    data = cd.deck_with_charts((T.LINE_MARKERS, cat(list("abcde"), ("A", (1, 2, 3)), ("B", (5, 4, 3, 2, 1))),
                                with_edits(no_text_size)))
    (chart,) = charts(data)
    assert chart["label"].endswith("2 series, 5 categories")
    kids = chart["primitives"]
    width = next(k for k in kids if k["kind"] == "shape" and k["geometry"] == "line"
                 and stroke(k).get("color") not in ("#D9D9D9", "#666666"))["stroke"]["width"]
    segments = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "line" and stroke(k)["width"] == width
                and stroke(k)["color"] not in ("#D9D9D9", "#666666")]
    assert len(segments) == 8
    diamonds = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "custom"]
    # Markers of 7 pt; the legend's swatches are the smaller squares.
    squares = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "rect" and k["w"] > 9]
    assert len(diamonds) == 5 and len(squares) == 5
    assert all(len(k["path"]) == 5 for k in diamonds)
    assert all(abs(k["w"] - 28 / 3) < 1e-3 and abs(k["h"] - 28 / 3) < 1e-3 for k in diamonds + squares)
    assert kids.index(diamonds[-1]) < kids.index(squares[0])


def scaling(log_base=None, minimum=None):
    def edit(space):
        s = cd.first(space, "c:chart/c:plotArea/c:valAx/c:scaling")
        for el in list(s):
            s.remove(el)
        if log_base:
            etree.SubElement(s, cd.q("c:logBase")).set("val", str(log_base))
        etree.SubElement(s, cd.q("c:orientation")).set("val", "minMax")
        if minimum is not None:
            etree.SubElement(s, cd.q("c:min")).set("val", str(minimum))
    return edit


@pytest.mark.parametrize("chart_type,values,edits,first_ticks", [
    (T.COLUMN_STACKED_100, ((1, 2), (3, 4)), [], ["100%", "80%"]),
    (T.COLUMN_CLUSTERED, ((1, 10, 100, 1000),), [scaling(10, 1)], ["1000", "100", "10", "1"]),
])
def test_value_axis_ticks(chart_type, values, edits, first_ticks):
    series = [(f"S{i}", v) for i, v in enumerate(values)]
    data = deck(chart_type, cat([str(i) for i in range(len(values[0]))], *series), *edits)
    assert texts(children(data))[:len(first_ticks)] == first_ticks


def legend(position="r"):
    def edit(space):
        chart = cd.first(space, "c:chart")
        el = etree.SubElement(chart, cd.q("c:legend"))
        etree.SubElement(el, cd.q("c:legendPos")).set("val", position)
        etree.SubElement(el, cd.q("c:overlay")).set("val", "0")
        chart.remove(el)
        chart.insert(list(chart).index(chart.find(cd.q("c:plotArea"))) + 1, el)
    return edit


def test_right_legend_lists_stacked_series_top_down():
    data = deck(T.COLUMN_STACKED, cat(["x", "y"], ("A", (1, 2)), ("B", (3, 4)), ("C", (5, 6))), legend())
    kids = children(data)
    tail = kids[-6:]
    assert [k["kind"] for k in tail] == ["shape", "textBox"] * 3
    assert texts(tail) == ["C", "B", "A"]
    assert all(abs(k["w"] - 5.3) < 1e-4 and abs(k["h"] - 5.3) < 1e-4 for k in tail[::2])

    ten = deck(T.COLUMN_CLUSTERED, cat(["x"], *[(f"S{i}", (i,)) for i in range(10)]), legend())
    entries = [k for k in children(ten)[-20:] if k["kind"] == "textBox" and texts([k])[0].startswith("S")]
    assert len(entries) == 8


def title(text):
    def edit(space):
        chart = cd.first(space, "c:chart")
        t = etree.fromstring(
            f'<c:title xmlns:c="{cd.C}" xmlns:a="{cd.A}"><c:tx><c:rich><a:bodyPr/><a:p><a:r><a:t>{text}</a:t>'
            '</a:r></a:p></c:rich></c:tx><c:overlay val="0"/></c:title>')
        chart.insert(0, t)
        cd.first(space, "c:chart/c:autoTitleDeleted").set("val", "0")
    return edit


def test_title_is_the_first_text_box():
    data = deck(T.COLUMN_CLUSTERED, cat(["Q1"], ("A", (1,))), title("Quarterly Sales"))
    (chart,) = charts(data)
    first = next(k for k in chart["primitives"] if k["kind"] == "textBox")
    assert first["paragraphs"][0]["align"] == "center"
    run = first["paragraphs"][0]["runs"][0]
    assert (run["text"], run["bold"], run["fontSizePt"]) == ("Quarterly Sales", True, 9.75)
    assert chart["label"].startswith("Quarterly Sales, column chart")

    long = "x" * 150
    (cut,) = charts(deck(T.COLUMN_CLUSTERED, cat(["Q1"], ("A", (1,))), title(long)))
    first = next(k for k in cut["primitives"] if k["kind"] == "textBox")
    assert first["paragraphs"][0]["runs"][0]["text"] == "x" * 120
    assert cut["label"].startswith(long + ", ")


def surface(wireframe):
    def edit(space):
        group = cd.first(space, "c:chart/c:plotArea/c:barChart")
        group.tag = cd.q("c:surfaceChart")
        for tag in ("c:barDir", "c:grouping", "c:gapWidth", "c:overlap", "c:varyColors"):
            for el in group.findall(cd.q(tag)):
                group.remove(el)
        if wireframe:
            w = etree.Element(cd.q("c:wireframe"))
            w.set("val", "1")
            group.insert(0, w)
    return edit


@pytest.mark.parametrize("wireframe", [False, True])
def test_surface_grid(wireframe):
    data = deck(T.COLUMN_CLUSTERED, cat(list("abcde"), *[(f"S{k}", (1, 2, 3, 4, 5)) for k in range(3)]),
                surface(wireframe))
    kids = children(data)
    rects = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "rect"]
    thin = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "line" and stroke(k)["width"] == 0.5]
    assert (len(rects), len(thin)) == ((0, 30) if wireframe else (15, 0))


def bubble_widths(size_represents=None):
    data = BubbleChartData()
    s = data.add_series("B")
    s.add_data_point(1, 1, 1)
    s.add_data_point(2, 2, 4)
    edits = []
    if size_represents:
        def edit(space):
            group = cd.first(space, "c:chart/c:plotArea/c:bubbleChart")
            el = etree.SubElement(group, cd.q("c:sizeRepresents"))
            el.set("val", size_represents)
            group.remove(el)
            group.insert(list(group).index(group.findall(cd.q("c:ser"))[-1]) + 1, el)
        edits.append(edit)
    kids = children(deck(T.BUBBLE, data, *edits))
    bubbles = [k for k in kids if k["kind"] == "shape" and k["geometry"] == "custom"]
    return [b["w"] for b in bubbles]


def test_bubble_sizes():
    small, big = bubble_widths()
    assert abs(big / small - 2) < 1e-3
    small, big = bubble_widths("w")
    assert abs(big / small - 4) < 1e-3


def number_format_label(code):
    def edit(space):
        group = cd.first(space, "c:chart/c:plotArea/c:barChart")
        labels = etree.SubElement(group, cd.q("c:dLbls"))
        etree.SubElement(labels, cd.q("c:numFmt")).set("formatCode", code)
        labels.find(cd.q("c:numFmt")).set("sourceLinked", "0")
        for tag, val in (("c:showLegendKey", "0"), ("c:showVal", "1"), ("c:showCatName", "0"),
                         ("c:showSerName", "0"), ("c:showPercent", "0"), ("c:showBubbleSize", "0")):
            etree.SubElement(labels, cd.q(tag)).set("val", val)
        group.remove(labels)
        group.insert(list(group).index(group.find(cd.q("c:ser"))) + 1, labels)
    return edit


@pytest.mark.parametrize("code,value,text", [
    ("0.00", 1234.56, "1234.56"), ("#,##0", 1234.56, "1,235"), ("0%", 1234.56, "123456%"),
    ("[Red]0.0", 1234.56, "1234.6"), ("[$€-407]#,##0.00", 1234.56, "€1,234.56"),
    ("0.00E+00", 1234.56, "1235"), ("d/m/yyyy", 1234.56, "1235"), ("General", 1234.56, "1235"),
    ('0" units"', 5, "5 units"),
])
def test_data_label_number_formats(code, value, text):
    data = deck(T.COLUMN_CLUSTERED, cat(["x"], ("A", (value,))), number_format_label(code))
    assert texts(children(data))[-1] == text


def tick_labels_off(axis):
    def edit(space):
        cd.set_val(cd.first(space, f"c:chart/c:plotArea/c:{axis}/c:tickLblPos"), "none")
    return edit


def text_size(hundredths):
    def edit(space):
        cd.first(space, "c:txPr/a:p/a:pPr/a:defRPr").set("sz", str(hundredths))
    return edit


QUARTERS = cat(["Q1", "Q2", "Q3"], ("A", (10, 20, 35)))


@pytest.mark.parametrize("axis,shown", [("catAx", ["40", "30", "20", "10", "0"]), ("valAx", ["Q1", "Q2", "Q3"])])
def test_switched_off_tick_labels(axis, shown):
    kids = children(deck(T.COLUMN_CLUSTERED, QUARTERS, tick_labels_off(axis)))
    assert texts(kids) == shown
    # The gridlines stay either way.
    assert len([k for k in kids if is_gridline(k)]) == 5


def test_crowded_value_ticks_keep_round_multiples():
    # 40 pt labels over a 3-inch frame: every other tick of 0..40 by 10.
    data = cd.deck_with_charts((T.COLUMN_CLUSTERED, QUARTERS, text_size(4000)))
    kids = children(data)
    assert texts(kids)[:3] == ["40", "20", "0"]
    assert len([k for k in kids if is_gridline(k)]) == 3


def test_crowded_scatter_x_labels_keep_round_multiples():
    data = XyChartData()
    series = data.add_series("S")
    for x, y in ((0.7, 2.7), (1.8, 3.2), (2.6, 0.8)):
        series.add_data_point(x, y)
    kids = children(cd.deck_with_charts((T.XY_SCATTER_LINES, data, None)))
    boxes = [k for k in kids if k["kind"] == "textBox" and k["paragraphs"][0]["align"] == "center"]
    lines = sorted((k["lines"][0]["x"], k["lines"][0]["x"] + k["lines"][0]["width"]) for k in boxes)
    assert len(lines) >= 3
    assert all(a[1] <= b[0] for a, b in zip(lines, lines[1:]))


def rotated_extent(k):
    """Half the height of a text box's bounds once turned 45 degrees."""
    return (k["w"] + k["h"]) / 2 * 0.7071


def test_long_category_labels_turn_and_take_room_below():
    names = [f"Region number {i}" for i in range(12)]
    (chart,) = charts(deck(T.COLUMN_CLUSTERED, cat(names, ("A", tuple(range(12))))))
    labels = [k for k in chart["primitives"] if k["kind"] == "textBox" and texts([k])[0].startswith("Region")]
    assert [texts([k])[0] for k in labels] == names
    assert all(k["transform"]["rotationDeg"] == -45 for k in labels)
    bottom = chart["y"] + chart["h"]
    assert all(k["y"] + k["h"] / 2 + rotated_extent(k) <= bottom + 1 for k in labels)
    centres = [k["x"] + k["w"] / 2 + 0.7071 * k["w"] / 2 for k in labels]
    assert all(b > a for a, b in zip(centres, centres[1:]))


@pytest.mark.parametrize("chart_type", [T.COLUMN_CLUSTERED, T.LINE])
def test_many_short_category_labels_are_thinned(chart_type):
    names = [f"c{i}" for i in range(300)]
    kids = children(deck(chart_type, cat(names, ("A", tuple(i % 7 for i in range(300))))))
    labels = [k for k in kids if k["kind"] == "textBox" and texts([k])[0].startswith("c")]
    drawn = [int(texts([k])[0][1:]) for k in labels]
    stride = drawn[1] - drawn[0]
    assert stride > 1 and drawn == list(range(0, 300, stride))


def test_sixty_thousand_categories_spend_the_slide_budget():
    wide = cat(["a", "b"], ("A", (1, 2)), ("B", (3, 4)))
    small = cat(["Q1", "Q2"], ("A", (1, 2)))
    data = cd.deck_with_charts((T.COLUMN_CLUSTERED, wide, with_edits(no_text_size, cd.wide_caches(60000))),
                               (T.COLUMN_CLUSTERED, small, with_edits(no_text_size)))
    first, second = charts(data)
    assert first["label"] == "Untitled chart, column chart, 2 series, 60000 categories"
    assert 0 < len(first["primitives"]) <= 100_000
    assert second["label"] == "Untitled chart, column chart, 1 series, 2 categories"
    assert second["primitives"] == []


CHART_DECKS = [p for p in corpus_decks() if b"ppt/charts/chart" in p.read_bytes()]


def test_libreoffice_resaved_deck_renders():
    soffice = shutil.which("soffice")
    if not soffice or not CHART_DECKS:
        pytest.skip("LibreOffice or the corpus is not available")
    source = next((p for p in CHART_DECKS if "cht-charts" in p.name), CHART_DECKS[0])
    with tempfile.TemporaryDirectory() as tmp:
        shutil.copy(source, Path(tmp) / "in.pptx")
        subprocess.run([soffice, "--headless", "--convert-to", "pptx", "--outdir", str(Path(tmp) / "out"),
                        str(Path(tmp) / "in.pptx")], check=True, capture_output=True, timeout=180)
        resaved = (Path(tmp) / "out" / "in.pptx").read_bytes()
    deck_ = opened(resaved)
    drawn = 0
    for i in range(len(deck_.slide_ids)):
        prims = deck_.render_slide(i).to_dict()["primitives"]
        drawn += sum(1 for p in prims if p["kind"] == "chart")
        assert deck_.render_png(i, scale=0.25).bytes.startswith(b"\x89PNG")
    assert drawn > 0

