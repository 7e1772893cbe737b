"""Batch-edit requests: decoding a generated request of about 16 MiB.

The request holds all nine step kinds with text and search targets, guards,
style patches, rectangles, strokes and fills, and text with non-ASCII
characters and escapes. Our reader decodes it into records with every check
of the request format (strict keys, types, arity). Side by side in one run:
orjson.loads alone (parsing only, no checks), and orjson.loads followed by a
Python walk making the same checks. Seconds of the fastest round of each.
"""
import json
import random
import subprocess
import tempfile
import time
from pathlib import Path

SECONDS = 3.0
TARGET_BYTES = 16_000_000  # under the 16,777,216-byte request cap

WORDS = ["Hello", "world", "caf\u00e9", "na\u00efve", "\u00fcber", "\u65e5\u672c\u8a9e", "\U0001F600",
         "say \"hi\"", "back\\slash", "tab\there", "line\nbreak", "\u00a0nbsp", "plain", "text"]


def text(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n))


def text_target(rng):
    if rng.random() < 0.5:
        return {"kind": "range", "slideId": "slide:1:%d" % rng.randrange(300),
                "shapeId": "shape:1:%d" % rng.randrange(5000), "storyId": "story:shape:1:%d:0" % rng.randrange(5000),
                "start": rng.randrange(1000), "end": rng.randrange(1000, 2000)}
    return {"kind": "search", "within": {"slideId": "slide:1:%d" % rng.randrange(300),
                                         "shapeId": "shape:1:%d" % rng.randrange(5000),
                                         "storyId": "story:shape:1:%d:0" % rng.randrange(5000)},
            "text": text(rng, 2)}


def shape_target(rng):
    return {"slideId": "slide:1:%d" % rng.randrange(300), "shapeId": "shape:1:%d" % rng.randrange(5000)}


def guard(rng):
    return {"text": text(rng, 3)} if rng.random() < 0.5 else None


def color(rng):
    return "#%06X" % rng.randrange(1 << 24)


def step(rng, op):
    if op == "insertText":
        s = {"op": op, "target": text_target(rng), "at": rng.choice(["start", "end"]), "text": text(rng, 6)}
    elif op == "replaceText":
        s = {"op": op, "target": text_target(rng), "text": text(rng, 8)}
    elif op == "deleteText":
        s = {"op": op, "target": text_target(rng)}
    elif op == "formatText":
        s = {"op": op, "target": text_target(rng),
             "patch": {"bold": rng.random() < 0.5, "italic": None, "fontSizePt": rng.choice([12, 14.5, 18]),
                       "color": color(rng), "fontFamily": rng.choice(["Calibri", "DejaVu Sans", None]),
                       "underline": rng.choice(["sng", "none", None]), "spacingPt": 0.5}}
    elif op == "setParagraphAlignment":
        s = {"op": op, "target": text_target(rng), "alignment": rng.choice(["l", "ctr", "r", None])}
    elif op == "setSlideNotes":
        s = {"op": op, "target": {"slideId": "slide:1:%d" % rng.randrange(300)}, "text": text(rng, 12)}
    elif op == "setShapeRect":
        s = {"op": op, "target": shape_target(rng),
             "rect": {"x": rng.randrange(-10 ** 6, 10 ** 7), "y": rng.randrange(10 ** 7),
                      "width": rng.randrange(1, 10 ** 7), "height": rng.randrange(1, 10 ** 7)}}
        if rng.random() < 0.5:
            s["expect"] = {"rect": {"x": 0, "y": 0, "width": 914400, "height": 457200}}
        return s
    elif op == "setShapeFill":
        s = {"op": op, "target": shape_target(rng), "color": color(rng) if rng.random() < 0.8 else None}
        if rng.random() < 0.5:
            s["expect"] = {"fill": {"type": "solid", "color": {"rgb": "%06X" % rng.randrange(1 << 24)}}}
        return s
    else:
        s = {"op": op, "target": shape_target(rng), "stroke": {"color": color(rng), "widthPt": 1.5}}
        if rng.random() < 0.5:
            s["expect"] = {"outline": {"width": 12700.0, "color": {"rgb": "000000"}}}
        return s
    g = guard(rng)
    if g is not None:
        s["expect"] = g
    return s


OPS = ["insertText", "replaceText", "deleteText", "formatText", "setParagraphAlignment", "setSlideNotes",
       "setShapeRect", "setShapeFill", "setShapeStroke"]


