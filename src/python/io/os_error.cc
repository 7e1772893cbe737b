#include "python/io/os_error.h"

#include "python/core/py_ref.h"
#include "python/core/engine_text.h"

namespace vmq::python {

PyObject* raise_os_error(const FileError& error, const std::string& path) {
  PyRef code(error.code ? PyLong_FromLong(*error.code) : PyRef::borrowed(Py_None).release());
  PyRef message(engine_text_to_python(error.message));
  PyRef filename(
      PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size())));
  if (!code || !message || !filename) return nullptr;
  // OSError(errno, strerror, filename) picks the subclass for the code itself.
  PyRef exception(PyObject_CallFunctionObjArgs(PyExc_OSError, code.get(), message.get(),
                                               filename.get(), nullptr));
  if (!exception) return nullptr;
  PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception.get())), exception.get());
  return nullptr;
}

}  // namespace vmq::python
