"""Charts read with a deck, checked through the deck document's package
text (decoded by pycrdt): against python-pptx's reading of every corpus
chart, and over a table of fixture decks made by chart_decks.py."""
import json
import math

import pytest

from conftest import corpus_decks

pycrdt = pytest.importorskip("pycrdt")
pptx = pytest.importorskip("pptx")
from pycrdt import Doc, Map  # noqa: E402

import chart_decks as cd  # noqa: E402
from pptx.chart.data import XyChartData  # noqa: E402
from pptx.enum.chart import XL_CHART_TYPE  # noqa: E402


@pytest.fixture(scope="module")
def drv():
    return pytest.importorskip("_velmarquinth_pptx")


def package_text(module, data):
    """The package text of a freshly opened deck, as a Yjs peer reads it."""
    deck = module.Presentation.open_collaborative(data, client_id=7)
    doc = Doc()
    doc.apply_update(deck.state_as_update())
    text = doc.get("pptx:meta", type=Map)["packageJson"]
    return bytes(text).decode() if not isinstance(text, str) else text


def charts_of(drv, data):
    return json.loads(package_text(drv, data))["charts"]


def test_charts_in_the_package_text(drv):
    data = cd.deck_with_charts(
        (XL_CHART_TYPE.COLUMN_CLUSTERED, cd.category_data(["a", "b"], ("S1", (1, 2)), ("S2", (None, 3))), None))
    text = package_text(drv, data)
    charts = json.loads(text)["charts"]
    assert len(charts) == 1
    assert list(charts[0].keys()) == ["partPath", "themePartPath", "chart"]
    assert charts[0]["partPath"] == "ppt/charts/chart1.xml"
    assert charts[0]["themePartPath"] == "ppt/theme/theme1.xml"
    chart = charts[0]["chart"]
    assert chart["chartType"] == "column"
    assert [s["name"] for s in chart["series"]] == ["S1", "S2"]
    assert chart["series"][1]["values"] == [None, 3.0]
    assert chart["axes"]["category"]["labels"] == ["a", "b"]
    # Two opens give the same text.
    assert package_text(drv, data) == text


