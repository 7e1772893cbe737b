"""Our SVG drawing against two independent renderers (cairosvg, resvg) on the
re-emitted text at our raster size: SSIM at least 0.95 against each peer
wherever the peers agree that closely with each other."""
import io

import pytest

from conftest import import_driver
from svg_pictures import picture_set

cairosvg = pytest.importorskip("cairosvg")
resvg_py = pytest.importorskip("resvg_py")
np = pytest.importorskip("numpy")
metrics = pytest.importorskip("skimage.metrics")
Image = pytest.importorskip("PIL.Image")

BUDGET = 1 << 24


def on_white(rgba):
    a = rgba[..., 3:4].astype(np.float64) / 255.0
    return (rgba[..., :3].astype(np.float64) * a + 255.0 * (1 - a)).mean(axis=2)


def png_to_array(png, width, height):
    image = Image.open(io.BytesIO(png)).convert("RGBA")
    if image.size != (width, height):
        image = image.resize((width, height))
    return np.asarray(image)


def ssim(a, b):
    return metrics.structural_similarity(a, b, data_range=255.0)


@pytest.fixture(scope="module")
def driver():
    try:
        return import_driver("_vmq_svg_driver")
    except ImportError:
        pytest.skip("SVG driver not built (make drivers)")


def test_pictures_match_the_peers_where_they_agree(driver):
    compared, listed = 0, []
    for name, text in picture_set().items():
        code, canonical = driver.canonical(text.encode())
        assert code == 255, name
        code, width, height, rgba = driver.render(text.encode(), BUDGET)
        assert code == 255, name
        ours = on_white(np.frombuffer(rgba, np.uint8).reshape(height, width, 4))
        cairo = on_white(png_to_array(cairosvg.svg2png(bytestring=canonical.encode(), output_width=width,
                                                       output_height=height), width, height))
        resvg = on_white(png_to_array(bytes(resvg_py.svg_to_bytes(svg_string=canonical, width=width, height=height)),
                                      width, height))
        if ssim(cairo, resvg) < 0.95:
            listed.append((name, "peers disagree"))
            continue
        assert ssim(ours, cairo) >= 0.95, name
        assert ssim(ours, resvg) >= 0.95, name
        compared += 1
    print("compared", compared, "listed", listed)
    assert compared >= 5