def generate():
    rng = random.Random(20260214)
    steps = []
    size = 0
    while size < TARGET_BYTES - 2000:
        s = step(rng, OPS[len(steps) % len(OPS)])
        steps.append(s)
        size += len(json.dumps(s, separators=(",", ":"), ensure_ascii=False).encode()) + 1
    request = {"expectVersion": "00000000000000ab-3", "source": "agent", "history": "separate", "steps": steps}
    return json.dumps(request, separators=(",", ":"), ensure_ascii=False).encode(), len(steps)


# ---- the same checks in Python, over orjson's objects ----

class Refused(ValueError):
    pass


def keys_of(obj, allowed, required):
    for k in obj:
        if k not in allowed:
            raise Refused("unknown field `%s`" % k)
    for k in required:
        if k not in obj:
            raise Refused("missing field `%s`" % k)


def is_str(v):
    if type(v) is not str:
        raise Refused("expected a string")


def opt_str(v):
    if v is not None and type(v) is not str:
        raise Refused("expected a string")


def opt_num(v):
    if v is not None and (type(v) not in (int, float) or type(v) is bool):
        raise Refused("expected f64")


def opt_bool(v):
    if v is not None and type(v) is not bool:
        raise Refused("expected a boolean")


def i64(v):
    if type(v) is not int or not -(1 << 63) <= v < (1 << 63):
        raise Refused("expected i64")


def u32(v):
    if type(v) is not int or not 0 <= v <= 0xFFFFFFFF:
        raise Refused("expected u32")


RANGE_KEYS = {"kind", "slideId", "shapeId", "storyId", "start", "end"}
STORY_KEYS = {"slideId", "shapeId", "storyId"}


def check_text_target(t):
    if type(t) is not dict:
        raise Refused("expected struct TextTarget")
    kind = t.get("kind")
    if kind == "range" or kind == 0:
        keys_of(t, RANGE_KEYS, RANGE_KEYS)
        is_str(t["slideId"]); is_str(t["shapeId"]); is_str(t["storyId"]); u32(t["start"]); u32(t["end"])
    elif kind == "search" or kind == 1:
        keys_of(t, {"kind", "within", "text"}, ("kind", "within", "text"))
        w = t["within"]
        if type(w) is not dict:
            raise Refused("expected struct StoryTarget")
        keys_of(w, STORY_KEYS, STORY_KEYS)
        is_str(w["slideId"]); is_str(w["shapeId"]); is_str(w["storyId"]); is_str(t["text"])
    else:
        raise Refused("unknown variant")


def check_shape_target(t):
    if type(t) is not dict:
        raise Refused("expected struct ShapeTarget")
    keys_of(t, {"slideId", "shapeId"}, ("slideId", "shapeId"))
    is_str(t["slideId"]); is_str(t["shapeId"])


def check_text_guard(g):
    if g is None:
        return
    if type(g) is not dict:
        raise Refused("expected struct TextGuard")
    keys_of(g, {"text"}, ("text",))
    is_str(g["text"])


def check_rect(r):
    if type(r) is not dict:
        raise Refused("expected struct ShapeRect")
    for k in ("x", "y", "width", "height"):
        if k not in r:
            raise Refused("missing field")
        i64(r[k])


def check_color_value(c):
    if type(c) is not dict:
        raise Refused("expected struct ColorValue")
    for k in ("rgb", "themeColor", "themeTint", "themeShade"):
        opt_str(c.get(k))
    opt_bool(c.get("auto"))
    for k in ("luminanceModulation", "luminanceOffset", "saturationModulation", "alpha"):
        opt_num(c.get(k))


def check_patch(p):
    if type(p) is not dict:
        raise Refused("expected struct TextStylePatch")
    opt_bool(p.get("bold")); opt_bool(p.get("italic")); opt_num(p.get("fontSizePt"))
    opt_str(p.get("color")); opt_str(p.get("fontFamily")); opt_str(p.get("underline"))
    opt_num(p.get("spacingPt")); opt_num(p.get("baselinePct"))


