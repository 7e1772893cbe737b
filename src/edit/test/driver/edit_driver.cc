// Test-only CPython driver over deck opening, so pytest can check what a
// freshly opened deck document holds with an independent Yjs peer.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <span>
#include <string>

#include "edit/session/fingerprint.h"
#include "edit/session/open_from_bytes.h"
#include "edit/session/open_session.h"
#include "pptx/load/package_loader.h"

namespace {

using namespace vmq;

std::span<const uint8_t> bytes_of(const Py_buffer& view) {
  return {static_cast<const uint8_t*>(view.buf), static_cast<size_t>(view.len)};
}

PyObject* raise_edit_error(const edit::EditError& error) {
  PyErr_SetString(PyExc_ValueError, edit::fmt_edit_error(error).c_str());
  return nullptr;
}

// open_deck(data: bytes, client_id: int) -> bytes: the full-state update of
// the opened session's document.
PyObject* open_deck(PyObject*, PyObject* args) {
  Py_buffer view;
  unsigned long long client_id = 1;
  if (!PyArg_ParseTuple(args, "y*K", &view, &client_id)) return nullptr;
  edit::EditResult<edit::SessionPtr> session = edit::EditError{};
  Py_BEGIN_ALLOW_THREADS;
  session = edit::open_session_from_bytes(bytes_of(view), pptx::ParseLimits{}, client_id);
  Py_END_ALLOW_THREADS;
  PyBuffer_Release(&view);
  if (!session) return raise_edit_error(session.error());
  const auto update = edit::cached_full_update(**session);
  return PyBytes_FromStringAndSize(update->data(), static_cast<Py_ssize_t>(update->size()));
}

// bootstrap_update(data: bytes) -> bytes: the scratch document's update.
PyObject* bootstrap_update(PyObject*, PyObject* args) {
  Py_buffer view;
  if (!PyArg_ParseTuple(args, "y*", &view)) return nullptr;
  auto loaded = pptx::load::parse_package(bytes_of(view), pptx::ParseLimits{});
  const std::string fingerprint = edit::source_fingerprint(bytes_of(view));
  PyBuffer_Release(&view);
  if (auto* failed = std::get_if<opc::PackageError>(&loaded)) {
    PyErr_SetString(PyExc_ValueError, failed->display().c_str());
    return nullptr;
  }
  auto update = edit::bootstrap_update(std::get<pptx::PptxPackage>(loaded), fingerprint);
  if (!update) return raise_edit_error(update.error());
  return PyBytes_FromStringAndSize(update->data(), static_cast<Py_ssize_t>(update->size()));
}

PyMethodDef kMethods[] = {
    {"open_deck", open_deck, METH_VARARGS, "Opens .pptx bytes; returns the full-state update."},
    {"bootstrap_update", bootstrap_update, METH_VARARGS, "The bootstrap update of .pptx bytes."},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "_vmq_edit_driver", "Deck document test driver.", -1, kMethods,
                       nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__vmq_edit_driver() { return PyModule_Create(&kModule); }
