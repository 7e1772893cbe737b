#!/usr/bin/env python3
"""Writes the seed pictures of the SVG chain fuzzer: a benign set and one file
per hostile case the chain must refuse."""
import pathlib

OUT = pathlib.Path(__file__).parent / "corpus" / "svg_load"
NS = "xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'"


def svg(inner, size="width='100' height='100'"):
    return f"<svg {NS} {size}>{inner}</svg>"


BENIGN = {
    "rect": '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"><rect width="100" height="50" fill="#00ff00"/></svg>',
    "shapes": svg("<circle cx='50' cy='50' r='40' fill='blue' stroke='black' stroke-width='3'/>"
                  "<ellipse cx='20' cy='80' rx='15' ry='8' fill='rgb(10,200,30)'/>"
                  "<polygon points='10,10 40,10 25,40' fill='orange'/><line x1='0' y1='0' x2='100' y2='100' stroke='red'/>"
                  "<rect x='60' y='5' width='30' height='20' rx='5' fill='#ccc' stroke-dasharray='4 2' stroke='#333'/>"),
    "arcs": svg("<path d='M10 50 A40 40 0 0 1 90 50 Q 50 90 10 50 z' fill='none' stroke='purple' stroke-width='2'/>"),
    "gradients": svg("<linearGradient id='a' x2='0.5' spreadMethod='reflect'><stop offset='0' stop-color='red'/>"
                     "<stop offset='1' stop-color='blue'/></linearGradient><linearGradient id='b' href='#a' "
                     "gradientTransform='rotate(45)'/><radialGradient id='r' gradientUnits='userSpaceOnUse' cx='50' "
                     "cy='50' r='30' spreadMethod='repeat'><stop offset='0' stop-color='#fff'/><stop offset='1' "
                     "stop-color='#000' stop-opacity='.5'/></radialGradient><rect width='50' height='100' fill='url(#b)'/>"
                     "<rect x='50' width='50' height='100' fill='url(#r)'/>"),
    "use_symbol": svg("<defs><symbol id='s' viewBox='0 0 10 10'><circle cx='5' cy='5' r='4' fill='green'/></symbol>"
                      "<g id='g'><rect width='10' height='10' fill='teal'/></g></defs><use href='#s' x='10' y='10' "
                      "width='40' height='40'/><use xlink:href='#g' x='70' y='70'/>"),
    "clip": svg("<clipPath id='c'><circle cx='50' cy='50' r='30'/></clipPath><g clip-path='url(#c)'>"
                "<rect width='100' height='100' fill='navy'/></g>"),
    "sheet": svg("<style>.a{fill:#f00}rect#b,g{stroke:blue !important}</style><rect class='a' width='40' height='40'/>"
                 "<rect id='b' x='50' width='40' height='40' style='fill:yellow;stroke:green'/>"),
    "groups": svg("<g opacity='0.5'><rect width='60' height='60' fill='red'/></g><g style='isolation:isolate;"
                  "mix-blend-mode:multiply'><rect x='30' y='30' width='60' height='60' fill='blue'/></g>"),
    "nested": svg("<svg x='10' y='10' width='50' height='50' viewBox='0 0 10 10' preserveAspectRatio='xMidYMid slice'>"
                  "<rect width='20' height='5' fill='maroon'/></svg>"),
    "hidden": svg("<title>t</title><text>words</text><image href='http://127.0.0.1:9/x.png' width='10' height='10'/>"
                  "<metadata><script/></metadata><rect width='10' height='10'/>"),
}

HOSTILE = {
    "doctype_entity": '<!DOCTYPE svg [<!ENTITY x SYSTEM "file:///X">]><svg>&x;</svg>',
    "billion_laughs": "<!DOCTYPE svg [<!ENTITY a 'ha'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;'>]><svg>&b;</svg>",
    "script": svg("<script>x</script>"),
    "foreign_object": svg("<foreignObject/>"),
    "pattern": svg("<pattern/>"),
    "mask": svg("<mask/>"),
    "filter": svg("<filter/>"),
    "switch": svg("<switch/>"),
    "script_in_title": svg("<title><script/></title>"),
    "fill_http": svg("<rect width='9' height='9' fill='url(http://127.0.0.1:9/a#g)'/>"),
    "fill_upper_url": svg("<rect width='9' height='9' fill='URL(http://127.0.0.1:9/a#g)'/>"),
    "style_data_url": svg("<rect style='fill:url(data:image/png;base64,AAAA)'/>"),
    "use_file": svg("<use href='o.svg#a'/>"),
    "use_data": svg("<use xlink:href='data:image/svg+xml,x'/>"),
    "style_import": svg("<style>@import url(http://127.0.0.1:9/x.css);</style>"),
    "style_comment": svg("<style>/* x */</style>"),
    "style_combinator": svg("<style>rect > g{}</style>"),
    "filter_attr": svg("<rect width='9' height='9' filter='url(#f)'/>"),
    "clip_inherit": svg("<rect width='9' height='9' clip-path='inherit'/>"),
    "style_inherit": svg("<rect style='x:inherit'/>"),
    "use_ancestor": svg("<g id='a'><use href='#a'/></g>"),
    "gradient_cycle": svg("<linearGradient id='a' href='#b'/><linearGradient id='b' href='#a'/>"),
    "deep": svg("<g>" * 64 + "</g>" * 64),
    "stops_257": svg("<linearGradient id='g'>" + "<stop/>" * 257 + "</linearGradient>"),
    "chain_5": svg("".join(f"<linearGradient id='g{i}' href='#g{i + 1}'/>" for i in range(1, 5)) +
                   "<linearGradient id='g5'/>"),
    "stroke_rotate": svg("<rect width='9' height='9' stroke='red'/><g transform='rotate(30)'/>"),
    "stacked": svg("<rect width='100' height='100' fill='red'/>" * 70),
    "foreign_root": "<svg xmlns='urn:other'/>",
    "raster_too_large": svg("", "width='9000' height='10'"),
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, text in {**{f"benign_{k}": v for k, v in BENIGN.items()},
                       **{f"hostile_{k}": v for k, v in HOSTILE.items()}}.items():
        (OUT / f"{name}.svg").write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
