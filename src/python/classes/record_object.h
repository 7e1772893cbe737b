// How a record class object holds its plain value, and the generic pieces of
// the record classes (allocation, deallocation, getters, repr, conversion of
// stored values to Python). Included only by the files that define classes
// and those that hand records to Python.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "python/classes/class_registry.h"
#include "python/core/fault.h"
#include "python/core/py_ref.h"
#include "python/core/engine_text.h"
#include "python/format/record_reprs.h"
#include "python/records/edits.h"
#include "python/records/outputs.h"
#include "python/records/snapshot.h"

namespace vmq::python {

template <class T>
struct RecordClass;  // ClassId of the Python class that carries a T

#define VMQ_RECORD_CLASS(Type, Id) \
  template <>                      \
  struct RecordClass<Type> {       \
    static constexpr ClassId id = ClassId::Id; \
  }
VMQ_RECORD_CLASS(DeckRecord, kDeck);
VMQ_RECORD_CLASS(SlideRecord, kSlide);
VMQ_RECORD_CLASS(ShapeRecord, kShape);
VMQ_RECORD_CLASS(StoryRecord, kStory);
VMQ_RECORD_CLASS(ParagraphRecord, kParagraph);
VMQ_RECORD_CLASS(TextRunRecord, kTextRun);
VMQ_RECORD_CLASS(RectValue, kRect);
VMQ_RECORD_CLASS(StrokeValue, kStroke);
VMQ_RECORD_CLASS(CommentRecord, kComment);
VMQ_RECORD_CLASS(MediaRecord, kMedia);
VMQ_RECORD_CLASS(PngRecord, kPng);
VMQ_RECORD_CLASS(DisplayListRecord, kDisplayList);
VMQ_RECORD_CLASS(SlideEditRecord, kSlideEdit);
VMQ_RECORD_CLASS(ShapeEditRecord, kShapeEdit);
VMQ_RECORD_CLASS(TransformEditRecord, kTransformEdit);
VMQ_RECORD_CLASS(FillEditRecord, kFillEdit);
VMQ_RECORD_CLASS(StrokeEditRecord, kStrokeEdit);
VMQ_RECORD_CLASS(AdjustEditRecord, kAdjustEdit);
VMQ_RECORD_CLASS(TextEditRecord, kTextEdit);
VMQ_RECORD_CLASS(CommentEditRecord, kCommentEdit);
#undef VMQ_RECORD_CLASS

template <class T>
concept Record = requires { RecordClass<T>::id; };

// An object holds its value through a shared handle right after the object
// header. Values are immutable once made, so the objects a list member hands
// out point into their parent's value instead of copying the subtree: every
// read still makes new objects, and nothing a user sees is shared.
template <class T>
using RecordHandle = std::shared_ptr<const T>;

template <class T>
constexpr std::size_t record_value_offset() {
  constexpr std::size_t align = alignof(RecordHandle<T>);
  return (sizeof(PyObject) + align - 1) / align * align;
}

template <class T>
constexpr int record_basic_size() {
  return static_cast<int>(record_value_offset<T>() + sizeof(RecordHandle<T>));
}

template <class T>
RecordHandle<T>& record_handle(PyObject* self) {
  return *std::launder(reinterpret_cast<RecordHandle<T>*>(reinterpret_cast<char*>(self) +
                                                           record_value_offset<T>()));
}

template <class T>
const T& record_value(PyObject* self) {
  return *record_handle<T>(self);
}

// Allocates objects of T's class; fetched once per batch of objects.
template <Record T>
struct RecordAllocator {
  PyTypeObject* type = nullptr;
  allocfunc alloc = nullptr;

  // False with an exception set when the class cannot be made.
  bool ready() {
    PyObject* object = class_type_for_result(RecordClass<T>::id);
    if (object == nullptr) return false;
    type = reinterpret_cast<PyTypeObject*>(object);
    alloc = reinterpret_cast<allocfunc>(PyType_GetSlot(type, Py_tp_alloc));
    return true;
  }

