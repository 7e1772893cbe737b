// Test-only Python access to the package entry reader and package assembly,
// so pytest can check our archives against Python's zipfile.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <span>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package/package_writer.h"
#include "opc/zip/zip_writer.h"

namespace {

using vmq::opc::PackagePart;

std::span<const uint8_t> span_of(const Py_buffer& view) {
  return {static_cast<const uint8_t*>(view.buf), static_cast<size_t>(view.len)};
}

PyObject* bytes_of(std::span<const uint8_t> bytes) {
  return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes.data()), static_cast<Py_ssize_t>(bytes.size()));
}

// A list of (str, bytes) pairs as parts; false with a Python error set.
bool parts_from(PyObject* list, std::vector<PackagePart>& parts) {
  PyObject* items = PySequence_Fast(list, "parts must be a sequence of (path, bytes)");
  if (!items) return false;
  const Py_ssize_t count = PySequence_Fast_GET_SIZE(items);
  for (Py_ssize_t i = 0; i < count; ++i) {
    const char* path = nullptr;
    Py_ssize_t path_size = 0;
    Py_buffer content;
    if (!PyArg_ParseTuple(PySequence_Fast_GET_ITEM(items, i), "s#y*", &path, &path_size, &content)) {
      Py_DECREF(items);
      return false;
    }
    const auto bytes = span_of(content);
    parts.push_back(PackagePart{std::string(path, path_size), std::vector<uint8_t>(bytes.begin(), bytes.end())});
    PyBuffer_Release(&content);
  }
  Py_DECREF(items);
  return true;
}

PyObject* assembled(const vmq::opc::AssemblyResult& result) {
  if (auto* error = std::get_if<vmq::opc::AssemblyError>(&result)) {
    PyErr_SetString(PyExc_ValueError, error->text.c_str());
    return nullptr;
  }
  return bytes_of(std::get<std::vector<uint8_t>>(result));
}

PyObject* read_entries(PyObject*, PyObject* args) {
  Py_buffer data;
  if (!PyArg_ParseTuple(args, "y*", &data)) return nullptr;
  vmq::opc::PackageResult<vmq::opc::PackageEntries> result = vmq::opc::PackageError{};
  Py_BEGIN_ALLOW_THREADS
  result = vmq::opc::read_package_entries(span_of(data));
  Py_END_ALLOW_THREADS
  PyBuffer_Release(&data);
  if (auto* error = std::get_if<vmq::opc::PackageError>(&result)) {
    PyErr_SetString(PyExc_ValueError, error->display().c_str());
    return nullptr;
  }
  const auto& parts = std::get<vmq::opc::PackageEntries>(result).parts;
  PyObject* list = PyList_New(static_cast<Py_ssize_t>(parts.size()));
  if (!list) return nullptr;
  for (size_t i = 0; i < parts.size(); ++i) {
    PyObject* item = Py_BuildValue("(s#N)", parts[i].path.data(), static_cast<Py_ssize_t>(parts[i].path.size()),
                                   bytes_of(parts[i].bytes));
    if (!item) {
      Py_DECREF(list);
      return nullptr;
    }
    PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), item);
  }
  return list;
}

PyObject* write_package(PyObject*, PyObject* args) {
  PyObject* list = nullptr;
  Py_buffer source;
  if (!PyArg_ParseTuple(args, "Oy*", &list, &source)) return nullptr;
  std::vector<PackagePart> parts;
  if (!parts_from(list, parts)) {
    PyBuffer_Release(&source);
    return nullptr;
  }
  auto result = vmq::opc::write_package(parts, span_of(source));
  PyBuffer_Release(&source);
  return assembled(result);
}

PyObject* write_package_plain(PyObject*, PyObject* args) {
  PyObject* list = nullptr;
  if (!PyArg_ParseTuple(args, "O", &list)) return nullptr;
  std::vector<PackagePart> parts;
  if (!parts_from(list, parts)) return nullptr;
  return assembled(vmq::opc::write_package_plain(parts));
}

// Every entry and the end records in ZIP64 form, for checking that form
// against other readers.
PyObject* write_zip64(PyObject*, PyObject* args) {
  PyObject* list = nullptr;
  if (!PyArg_ParseTuple(args, "O", &list)) return nullptr;
  std::vector<PackagePart> parts;
  if (!parts_from(list, parts)) return nullptr;
  vmq::opc::zip::ZipWriter writer(vmq::opc::zip::Zip64Mode::Always);
  for (const auto& part : parts) {
    if (auto failure = writer.add_deflated(part.path, part.bytes)) {
      PyErr_SetString(PyExc_ValueError, failure->message.c_str());
      return nullptr;
    }
  }
  auto finished = writer.finish();
  if (auto* error = std::get_if<vmq::opc::zip::ZipError>(&finished)) {
    PyErr_SetString(PyExc_ValueError, error->message.c_str());
    return nullptr;
  }
  return bytes_of(std::get<std::vector<uint8_t>>(finished));
}

PyMethodDef methods[] = {
    {"read_entries", read_entries, METH_VARARGS, "read_entries(data) -> [(name, bytes)]"},
    {"write_package", write_package, METH_VARARGS, "write_package(parts, source) -> bytes"},
    {"write_package_plain", write_package_plain, METH_VARARGS, "write_package_plain(parts) -> bytes"},
    {"write_zip64", write_zip64, METH_VARARGS, "write_zip64(parts) -> bytes"},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef module = {PyModuleDef_HEAD_INIT, "_vmq_opc_driver", "ZIP package test driver", -1, methods,
                      nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit__vmq_opc_driver() { return PyModule_Create(&module); }
