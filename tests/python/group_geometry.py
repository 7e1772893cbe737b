"""Where the members of turned or mirrored groups belong, worked out from a
slide's own XML with plain matrices: each group maps its child space onto its
box, then mirrors and turns about its box centre. Used by the scene tests and
the scene benchmark."""
import math
import re
import zipfile

from lxml import etree

A = "{http://schemas.openxmlformats.org/drawingml/2006/main}"
P = "{http://schemas.openxmlformats.org/presentationml/2006/main}"
PX_PER_EMU = 1 / 9525
LEAVES = {P + "sp", P + "pic", P + "cxnSp", P + "graphicFrame"}


def mul(m, n):
    return [[sum(m[i][k] * n[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def translate(x, y):
    return [[1, 0, x], [0, 1, y], [0, 0, 1]]


def scale(sx, sy):
    return [[sx, 0, 0], [0, sy, 0], [0, 0, 1]]


def turn(deg, flip_h, flip_v):
    r = math.radians(deg)
    c, s = math.cos(r), math.sin(r)
    return mul([[c, -s, 0], [s, c, 0], [0, 0, 1]], scale(-1 if flip_h else 1, -1 if flip_v else 1))


def apply(m, x, y):
    return m[0][0] * x + m[0][1] * y + m[0][2], m[1][0] * x + m[1][1] * y + m[1][2]


def flag(element, name):
    return element.get(name) in ("1", "true")


def xfrm_of(element):
    for path in ("p:spPr/a:xfrm", "p:grpSpPr/a:xfrm", "p:xfrm"):
        found = element.find(path.replace("p:", P).replace("a:", A))
        if found is not None:
            return found
    return None


def box_of(xfrm):
    off, ext = xfrm.find(A + "off"), xfrm.find(A + "ext")
    if off is None or ext is None:
        return None
    return int(off.get("x")), int(off.get("y")), int(ext.get("cx")), int(ext.get("cy"))


def orientation(xfrm):
    return int(xfrm.get("rot", "0")) / 60000, flag(xfrm, "flipH"), flag(xfrm, "flipV")


def expected_members(slide_root):
    """{shape id: (centre x px, centre y px, 2x2 orientation)} of every leaf inside at
    least one turned or mirrored group. Each level has a frame map (its child EMU onto
    its box in the parent's pixels, scale and offset only) and the composed turns of
    the groups around it, each a mirror-then-turn about that group's box centre."""
    out = {}

    def walk(parent, frame, turns, linear, turned):
        for child in parent:
            if child.tag == P + "grpSp":
                xfrm = xfrm_of(child)
                box = box_of(xfrm) if xfrm is not None else None
                if box is None:
                    continue
                x, y, w, h = box
                ch_off, ch_ext = xfrm.find(A + "chOff"), xfrm.find(A + "chExt")
                cx0 = int(ch_off.get("x")) if ch_off is not None else x
                cy0 = int(ch_off.get("y")) if ch_off is not None else y
                cw = int(ch_ext.get("cx")) if ch_ext is not None else w
                chh = int(ch_ext.get("cy")) if ch_ext is not None else h
                left, top = apply(frame, x, y)
                width, height = abs(w * frame[0][0]), abs(h * frame[1][1])
                sx = width / cw if cw else frame[0][0]
                sy = height / chh if chh else frame[1][1]
                child_frame = mul(translate(left, top), mul(scale(sx, sy), translate(-cx0, -cy0)))
                rot, fh, fv = orientation(xfrm)
                centre = (left + width / 2, top + height / 2)
                about = mul(translate(*centre), mul(turn(rot, fh, fv), translate(-centre[0], -centre[1])))
                walk(child, child_frame, mul(turns, about), mul(linear, turn(rot, fh, fv)),
                     turned or rot != 0 or fh or fv)
            elif child.tag in LEAVES and turned:
                xfrm = xfrm_of(child)
                box = box_of(xfrm) if xfrm is not None else None
                nv = child.find(".//" + P + "cNvPr")
                if box is None or nv is None or box[2] <= 0 or box[3] <= 0:
                    continue
                x, y, w, h = box
                rot, fh, fv = orientation(xfrm)
                own = mul(linear, turn(rot, fh, fv))
                out[int(nv.get("id"))] = (*apply(turns, *apply(frame, x + w / 2, y + h / 2)),
                                          [row[:2] for row in own[:2]])

    tree = slide_root.find(f"{P}cSld/{P}spTree")
    walk(tree, scale(PX_PER_EMU, PX_PER_EMU), translate(0, 0), turn(0, False, False), False)
    return out


def slide_xml(path, part_path):
    with zipfile.ZipFile(path) as z:
        return etree.fromstring(z.read(part_path))


def decks_with_turned_groups(paths):
    """(deck path, slide part path) pairs whose slide has a turned or mirrored group."""
    found = []
    for path in paths:
        with zipfile.ZipFile(path) as z:
            for name in sorted(z.namelist()):
                if not re.fullmatch(r"ppt/slides/slide\d+\.xml", name):
                    continue
                data = z.read(name)
                if b"grpSp" not in data:
                    continue
                root = etree.fromstring(data)
                for group in root.iter(P + "grpSp"):
                    xfrm = xfrm_of(group)
                    if xfrm is not None and orientation(xfrm) != (0, False, False):
                        found.append((path, name))
                        break
    return found


def primitive_orientation(primitive):
    t = primitive.get("transform", {})
    m = turn(t.get("rotationDeg", 0) or 0, t.get("flipH", False), t.get("flipV", False))
    return [row[:2] for row in m[:2]]


def orientation_error_deg(a, b):
    """The angle between two orientations; 180 when their mirror parity differs."""
    det_a = a[0][0] * a[1][1] - a[0][1] * a[1][0]
    det_b = b[0][0] * b[1][1] - b[0][1] * b[1][0]
    if (det_a > 0) != (det_b > 0):
        return 180.0
    # a^T b is a rotation (or a mirror product reduced to one); its angle.
    c = a[0][0] * b[0][0] + a[1][0] * b[1][0]
    s = a[0][0] * b[0][1] + a[1][0] * b[1][1]
    return abs(math.degrees(math.atan2(s, c)))