  // A new object holding `handle` (never null); null with an exception set.
  PyObject* make(RecordHandle<T> handle) const {
    PyObject* self = alloc(type, 0);
    if (self == nullptr) return nullptr;
    new (&record_handle<T>(self)) RecordHandle<T>(std::move(handle));
    return self;
  }
};

// A new object of T's class sharing `value`; null with an exception set.
template <Record T>
PyObject* new_record_object(RecordHandle<T> value) {
  RecordAllocator<T> allocator;
  if (!allocator.ready()) return nullptr;
  return allocator.make(std::move(value));
}

// A new object of T's class owning `value`; null with an exception set.
template <Record T>
PyObject* new_record_object(T value) {
  return new_record_object<T>(std::make_shared<const T>(std::move(value)));
}

// A new object for `part`, which lives inside the value `owner` holds.
template <Record T, class Owner>
PyObject* new_record_object(const std::shared_ptr<const Owner>& owner, const T& part) {
  return new_record_object<T>(RecordHandle<T>(owner, &part));
}

template <class T>
void record_dealloc(PyObject* self) {
  PyTypeObject* type = Py_TYPE(self);
  record_handle<T>(self).~RecordHandle<T>();
  auto free_slot = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
  free_slot(self);
  Py_DECREF(type);  // instances of heap types hold their type
}

template <class T>
PyObject* record_repr(PyObject* self) {
  return guarded(
      [&]() -> PyObject* {
        return engine_text_to_python(repr_text(record_value<T>(self)));
      },
      nullptr);
}

// --- stored values to new Python objects -----------------------------------

inline PyObject* to_python(const std::string& text) { return engine_text_to_python(text); }
inline PyObject* to_python(bool flag) { return PyBool_FromLong(flag ? 1 : 0); }
inline PyObject* to_python(std::int64_t value) { return PyLong_FromLongLong(value); }
inline PyObject* to_python(std::uint32_t value) { return PyLong_FromUnsignedLong(value); }
inline PyObject* to_python(std::uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
inline PyObject* to_python(double value) { return PyFloat_FromDouble(value); }
inline PyObject* to_python(float value) { return PyFloat_FromDouble(static_cast<double>(value)); }
inline PyObject* to_python(ShapeKind kind) { return PyUnicode_FromString(shape_kind_name(kind)); }
inline PyObject* to_python(const std::vector<std::uint8_t>& bytes) {
  return PyBytes_FromStringAndSize(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<Py_ssize_t>(bytes.size()));
}

// Guide name to float, in the map's ascending byte order.
inline PyObject* to_python(const GuideValues& values) {
  PyRef dict(PyDict_New());
  if (!dict) return nullptr;
  for (const auto& [name, value] : values) {
    PyRef key(to_python(name));
    PyRef number(PyFloat_FromDouble(value));
    if (!key || !number || PyDict_SetItem(dict.get(), key.get(), number.get()) < 0) return nullptr;
  }
  return dict.release();
}

template <Record T>
PyObject* to_python(const T& record) {
  return new_record_object(T(record));  // a copy: objects never share state
}

template <class T>
PyObject* to_python(const std::optional<T>& value) {
  if (!value) Py_RETURN_NONE;
  return to_python(*value);
}

// A fresh list of fresh objects on every call.
template <class T>
PyObject* to_python(const std::vector<T>& items) {
  PyRef list(PyList_New(static_cast<Py_ssize_t>(items.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* item = to_python(items[i]);
    if (item == nullptr) return nullptr;  // the list releases what it holds
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

// Records handed over whole (a method's result): each moves into its object.
template <Record T>
PyObject* to_python(std::vector<T>&& items) {
  RecordAllocator<T> allocator;
  if (!allocator.ready()) return nullptr;
  PyRef list(PyList_New(static_cast<Py_ssize_t>(items.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* item = allocator.make(std::make_shared<const T>(std::move(items[i])));
    if (item == nullptr) return nullptr;
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

// --- members of a record to Python -----------------------------------------
// Plain values convert anew on each read. Record members become new objects
// that point into the owner's immutable value (see RecordHandle).

template <class Owner, class V>
PyObject* member_to_python(const std::shared_ptr<const Owner>&, const V& value) {
  return to_python(value);
}

template <class Owner, Record T>
PyObject* member_to_python(const std::shared_ptr<const Owner>& owner, const T& record) {
  return new_record_object(owner, record);
}

template <class Owner, Record T>
PyObject* member_to_python(const std::shared_ptr<const Owner>& owner,
                           const std::optional<T>& record) {
  if (!record) Py_RETURN_NONE;
  return new_record_object(owner, *record);
}

template <class Owner, Record T>
PyObject* member_to_python(const std::shared_ptr<const Owner>& owner,
                           const std::vector<T>& items) {
  RecordAllocator<T> allocator;
  if (!allocator.ready()) return nullptr;
  PyRef list(PyList_New(static_cast<Py_ssize_t>(items.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* item = allocator.make(RecordHandle<T>(owner, &items[i]));
    if (item == nullptr) return nullptr;  // the list releases what it holds
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

// Records held each on its own: the objects share each item's own handle.
template <class Owner, Record T>
PyObject* member_to_python(const std::shared_ptr<const Owner>&, const std::vector<std::shared_ptr<const T>>& items) {
  RecordAllocator<T> allocator;
  if (!allocator.ready()) return nullptr;
  PyRef list(PyList_New(static_cast<Py_ssize_t>(items.size())));
  if (!list) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    PyObject* item = allocator.make(items[i]);
    if (item == nullptr) return nullptr;  // the list releases what it holds
    PyList_SetItem(list.get(), static_cast<Py_ssize_t>(i), item);
  }
  return list.release();
}

template <class T, auto Member>
PyObject* member_getter(PyObject* self, void*) {
  return guarded(
      [&]() -> PyObject* {
        const RecordHandle<T>& handle = record_handle<T>(self);
        return member_to_python(handle, (*handle).*Member);
      },
      nullptr);
}

// __len__ of records whose length is a stored count or a container's size.
template <class T, auto Length>
Py_ssize_t record_length(PyObject* self) {
  return guarded(
      [&]() -> Py_ssize_t {
        const std::uint64_t length = Length(record_value<T>(self));
        if (length > static_cast<std::uint64_t>(PY_SSIZE_T_MAX)) {
          PyErr_SetString(PyExc_OverflowError, "length does not fit a Python size");
          return -1;
        }
        return static_cast<Py_ssize_t>(length);
      },
      Py_ssize_t{-1});
}

}  // namespace vmq::python

// One read-only property backed by a record member.
#define VMQ_MEMBER(Type, member) \
  {#member, &::vmq::python::member_getter<Type, &Type::member>, nullptr, nullptr, nullptr}
#define VMQ_MEMBER_DOC(Type, member, doc) \
  {#member, &::vmq::python::member_getter<Type, &Type::member>, nullptr, doc, nullptr}
#define VMQ_GETSET_END {nullptr, nullptr, nullptr, nullptr, nullptr}