def check_step(s):
    if type(s) is not dict:
        raise Refused("expected internally tagged enum EditStep")
    op = s.get("op")
    if op == "insertText":
        keys_of(s, {"op", "target", "at", "text", "expect"}, ("op", "target", "at", "text"))
        check_text_target(s["target"])
        if s["at"] not in ("start", "end"):
            raise Refused("unknown variant")
        is_str(s["text"]); check_text_guard(s.get("expect"))
    elif op == "replaceText" or op == "setSlideNotes":
        keys_of(s, {"op", "target", "text", "expect"}, ("op", "target", "text"))
        if op == "replaceText":
            check_text_target(s["target"])
        else:
            t = s["target"]
            if type(t) is not dict:
                raise Refused("expected struct SlideTarget")
            keys_of(t, {"slideId"}, ("slideId",))
            is_str(t["slideId"])
        is_str(s["text"]); check_text_guard(s.get("expect"))
    elif op == "deleteText":
        keys_of(s, {"op", "target", "expect"}, ("op", "target"))
        check_text_target(s["target"]); check_text_guard(s.get("expect"))
    elif op == "formatText":
        keys_of(s, {"op", "target", "patch", "expect"}, ("op", "target", "patch"))
        check_text_target(s["target"]); check_patch(s["patch"]); check_text_guard(s.get("expect"))
    elif op == "setParagraphAlignment":
        keys_of(s, {"op", "target", "alignment", "expect"}, ("op", "target", "alignment"))
        check_text_target(s["target"]); opt_str(s["alignment"]); check_text_guard(s.get("expect"))
    elif op == "setShapeRect":
        keys_of(s, {"op", "target", "rect", "expect"}, ("op", "target", "rect"))
        check_shape_target(s["target"]); check_rect(s["rect"])
        e = s.get("expect")
        if e is not None:
            keys_of(e, {"rect"}, ("rect",)); check_rect(e["rect"])
    elif op == "setShapeFill":
        keys_of(s, {"op", "target", "color", "expect"}, ("op", "target", "color"))
        check_shape_target(s["target"]); opt_str(s["color"])
        e = s.get("expect")
        if e is not None:
            keys_of(e, {"fill"}, ("fill",))
            f = e["fill"]
            if f is not None:
                if type(f) is not dict or "type" not in f:
                    raise Refused("expected struct ShapeFill")
                is_str(f["type"])
                if f.get("color") is not None:
                    check_color_value(f["color"])
    elif op == "setShapeStroke":
        keys_of(s, {"op", "target", "stroke", "expect"}, ("op", "target", "stroke"))
        check_shape_target(s["target"])
        st = s["stroke"]
        if type(st) is not dict:
            raise Refused("expected struct ShapeStroke")
        opt_str(st.get("color")); opt_num(st.get("widthPt"))
        e = s.get("expect")
        if e is not None:
            keys_of(e, {"outline"}, ("outline",))
            o = e["outline"]
            if o is not None:
                opt_num(o.get("width"))
                if o.get("color") is not None:
                    check_color_value(o["color"])
    else:
        raise Refused("unknown variant")


def check_request(r):
    if type(r) is not dict:
        raise Refused("expected struct EditRequest")
    keys_of(r, {"expectVersion", "source", "history", "steps"}, ("expectVersion", "steps"))
    is_str(r["expectVersion"])
    if r.get("source", "host") not in ("host", "agent") or r.get("history", "separate") not in ("separate", "none"):
        raise Refused("unknown variant")
    steps = r["steps"]
    if type(steps) is not list:
        raise Refused("expected a sequence")
    for s in steps:
        check_step(s)
    return len(steps)


def timed(fn, seconds):
    best = float("inf")
    start = time.perf_counter()
    while True:
        t0 = time.perf_counter()
        result = fn()
        t1 = time.perf_counter()
        best = min(best, t1 - t0)
        if t1 - start >= seconds:
            return best, result


def rows(ctx):
    import orjson

    data, steps = generate()
    loads_s, _ = timed(lambda: orjson.loads(data), SECONDS)
    walk_s, walked = timed(lambda: check_request(orjson.loads(data)), SECONDS)
    assert walked == steps
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        out.write(data)
        path = out.name
    try:
        result = subprocess.run([str(ctx.binary("bench_requests")), path, str(SECONDS)],
                                check=True, capture_output=True, text=True)
    finally:
        Path(path).unlink()
    ours = json.loads(result.stdout.strip().splitlines()[-1])
    assert ours["steps"] == steps
    note = "%.1f MiB, %d steps" % (len(data) / 2 ** 20, steps)
    yield {"benchmark": "edit request read", "ours": ours["seconds"] * 1e3, "peer": "orjson.loads",
           "peer_value": loads_s * 1e3, "unit": "ms", "note": note}
    yield {"benchmark": "edit request read", "ours": ours["seconds"] * 1e3, "peer": "orjson.loads + checks",
           "peer_value": walk_s * 1e3, "unit": "ms", "note": note}
