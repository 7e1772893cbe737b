"""SVG pictures never reach outside the deck: a loopback server sees no request
for any reference an SVG picture makes, whether the picture is refused or drawn."""
import http.server
import io
import threading

import pytest

import scene_decks as d

import _velmarquinth_pptx as vmq

Image = pytest.importorskip("PIL.Image")

EMU = 9525


class Recorder(http.server.BaseHTTPRequestHandler):
    seen = []

    def do_GET(self):  # noqa: N802 (the handler's own name)
        Recorder.seen.append(self.path)
        self.send_response(200)
        self.end_headers()

    def log_message(self, *args):
        pass


@pytest.fixture(scope="module")
def server():
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Recorder)
    thread = threading.Thread(target=httpd.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{httpd.server_address[1]}"
    httpd.shutdown()


def svg(inner, extra=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'xmlns:xi="http://www.w3.org/2001/XInclude" width="20" height="20"{extra}>{inner}</svg>')


def cases(base):
    refused = [
        f'<!DOCTYPE svg [<!ENTITY x SYSTEM "{base}/entity">]>' + svg("&x;"),
        '<!DOCTYPE svg [<!ENTITY x SYSTEM "file:///X">]>' + svg("&x;"),
        f'<!DOCTYPE svg SYSTEM "{base}/dtd">' + svg('<rect width="5" height="5"/>'),
        svg(f'<rect width="5" height="5" fill="url({base}/a#g)"/>'),
        svg(f'<rect width="5" height="5" fill="URL({base}/a#g)"/>'),
        svg('<rect width="5" height="5" style="fill:url(data:image/svg+xml;base64,PHN2Zy8+)"/>'),
        svg(f'<use href="{base}/o.svg#a"/>'),
        svg('<use xlink:href="data:image/svg+xml;base64,PHN2Zy8+"/>'),
        svg(f'<style>@import url({base}/s.css);</style><rect width="5" height="5"/>'),
    ]
    drawn = [
        svg(f'<image href="{base}/x.png" width="5" height="5"/><rect width="5" height="5" fill="#00ff00"/>'),
        svg(f'<xi:include href="{base}/inc"/><rect width="5" height="5" fill="#00ff00"/>'),
        svg('<xi:include href="file:///X"/><rect width="5" height="5" fill="#00ff00"/>'),
    ]
    return [(text, 1) for text in refused] + [(text, 0) for text in drawn]


def deck_with(picture):
    rels = [("rId100", "image", "../media/p.svg")]
    shapes = d.pic(2, "P", "rId100", 0, 0, 100 * EMU, 100 * EMU) + d.sp(
        3, "R", 200 * EMU, 0, 100 * EMU, 100 * EMU,
        sppr='<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>')
    return d.build_deck([{"shapes": shapes, "rels": rels}], media={"p.svg": picture.encode()})


def test_no_picture_fetches_anything(server):
    for text, expected_skipped in cases(server):
        png = vmq.Presentation.open(deck_with(text)).render_png(0, scale=0.25)
        assert png.skipped_images == expected_skipped, text
        # The rest of the slide is drawn: the red square beside the picture.
        assert Image.open(io.BytesIO(png.bytes)).convert("RGB").getpixel((62, 12)) == (255, 0, 0), text
    assert Recorder.seen == []
