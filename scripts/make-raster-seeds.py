#!/usr/bin/env python3
"""Writes the seed inputs of the raster decoder fuzz targets
(src/raster/fuzz/corpus/<target>/) with Pillow: one small picture per format
variant the painter reads, plus a JPEG with an EXIF orientation."""
import io
from pathlib import Path

from PIL import Image

ROOT = Path(__file__).resolve().parents[1] / "src" / "raster" / "fuzz" / "corpus"


def picture(mode, size=(7, 5)):
    image = Image.new(mode, size)
    for y in range(size[1]):
        for x in range(size[0]):
            value = (x * 37 + y * 91) % 256
            image.putpixel((x, y), {"1": value & 1, "L": value, "P": value % 16, "RGB": (value, 255 - value, x * 30),
                                    "RGBA": (value, 40, 200, (y * 60) % 256), "CMYK": (value, 20, 30, 40)}[mode])
    return image


def encoded(image, fmt, **options):
    out = io.BytesIO()
    image.save(out, fmt, **options)
    return out.getvalue()


def main():
    exif = Image.Exif()
    exif[0x0112] = 6
    seeds = {
        "decode_png": {"rgba.png": encoded(picture("RGBA"), "PNG"), "palette.png": encoded(picture("P"), "PNG"),
                       "grey_interlaced.png": encoded(picture("L"), "PNG", interlace=1)},
        "decode_jpeg": {"rgb.jpg": encoded(picture("RGB"), "JPEG"),
                        "exif6.jpg": encoded(picture("RGB"), "JPEG", exif=exif.tobytes()),
                        "cmyk.jpg": encoded(picture("CMYK"), "JPEG"), "grey.jpg": encoded(picture("L"), "JPEG")},
        "decode_gif": {"still.gif": encoded(picture("P"), "GIF"),
                       "animated.gif": encoded(picture("P"), "GIF", save_all=True,
                                               append_images=[picture("P", (7, 5))], transparency=3)},
        "decode_webp": {"lossy.webp": encoded(picture("RGB"), "WEBP"),
                        "lossless_alpha.webp": encoded(picture("RGBA"), "WEBP", lossless=True)},
        "decode_tiff": {"rgb.tif": encoded(picture("RGB"), "TIFF"),
                        "rgba_lzw.tif": encoded(picture("RGBA"), "TIFF", compression="tiff_lzw")},
        "decode_bmp": {"rgb.bmp": encoded(picture("RGB"), "BMP"), "palette.bmp": encoded(picture("P"), "BMP"),
                       "mono.bmp": encoded(picture("1"), "BMP")},
    }
    seeds["picture_sniff"] = {"svg.svg": b"\xef\xbb\xbf <?xml version='1.0'?><svg xmlns='http://www.w3.org/2000/svg'/>",
                              "emf.emf": b"\x01\x00\x00\x00" + b"\x00" * 36 + b" EMF" + b"\x00" * 40,
                              **{name: data for group in ("decode_png", "decode_gif") for name, data in seeds[group].items()}}
    for target, files in seeds.items():
        folder = ROOT / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in files.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
