// Saving: `save` hands the deck back as .pptx bytes, `save_path` writes
// them to a file. The package is built with the interpreter lock released;
// `save_path` releases it again for the write, which replaces the file
// whole or leaves it as it was.
#include <cstdint>
#include <string>
#include <vector>

#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/core/gil.h"
#include "python/io/file_io.h"
#include "python/io/os_error.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

Result<std::vector<std::uint8_t>> save_allow_threads(PresentationState& state) {
  const DeckSession& session = *state.session;
  return without_gil([&] { return session.save(); });
}

PyObject* method_save(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto saved = save_allow_threads(s);
                       if (!saved.ok()) return raise_binding_error(std::move(saved.error()));
                       const std::vector<std::uint8_t>& bytes = saved.value();
                       return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<Py_ssize_t>(bytes.size()));
                     });
}

constexpr const char* kPathParameter[] = {"path"};
constexpr ArgSpec kSavePathSpec{"Presentation", "save_path", kPathParameter, 1, {}};

PyObject* method_save_path(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kSavePathSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        std::string path;
        if (!convert_path(bound[0], "path", path)) return nullptr;
        auto saved = save_allow_threads(access.state());
        if (!saved.ok()) return raise_binding_error(std::move(saved.error()));
        const std::vector<std::uint8_t>& bytes = saved.value();
        auto failure = without_gil([&] { return write_file_replacing(path, bytes); });
        if (failure) return raise_os_error(*failure, path);
        Py_RETURN_NONE;
      },
      nullptr);
}

PyMethodDef saving_methods[] = {
    {"save", &method_save, METH_NOARGS, "save($self)\n--\n\n"},
    {"save_path", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_save_path)),
     METH_VARARGS | METH_KEYWORDS, "save_path($self, path)\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> saving_method_defs() { return method_group(saving_methods); }

}  // namespace vmq::python
