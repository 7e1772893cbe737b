// _vmq_raster_driver: the PNG writer of the rasteriser and libspng's, over
// the same straight RGBA canvas, for the encoding benchmark. Test-only.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <spng.h>

#include <vector>

#include "raster/png/png_encoder.h"

namespace {

// On true the caller holds the buffer view and must release it; on false a Python error is set and
// nothing is left to release.
bool canvas_args(PyObject* args, Py_buffer& view, unsigned& width, unsigned& height) {
  if (!PyArg_ParseTuple(args, "y*II", &view, &width, &height)) return false;
  // Widened before multiplying, since 65536 × 65536 would wrap to 0 in 32 bits.
  if (uint64_t(view.len) != uint64_t(width) * height * 4) {
    PyBuffer_Release(&view);
    PyErr_SetString(PyExc_ValueError, "canvas is not width * height * 4 bytes");
    return false;
  }
  return true;
}

// Our writer (the canvas is straight RGBA, so every pixel is taken as opaque
// or already straight: the benchmark feeds opaque slides).
PyObject* encode_ours(PyObject*, PyObject* args) {
  Py_buffer view;
  unsigned width, height;
  if (!canvas_args(args, view, width, height)) return nullptr;
  // Declared ahead of the macro because Py_BEGIN_ALLOW_THREADS opens a scope of its own; the empty
  // vector is only a starting value.
  vmq::raster::RasterResult<std::vector<uint8_t>> png(std::vector<uint8_t>{});
  Py_BEGIN_ALLOW_THREADS png = vmq::raster::encode_png(
      {static_cast<const uint8_t*>(view.buf), size_t(width) * 4, width, height, vmq::raster::PixelLayout::Rgba});
  // The view keeps the canvas in place while the interpreter lock is given up, and the lock must
  // be held again before the view is released.
  Py_END_ALLOW_THREADS PyBuffer_Release(&view);
  if (!png.ok()) {
    PyErr_SetString(PyExc_RuntimeError, png.error().text.c_str());
    return nullptr;
  }
  return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(png->data()), Py_ssize_t(png->size()));
}

// libspng at compression level 1 with its own filter choice.
PyObject* encode_spng(PyObject*, PyObject* args) {
  Py_buffer view;
  unsigned width, height;
  if (!canvas_args(args, view, width, height)) return nullptr;
  spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1);
  spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1);
  spng_ihdr ihdr{};
  ihdr.width = width;
  ihdr.height = height;
  ihdr.bit_depth = 8;
  // Eight bits over four channels, matching the four bytes per pixel that canvas_args checked.
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
  spng_set_ihdr(ctx, &ihdr);
  int rc;
  // SPNG_FMT_PNG says the input already has the layout set in the header, and FINALIZE ends the
  // PNG after the image.
  Py_BEGIN_ALLOW_THREADS rc = spng_encode_image(ctx, view.buf, size_t(view.len), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  Py_END_ALLOW_THREADS PyBuffer_Release(&view);
  if (rc != 0) {
    spng_ctx_free(ctx);
    PyErr_SetString(PyExc_RuntimeError, spng_strerror(rc));
    return nullptr;
  }
  size_t size = 0;
  int error = 0;
  // The caller owns the returned buffer, so it outlives the context and is freed below, once
  // Python has copied it.
  void* data = spng_get_png_buffer(ctx, &size, &error);
  spng_ctx_free(ctx);
  if (data == nullptr) {
    PyErr_SetString(PyExc_RuntimeError, spng_strerror(error));
    return nullptr;
  }
  PyObject* out = PyBytes_FromStringAndSize(static_cast<const char*>(data), Py_ssize_t(size));
  free(data);
  return out;
}

PyMethodDef methods[] = {
    {"encode_png", encode_ours, METH_VARARGS, "encode_png(rgba, width, height) -> PNG bytes (ours)"},
    {"encode_png_spng", encode_spng, METH_VARARGS, "encode_png_spng(rgba, width, height) -> PNG bytes (libspng)"},
    {nullptr, nullptr, 0, nullptr},
};

// The -1 means the module has no per-module state.
PyModuleDef module = {PyModuleDef_HEAD_INIT, "_vmq_raster_driver", nullptr, -1, methods};

}  // namespace

PyMODINIT_FUNC PyInit__vmq_raster_driver() { return PyModule_Create(&module); }