def test_chart_fixture_table(drv):
    pie_values = '<c:ptCount val="3"/><c:pt idx="0"><c:v>3</c:v></c:pt><c:pt idx="2"><c:v>5</c:v></c:pt>'

    def pie_gaps(space):
        cd.strip_fills(space)
        cd.replace_cache(space, 0, pie_values)

    def pie_gaps_solid(space):
        pie_gaps(space)
        cd.add_solid_fill(space, 0, "123456")

    def bar_dir_cval(space):
        bar_dir = cd.first(space, "c:chart/c:plotArea/c:barChart/c:barDir")
        del bar_dir.attrib["val"]
        bar_dir.set("{%s}val" % cd.C, "bar")

    def three_d(space):
        cd.rename(cd.first(space, "c:chart/c:plotArea/c:barChart"), "c:bar3DChart")

    def of_pie(space):
        cd.rename(cd.first(space, "c:chart/c:plotArea/c:pieChart"), "c:ofPieChart")

    def sparse(space):
        cd.replace_cache(space, 0, '<c:pt idx="0"><c:v>1</c:v></c:pt><c:pt idx="1"><c:v>2</c:v></c:pt>'
                                   '<c:pt idx="3"><c:v>4</c:v></c:pt>')

    def counted(space):
        cd.replace_cache(space, 0, '<c:ptCount val="3"/><c:pt idx="0"><c:v>1</c:v></c:pt>'
                                   '<c:pt idx="5"><c:v>6</c:v></c:pt>')

    def far_point(space):
        cd.replace_cache(space, 0, '<c:pt idx="99999999"><c:v>1</c:v></c:pt>')

    def legend_tr(space):
        legend = space.find(".//" + cd.q("c:legend"))
        if legend is None:
            legend = cd.etree.SubElement(cd.first(space, "c:chart"), cd.q("c:legend"))
        position = legend.find(cd.q("c:legendPos"))
        if position is None:
            position = cd.etree.SubElement(legend, cd.q("c:legendPos"))
            legend.insert(0, position)
        cd.set_val(position, "tr")

    def outer_layout(space):
        plot_area = cd.first(space, "c:chart/c:plotArea")
        layout = plot_area.find(cd.q("c:layout"))
        if layout is None:
            layout = cd.etree.SubElement(plot_area, cd.q("c:layout"))
            plot_area.insert(0, layout)
        manual = cd.etree.fromstring(
            '<c:manualLayout xmlns:c="%s"><c:layoutTarget val="outer"/><c:xMode val="edge"/><c:yMode val="edge"/>'
            '<c:x val="0.1"/><c:y val="0.1"/><c:w val="0.5"/><c:h val="0.5"/></c:manualLayout>' % cd.C)
        layout.append(manual)

    # The accents of python-pptx's default template theme, which the decks use.
    accent = cd.theme_accents(cd.deck_with_charts())
    cat = cd.category_data
    xy = XyChartData()
    xy.add_series("XY").add_data_point(1, 2)
    rows = [
        ("barDir bar", XL_CHART_TYPE.BAR_CLUSTERED, cat(["a"], ("s", (1,))), None,
         lambda c: (c["chartType"], c["plotGroups"][0]["chartType"]) == ("bar", "bar")),
        ("barDir from c:val", XL_CHART_TYPE.BAR_CLUSTERED, cat(["a"], ("s", (1,))), bar_dir_cval,
         lambda c: c["chartType"] == "bar"),
        ("3-D bar", XL_CHART_TYPE.BAR_CLUSTERED, cat(["a"], ("s", (1,))), three_d,
         lambda c: c["plotGroups"][0]["chartType"] == "bar"),
        ("scatter", XL_CHART_TYPE.XY_SCATTER, xy, None,
         lambda c: (c["chartType"], c["plotGroups"][0]["chartType"]) == ("line", "scatter")),
        ("ofPie", XL_CHART_TYPE.PIE, cat(["a"], ("s", (1,))), of_pie,
         lambda c: (c["chartType"], c["plotGroups"][0]["chartType"]) == ("pie", "ofPie")),
        ("70 plot groups", XL_CHART_TYPE.COLUMN_CLUSTERED, cat(["a"], ("s", (1,))), cd.many_plot_groups(70),
         lambda c: len(c["plotGroups"]) == 64),
        ("1,500 series", XL_CHART_TYPE.LINE, cat(["a"], ("s", (1,))), cd.series_groups(1000, 300, 200),
         lambda c: [len(g["series"]) for g in c["plotGroups"]] == [1000, 24, 0]),
        ("pie gaps", XL_CHART_TYPE.PIE, cat(["a", "b", "c"], ("s", (3, 4, 5))), pie_gaps,
         lambda c: c["plotGroups"][0]["series"][0].get("points") ==
         [{"index": 0.0, "color": "#" + accent[1]}, {"index": 2.0, "color": "#" + accent[3]}]),
        ("pie gaps, solid", XL_CHART_TYPE.PIE, cat(["a", "b", "c"], ("s", (3, 4, 5))), pie_gaps_solid,
         lambda c: "points" not in c["plotGroups"][0]["series"][0]),
        ("idx 0, 1, 3", XL_CHART_TYPE.LINE, cat(["a"], ("s", (1,))), sparse,
         lambda c: c["series"][0]["values"] == [1.0, 2.0, None, 4.0]),
        ("ptCount 3", XL_CHART_TYPE.LINE, cat(["a"], ("s", (1,))), counted,
         lambda c: c["series"][0]["values"] == [1.0]),
        ("far point", XL_CHART_TYPE.LINE, cat(["a"], ("s", (1,))), far_point,
         lambda c: len(c["series"][0]["values"]) == 100000 and set(c["series"][0]["values"]) == {None}),
        ("legend tr", XL_CHART_TYPE.PIE, cat(["a"], ("s", (1,))), legend_tr,
         lambda c: c["legend"]["position"] == "topRight"),
        ("outer layout", XL_CHART_TYPE.LINE, cat(["a"], ("s", (1,))), outer_layout,
         lambda c: "plotLayout" not in c),
    ]
    failures = []
    for name, chart_type, data, edit, check in rows:
        deck = cd.deck_with_charts((chart_type, data, edit))
        charts = charts_of(drv, deck)
        if len(charts) != 1 or not check(charts[0]["chart"]):
            failures.append((name, json.dumps(charts)[:400]))
    assert not failures


