// The output record classes: Media, Png and DisplayList, with `write` (all
// three) and `to_dict` (DisplayList).
#include <span>

#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/classes/record_spec.h"
#include "python/core/gil.h"
#include "python/io/file_io.h"
#include "python/io/os_error.h"

namespace vmq::python {

namespace {

std::span<const std::uint8_t> payload_of(const MediaRecord& media) { return media.bytes; }
std::span<const std::uint8_t> payload_of(const PngRecord& png) { return png.bytes; }
std::span<const std::uint8_t> payload_of(const DisplayListRecord& display_list) {
  return {reinterpret_cast<const std::uint8_t*>(display_list.json.data()),
          display_list.json.size()};
}

constexpr const char* kPathParameter[] = {"path"};

template <class T>
constexpr ArgSpec write_spec(const char* class_name) {
  return ArgSpec{class_name, "write", kPathParameter, 1, {}};
}

// write(path): the payload replaces the file through a temporary file beside
// it, so a failure never leaves an existing file truncated.
template <class T, const char* ClassName>
PyObject* write_method(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        static constexpr ArgSpec spec = write_spec<T>(ClassName);
        PyObject* bound[1];
        if (!bind_arguments(spec, args, kwargs, bound)) return nullptr;
        std::string path;
        if (!convert_path(bound[0], "path", path)) return nullptr;
        // The record is immutable and `self` stays referenced by the caller,
        // so its buffer may be read without the interpreter lock.
        const std::span<const std::uint8_t> payload = payload_of(record_value<T>(self));
        std::optional<FileError> error =
            without_gil([&] { return write_file_replacing(path, payload); });
        if (error) return raise_os_error(*error, path);
        Py_RETURN_NONE;
      },
      nullptr);
}

PyObject* display_list_to_dict(PyObject* self, PyObject*) {
  return guarded(
      [&]() -> PyObject* {
        PyRef json_module(PyImport_ImportModule("json"));
        if (!json_module) return nullptr;
        PyRef loads(PyObject_GetAttrString(json_module.get(), "loads"));
        if (!loads) return nullptr;
        PyRef text(to_python(record_value<DisplayListRecord>(self).json));
        if (!text) return nullptr;
        return PyObject_CallFunctionObjArgs(loads.get(), text.get(), nullptr);
      },
      nullptr);
}

constexpr char kMediaName[] = "Media";
constexpr char kPngName[] = "Png";
constexpr char kDisplayListName[] = "DisplayList";
constexpr char kWriteDoc[] = "write($self, path)\n--\n\n";

std::uint64_t media_length(const MediaRecord& media) { return media.bytes.size(); }
std::uint64_t png_length(const PngRecord& png) { return png.bytes.size(); }
std::uint64_t display_list_length(const DisplayListRecord& d) { return d.primitive_count; }

#define VMQ_WRITE_METHOD(Type, name)                                                       \
  {"write", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&write_method<Type, name>)), \
   METH_VARARGS | METH_KEYWORDS, kWriteDoc}

// --- Media
PyGetSetDef media_members[] = {
    VMQ_MEMBER(MediaRecord, path),
    VMQ_MEMBER(MediaRecord, content_type),
    VMQ_MEMBER(MediaRecord, bytes),
    VMQ_GETSET_END,
};
PyMethodDef media_methods[] = {VMQ_WRITE_METHOD(MediaRecord, kMediaName), {nullptr, nullptr, 0, nullptr}};
PyType_Slot media_slots[] = {
    VMQ_RECORD_SLOTS(MediaRecord, media_members),
    {Py_tp_methods, media_methods},
    {Py_tp_doc, const_cast<char*>("One embedded binary part, such as a slide's image.")},
    {Py_mp_length, reinterpret_cast<void*>(&record_length<MediaRecord, media_length>)},
    VMQ_SLOTS_END,
};
PyType_Spec media_spec = VMQ_RECORD_TYPE_SPEC(MediaRecord, "Media", media_slots);

// --- Png
PyGetSetDef png_members[] = {
    VMQ_MEMBER(PngRecord, width),
    VMQ_MEMBER(PngRecord, height),
    VMQ_MEMBER_DOC(PngRecord, skipped_images,
                   "Pictures the backend could not draw: bytes missing from the package,\n"
                   "undecodable, or past its budget."),
    VMQ_MEMBER(PngRecord, bytes),
    VMQ_GETSET_END,
};
PyMethodDef png_methods[] = {VMQ_WRITE_METHOD(PngRecord, kPngName), {nullptr, nullptr, 0, nullptr}};
PyType_Slot png_slots[] = {
    VMQ_RECORD_SLOTS(PngRecord, png_members),
    {Py_tp_methods, png_methods},
    {Py_tp_doc, const_cast<char*>("One rasterized slide.")},
    {Py_mp_length, reinterpret_cast<void*>(&record_length<PngRecord, png_length>)},
    VMQ_SLOTS_END,
};
PyType_Spec png_spec = VMQ_RECORD_TYPE_SPEC(PngRecord, "Png", png_slots);

// --- DisplayList
PyGetSetDef display_list_members[] = {
    VMQ_MEMBER(DisplayListRecord, width),
    VMQ_MEMBER(DisplayListRecord, height),
    VMQ_MEMBER(DisplayListRecord, contract_version),
    VMQ_MEMBER(DisplayListRecord, json),
    VMQ_GETSET_END,
};
PyMethodDef display_list_methods[] = {
    {"to_dict", &display_list_to_dict, METH_NOARGS, "to_dict($self)\n--\n\n"},
    VMQ_WRITE_METHOD(DisplayListRecord, kDisplayListName),
    {nullptr, nullptr, 0, nullptr},
};
PyType_Slot display_list_slots[] = {
    VMQ_RECORD_SLOTS(DisplayListRecord, display_list_members),
    {Py_tp_methods, display_list_methods},
    {Py_tp_doc,
     const_cast<char*>("A laid-out slide as the renderer's display list, for hosts that paint it\n"
                       "themselves; [`PyPresentation::render_png`] rasterizes it here instead.")},
    {Py_mp_length,
     reinterpret_cast<void*>(&record_length<DisplayListRecord, display_list_length>)},
    VMQ_SLOTS_END,
};
PyType_Spec display_list_spec =
    VMQ_RECORD_TYPE_SPEC(DisplayListRecord, "DisplayList", display_list_slots);

}  // namespace

const PyType_Spec* output_class_spec(ClassId id) {
  switch (id) {
    case ClassId::kMedia: return &media_spec;
    case ClassId::kPng: return &png_spec;
    case ClassId::kDisplayList: return &display_list_spec;
    default: return nullptr;
  }
}

}  // namespace vmq::python
