"""Small decks with charts, written by python-pptx's chart API, with XML
edits where its API has no switch (3-D plots, scatter and doughnut tweaks,
ofPie, odd caches). Each builder returns the deck's bytes."""
import copy
import io

from lxml import etree
from pptx import Presentation
from pptx.chart.data import CategoryChartData, XyChartData
from pptx.enum.chart import XL_CHART_TYPE
from pptx.util import Inches

C = "http://schemas.openxmlformats.org/drawingml/2006/chart"
A = "http://schemas.openxmlformats.org/drawingml/2006/main"


def q(tag):
    prefix, local = tag.split(":")
    return "{%s}%s" % ({"c": C, "a": A}[prefix], local)


def deck_with_charts(*specs, slides=1):
    """One slide per entry of `specs` (or all on the first slide when
    `slides` is 1): each spec is (chart type, chart data, edit or None)."""
    prs = Presentation()
    slide = prs.slides.add_slide(prs.slide_layouts[6])
    for spec in specs:
        chart_type, data, edit = spec
        frame = slide.shapes.add_chart(chart_type, Inches(1), Inches(1), Inches(4), Inches(3), data)
        if edit:
            edit(frame.chart._chartSpace)
    out = io.BytesIO()
    prs.save(out)
    return out.getvalue()


def category_data(categories, *series):
    data = CategoryChartData()
    data.categories = categories
    for name, values in series:
        data.add_series(name, values)
    return data


def first(space, path):
    found = space.find(".//" + "/".join(q(p) for p in path.split("/")))
    assert found is not None, path
    return found


def set_val(element, value):
    element.set("val", value)


def rename(element, tag):
    element.tag = q(tag)


def replace_cache(space, ser_index, values_xml):
    """Puts `values_xml` (the inside of a c:numCache) into the series' values."""
    ser = space.findall(".//" + q("c:ser"))[ser_index]
    cache = ser.find(q("c:val")).find(".//" + q("c:numCache"))
    for child in list(cache):
        cache.remove(child)
    wrapper = etree.fromstring('<w xmlns:c="%s">%s</w>' % (C, values_xml))
    for child in wrapper:
        cache.append(child)


def strip_fills(space):
    for sp in space.findall(".//" + q("c:ser") + "/" + q("c:spPr")):
        sp.getparent().remove(sp)


def add_solid_fill(space, ser_index, rgb):
    ser = space.findall(".//" + q("c:ser"))[ser_index]
    sp = etree.SubElement(ser, q("c:spPr"))
    fill = etree.SubElement(sp, q("a:solidFill"))
    etree.SubElement(fill, q("a:srgbClr")).set("val", rgb)
    # c:spPr must follow c:tx in schema order; readers here do not care.
    ser.remove(sp)
    ser.insert(3, sp)


def many_plot_groups(count):
    def edit(space):
        plot_area = first(space, "c:chart/c:plotArea")
        group = plot_area.find(q("c:barChart"))
        for _ in range(count - 1):
            plot_area.insert(1, copy.deepcopy(group))
    return edit


def series_groups(*counts):
    """Plot groups of line series, `counts` series each."""
    def edit(space):
        plot_area = first(space, "c:chart/c:plotArea")
        group = plot_area.find(q("c:lineChart"))
        template = group.find(q("c:ser"))
        for ser in group.findall(q("c:ser")):
            group.remove(ser)
        groups = [group] + [copy.deepcopy(group) for _ in counts[1:]]
        for before, g in zip(groups, groups[1:]):
            before.addnext(g)
        for g, n in zip(groups, counts):
            at = list(g).index(g.find(q("c:varyColors"))) + 1
            for i in range(n):
                g.insert(at + i, copy.deepcopy(template))
    return edit


def theme_accents(deck):
    """Accents 1 to 6 of a deck's first theme, as upper-case hex digits."""
    import io
    import re
    import zipfile

    with zipfile.ZipFile(io.BytesIO(deck)) as z:
        theme = z.read("ppt/theme/theme1.xml").decode()
    return {n: re.search(r"<a:accent%d>\s*<a:srgbClr val=\"([0-9A-Fa-f]{6})\"" % n, theme).group(1).upper()
            for n in range(1, 7)}


def wide_caches(count):
    """Rewrites every series' category and value caches to `count` points,
    straight in the chart XML: far quicker than having python-pptx write a
    workbook of that many rows, and the workbook is never read."""
    def edit(space):
        names = "".join(f'<c:pt idx="{i}"><c:v>c{i}</c:v></c:pt>' for i in range(count))
        for n, ser in enumerate(space.findall(".//" + q("c:ser"))):
            values = "".join(f'<c:pt idx="{i}"><c:v>{(i * 7 + n * 3) % 100 + 1}</c:v></c:pt>' for i in range(count))
            for tag, inner in (("c:cat", f'<c:ptCount val="{count}"/>{names}'),
                               ("c:val", f'<c:formatCode>General</c:formatCode><c:ptCount val="{count}"/>{values}')):
                cache = ser.find(q(tag))[0][1]
                for child in list(cache):
                    cache.remove(child)
                for child in etree.fromstring('<w xmlns:c="%s">%s</w>' % (C, inner)):
                    cache.append(child)
    return edit