DECKS = corpus_decks()


def our_text(text):
    return "" if text is None else text


def cache_points(ref):
    """The points of a cache below `ref` as python-pptx reads them: ptCount
    entries, None where no point stands, idx past ptCount dropped."""
    if ref is None:
        return None
    cache = next((e for e in ref.iter() if e.tag in (cd.q("c:numCache"), cd.q("c:strCache"), cd.q("c:numLit"),
                                                     cd.q("c:strLit"), cd.q("c:lvl"))), None)
    if cache is None:
        return []
    count = cache.find(cd.q("c:ptCount"))
    points = [None] * (int(count.get("val")) if count is not None else 0)
    for pt in cache.findall(cd.q("c:pt")):
        idx, v = int(pt.get("idx")), pt.find(cd.q("c:v"))
        if idx < len(points) and v is not None:
            points[idx] = v.text or ""
    return points


def lxml_plots(blob):
    """Plot groups of a chart part read with lxml, for the 3-D kinds python-pptx
    refuses: per group, the first series' categories and each series' name and values."""
    from lxml import etree

    area = etree.fromstring(blob).find(cd.q("c:chart") + "/" + cd.q("c:plotArea"))
    plots = []
    for group in area:
        if not isinstance(group.tag, str) or not group.tag.endswith("Chart"):
            continue
        series = []
        for ser in group.findall(cd.q("c:ser")):
            names = ser.xpath("./c:tx//c:pt/c:v/text()", namespaces={"c": cd.C})
            values = []
            for v in cache_points(ser.find(cd.q("c:val"))) or []:
                try:
                    values.append(None if v is None else float(v))
                except ValueError:
                    values.append(None)
            series.append((names[0] if names else "", values))
        first = group.find(cd.q("c:ser"))
        cat = first.find(cd.q("c:cat")) if first is not None else None
        categories = None if cat is None else [("" if c is None else c).strip() for c in cache_points(cat)]
        plots.append((categories, series))
    return plots


def compare_lists(theirs, mine, same):
    """Equal under the comparison's rule: our lists end at the last point,
    where the peer pads to ptCount."""
    theirs = list(theirs)
    while theirs and theirs[-1] in (None, "") and len(theirs) > len(mine):
        theirs.pop()
    return len(theirs) == len(mine) and all(same(a, b) for a, b in zip(theirs, mine))


def same_value(a, b):
    return (a is None) == (b is None) and (a is None or math.isclose(a, b))


def lxml_differences(deck, part, blob, chart):
    """What a small lxml reading of the caches finds different from ours."""
    groups = chart["plotGroups"]
    plots = lxml_plots(blob)
    if len(plots) != len(groups):
        return [(deck, part, "3-D plot count", len(plots), len(groups))]
    found = []
    for (categories, series), group in zip(plots, groups):
        if group["series"] and categories is not None and not compare_lists(
                categories, group["series"][0]["categories"], lambda a, b: a == b):
            found.append((deck, part, "3-D categories", categories[:5], group["series"][0]["categories"][:5]))
        if len(series) != len(group["series"]):
            found.append((deck, part, "3-D series count", len(series), len(group["series"])))
            continue
        for (name, values), s in zip(series, group["series"]):
            if name.strip() != our_text(s.get("name")):
                found.append((deck, part, "3-D name", name, s.get("name")))
            if not compare_lists(values, s["values"], same_value):
                found.append((deck, part, "3-D values", values[:5], s["values"][:5]))
    return found


