// _vmq_svg_driver: the SVG chain for the peer comparisons and the benchmark:
// the re-emitted text, and the picture drawn at its chosen raster size, as
// straight RGBA or as PNG by the rasteriser's writer. Test-only.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string>
#include <vector>

#include "raster/png/png_encoder.h"
#include "svg/picture.h"

namespace {

using namespace vmq::svg;

// canonical(bytes) -> (code, text or None)
PyObject* canonical(PyObject*, PyObject* args) {
  Py_buffer view;
  // On a wrong argument PyArg_ParseTuple has already set the Python exception, so returning
  // nullptr raises it. On success the view must be released once.
  if (!PyArg_ParseTuple(args, "y*", &view)) return nullptr;
  CanonicalSvg out;
  // Runs without the GIL. The view keeps the input bytes in place meanwhile, and the macro pair
  // opens its own block, so the result is declared before it.
  Py_BEGIN_ALLOW_THREADS out = canonical_svg_text(std::string_view(static_cast<const char*>(view.buf), size_t(view.len)));
  // The GIL is held again before the release, which is a Python API call.
  Py_END_ALLOW_THREADS PyBuffer_Release(&view);
  if (!passed(out.code)) return Py_BuildValue("(iO)", int(out.code), Py_None);
  return Py_BuildValue("(is#)", int(out.code), out.text.data(), Py_ssize_t(out.text.size()));
}

struct Drawn {
  SvgRejection code = kAccepted;
  SvgRaster raster;
  std::vector<uint8_t> png;
};

// Stops at the first refusal, so the code comes from the load or, if that passed, from the
// rasteriser. PNG encoding runs only on request.
Drawn draw(std::string_view text, unsigned long long budget, bool png) {
  Drawn d;
  SvgPicture picture = load_svg_picture(text, budget);
  d.code = picture.code;
  if (!passed(d.code)) return d;
  d.raster = rasterize_svg(picture.tree, picture.raster_width, picture.raster_height);
  d.code = d.raster.code;
  if (!passed(d.code) || !png) return d;
  // Rows are packed with no padding: a picture 400 wide has a stride of 1,600 bytes.
  auto encoded = vmq::raster::encode_png({d.raster.rgba.data(), size_t(d.raster.width) * 4, d.raster.width,
                                          d.raster.height, vmq::raster::PixelLayout::Rgba});
  // A failed encoding leaves png empty and the code accepted; render_png then returns None beside
  // that code.
  if (encoded.ok()) d.png = std::move(*encoded);
  return d;
}

// render(bytes, budget) -> (code, width, height, straight RGBA bytes or None)
PyObject* render(PyObject*, PyObject* args) {
  Py_buffer view;
  unsigned long long budget;
  // K does not check for overflow, so a budget of -1 arrives as the largest unsigned value.
  if (!PyArg_ParseTuple(args, "y*K", &view, &budget)) return nullptr;
  Drawn d;
  Py_BEGIN_ALLOW_THREADS d = draw(std::string_view(static_cast<const char*>(view.buf), size_t(view.len)), budget, false);
  Py_END_ALLOW_THREADS PyBuffer_Release(&view);
  if (!passed(d.code)) return Py_BuildValue("(iIIO)", int(d.code), 0u, 0u, Py_None);
  // The y# format copies the pixels into a new bytes object, so d may go out of scope on return.
  return Py_BuildValue("(iIIy#)", int(d.code), d.raster.width, d.raster.height,
                       reinterpret_cast<const char*>(d.raster.rgba.data()), Py_ssize_t(d.raster.rgba.size()));
}

// render_png(bytes, budget) -> (code, PNG bytes or None): load, draw, encode.
PyObject* render_png(PyObject*, PyObject* args) {
  Py_buffer view;
  unsigned long long budget;
  if (!PyArg_ParseTuple(args, "y*K", &view, &budget)) return nullptr;
  Drawn d;
  Py_BEGIN_ALLOW_THREADS d = draw(std::string_view(static_cast<const char*>(view.buf), size_t(view.len)), budget, true);
  Py_END_ALLOW_THREADS PyBuffer_Release(&view);
  if (!passed(d.code) || d.png.empty()) return Py_BuildValue("(iO)", int(d.code), Py_None);
  return Py_BuildValue("(iy#)", int(d.code), reinterpret_cast<const char*>(d.png.data()), Py_ssize_t(d.png.size()));
}

// The null entry ends the table; CPython reads on until it finds it.
PyMethodDef kMethods[] = {
    {"canonical", canonical, METH_VARARGS, "the re-emitted text of a picture"},
    {"render", render, METH_VARARGS, "a picture drawn at its raster size, straight RGBA"},
    {"render_png", render_png, METH_VARARGS, "a picture loaded, drawn and encoded as PNG"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "_vmq_svg_driver", "SVG chain test driver", -1, kMethods,
                       nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__vmq_svg_driver() { return PyModule_Create(&kModule); }