@pytest.mark.skipif(not DECKS, reason="shared corpus not found")
def test_corpus_charts_match_python_pptx(drv):
    from pptx import Presentation

    compared = 0
    compared_3d = 0
    differences = []
    for deck in DECKS:
        data = deck.read_bytes()
        try:
            charts = charts_of(drv, data)
        except Exception:  # decks that do not open here
            continue
        ours = {c["partPath"]: c["chart"] for c in charts}
        try:
            prs = Presentation(str(deck))
        except Exception:  # python-pptx refuses some corpus decks
            continue
        for slide in prs.slides:
            for shape in slide.shapes:
                if not getattr(shape, "has_chart", False) or not shape.has_chart:
                    continue
                part = str(shape.chart.part.partname).lstrip("/")
                if part not in ours:
                    differences.append((deck.name, part, "missing"))
                    continue
                try:
                    plots = list(shape.chart.plots)
                    for plot in plots:
                        list(plot.series)
                except Exception:
                    # 3-D plot kinds python-pptx does not read: their caches are
                    # read with lxml instead.
                    differences += lxml_differences(deck.name, part, shape.chart.part.blob, ours[part])
                    compared_3d += 1
                    continue
                groups = ours[part]["plotGroups"]
                compared += 1
                if len(plots) != len(groups):
                    differences.append((deck.name, part, "plot count", len(plots), len(groups)))
                    continue
                for plot, group in zip(plots, groups):
                    peer = list(plot.series)
                    first_ser = plot._element.find(".//" + cd.q("c:ser"))
                    if group["series"] and first_ser is not None and first_ser.find(cd.q("c:cat")) is not None:
                        theirs = [str(c).strip() for c in plot.categories]
                        mine = group["series"][0]["categories"]
                        while theirs and theirs[-1] == "" and len(theirs) > len(mine):
                            theirs.pop()
                        if theirs != mine:
                            differences.append((deck.name, part, "categories", theirs[:5], mine[:5]))
                    if len(peer) != len(group["series"]):
                        differences.append((deck.name, part, "series count"))
                        continue
                    for ps, s in zip(peer, group["series"]):
                        if ps.name.strip() != our_text(s.get("name")):
                            differences.append((deck.name, part, "name", ps.name, s.get("name")))
                        theirs = list(ps.values)
                        mine = s["values"]
                        # Our lists end at the last point; python-pptx pads to ptCount.
                        while theirs and theirs[-1] is None and len(theirs) > len(mine):
                            theirs.pop()
                        if len(theirs) != len(mine) or any(
                            (a is None) != (b is None) or (a is not None and not math.isclose(a, b))
                            for a, b in zip(theirs, mine)
                        ):
                            differences.append((deck.name, part, "values", theirs[:5], mine[:5]))
    assert compared > 0 and compared_3d > 0
    assert not differences, differences[:10]


@pytest.mark.skipif(not DECKS, reason="shared corpus not found")
def test_every_corpus_chart_part_loads_once(drv):
    """Each chart part of a corpus deck's package is one chart of its package text."""
    import re
    import zipfile

    parts = decks = 0
    for deck in DECKS:
        try:
            charts = charts_of(drv, deck.read_bytes())
        except Exception:  # decks that do not open here
            continue
        paths = [c["partPath"] for c in charts]
        with zipfile.ZipFile(deck) as z:
            entries = sorted(n for n in z.namelist() if re.fullmatch(r"ppt/charts/chart\d+\.xml", n))
        assert sorted(paths) == entries, deck.name
        parts += len(paths)
        decks += bool(paths)
    assert parts > 0
    if len(DECKS) == 106:  # the shared corpus as its README describes it
        assert (parts, decks) == (105, 23)
