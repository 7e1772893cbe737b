// Test-only CPython driver over the CRDT library, so pytest can exchange
// updates with other Yjs peers. Documents are capsules; shared types are
// addressed by a path: a root name followed by map keys and array indices.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <memory>
#include <string>
#include <vector>

#include "crdt/crdt.h"
#include "crdt/doc/engine.h"

using namespace vmq::crdt;

namespace {

// Turns Python calls into operations on a CRDT document and turns the results back into plain
// Python objects. An editing function resolves its path to a branch, converts its Python arguments
// to Any, and only then opens a transaction, so a bad argument raises before the edit has begun.
// The transaction ends as the function returns, and the update it produced is collected in the
// document's list until take_updates drains it. Reading functions go the other way, through
// to_python. Errors follow the CPython convention: a null return with an exception already set.
struct DriverDoc {
  explicit DriverDoc(uint64_t client) : doc(client) {
    // The callback captures this, so the struct must stay at one address for its whole life.
    // new_doc ensures that by allocating it on the heap and handing out only a pointer.
    doc.observe_updates([this](const std::string& update, const Transaction&) { updates.push_back(update); });
  }
  Doc doc;
  std::vector<std::string> updates;
};

// PyCapsule_GetPointer compares this name with the one given to PyCapsule_New and fails on a
// mismatch, so creation, lookup and destruction must all use this constant. The capsule keeps the
// pointer without copying the text, which is why it has to be static.
constexpr const char* kCapsule = "vmq_crdt_doc";

// Runs as the capsule's destructor when Python drops the last reference, and takes the document
// and its uncollected updates with it.
void free_doc(PyObject* capsule) { delete static_cast<DriverDoc*>(PyCapsule_GetPointer(capsule, kCapsule)); }

// Borrows the pointer. The capsule stays the owner, so the result is good only while the caller
// holds the capsule, as the argument tuple does during a call.
DriverDoc* doc_of(PyObject* capsule) { return static_cast<DriverDoc*>(PyCapsule_GetPointer(capsule, kCapsule)); }

PyObject* to_python(const Any& v, int depth = 0);

// Python value to Any; nullopt with an exception set when unsupported.
bool from_python(PyObject* o, Any* out, int depth = 0) {
  // Depth counts the enclosing containers: a number inside 64 nested lists still converts, one
  // inside 65 does not. The limit also ends the recursion for a list that contains itself.
  if (depth > 64) {
    PyErr_SetString(PyExc_ValueError, "value nests too deeply");
    return false;
  }
  // The order of these tests matters for bool, which is a subclass of int in Python: with the int
  // test first, True would be stored as the integer 1.
  if (o == Py_None) {
    *out = Any::null();
  } else if (PyBool_Check(o)) {
    *out = Any::boolean(o == Py_True);
  } else if (PyLong_Check(o)) {
    const long long v = PyLong_AsLongLong(o);
    // A result of -1 is both a legal value and the error marker, so the exception state decides.
    // An int outside 64 signed bits ends here with OverflowError.
    if (PyErr_Occurred()) return false;
    *out = Any::integer(v);
  } else if (PyFloat_Check(o)) {
    *out = Any::number(PyFloat_AsDouble(o));
  } else if (PyUnicode_Check(o)) {
    Py_ssize_t n = 0;
    // The UTF-8 buffer belongs to the str object and must not be freed. Taking the length along
    // keeps NUL characters inside the text. The call fails for text that has no UTF-8 form, such
    // as a lone surrogate.
    const char* s = PyUnicode_AsUTF8AndSize(o, &n);
    if (!s) return false;
    *out = Any::string(std::string(s, n));
  } else if (PyBytes_Check(o)) {
    *out = Any::bytes(std::string(PyBytes_AsString(o), PyBytes_Size(o)));
  } else if (PyList_Check(o) || PyTuple_Check(o)) {
    AnyArray values;
    // For a list or tuple this returns the same object with one more reference. The items read
    // from it are borrowed, so seq is all that needs releasing, on the failure path as well as at
    // the end.
    PyObject* seq = PySequence_Fast(o, "sequence");
    for (Py_ssize_t i = 0; i < PySequence_Fast_GET_SIZE(seq); ++i) {
      Any v;
      if (!from_python(PySequence_Fast_GET_ITEM(seq, i), &v, depth + 1)) {
        Py_DECREF(seq);
        return false;
      }
      values.push_back(std::move(v));
    }
    Py_DECREF(seq);
    *out = Any::array(std::move(values));
  } else if (PyDict_Check(o)) {
    AnyObject entries;
    PyObject *key, *value;
    Py_ssize_t pos = 0;
    // Keys and values come out borrowed, so nothing is released here. Entries keep the order in
    // which the dict yields them.
    while (PyDict_Next(o, &pos, &key, &value)) {
      const char* k = PyUnicode_AsUTF8(key);
      // A key that is not a str fails here, with the exception set by the call above.
      if (!k) return false;
      Any v;
      if (!from_python(value, &v, depth + 1)) return false;
      entries.emplace_back(k, std::move(v));
    }
    *out = Any::object(std::move(entries));
  } else {
    PyErr_SetString(PyExc_TypeError, "unsupported value");
    return false;
  }
  return true;
}

PyObject* to_python(const Any& v, int depth) {
  // Undefined and Null both become None, so that distinction does not survive a round trip.
  // Integer and Number stay apart as int and float: 3 comes back as 3, and 3.0 as 3.0.
  switch (v.kind()) {
    case Any::Kind::Undefined:
    case Any::Kind::Null:
      Py_RETURN_NONE;
    case Any::Kind::Bool:
      return PyBool_FromLong(v.as_bool());
    case Any::Kind::Number:
      return PyFloat_FromDouble(v.as_number());
    case Any::Kind::Integer:
      return PyLong_FromLongLong(v.as_integer());
    case Any::Kind::String:
      return PyUnicode_FromStringAndSize(v.as_string().data(), v.as_string().size());
    case Any::Kind::Bytes:
      return PyBytes_FromStringAndSize(v.as_string().data(), v.as_string().size());
    case Any::Kind::Array: {
      PyObject* list = PyList_New(0);
      for (const Any& e : v.as_array()) {
        PyObject* item = to_python(e, depth + 1);
        // PyList_Append takes its own reference, so the one from to_python has to be released or
        // the item would leak. The dict case below works the same way.
        PyList_Append(list, item);
        Py_DECREF(item);
      }
      return list;
    }
    case Any::Kind::Object: {
      PyObject* dict = PyDict_New();
      for (const auto& [k, e] : v.as_object()) {
        PyObject* item = to_python(e, depth + 1);
        PyDict_SetItemString(dict, k.c_str(), item);
        Py_DECREF(item);
      }
      return dict;
    }
  }
  // Each case above returns, so only a kind without a case would arrive here.
  Py_RETURN_NONE;
}

// Appends to out as it goes, so after a failure out may hold the entries converted before the bad
// one. Callers return at once and drop it. A None value is kept as a null attribute, not skipped.
bool attrs_from_python(PyObject* o, Attrs* out) {
  PyObject *key, *value;
  Py_ssize_t pos = 0;
  if (!PyDict_Check(o)) {
    PyErr_SetString(PyExc_TypeError, "attributes must be a dict");
    return false;
  }
  while (PyDict_Next(o, &pos, &key, &value)) {
    Any v;
    const char* k = PyUnicode_AsUTF8(key);
    if (!k || !from_python(value, &v)) return false;
    out->emplace_back(k, std::move(v));
  }
  return true;
}

// Resolves a path to a branch; the root is typed `root_type` when the path
// has only the root name.
Branch* resolve(DriverDoc* d, PyObject* path, TypeRef root_type) {
  if (!PyList_Check(path) || PyList_Size(path) < 1) {
    PyErr_SetString(PyExc_ValueError, "path must be a non-empty list");
    return nullptr;
  }
  const char* root = PyUnicode_AsUTF8(PyList_GetItem(path, 0));
  if (!root) return nullptr;
  const Py_ssize_t n = PyList_Size(path);
  // In a longer path the root's type follows from the next step: an int means an array, anything
  // else a map. For ["rows", "r1", 0] the root "rows" is opened as a map, "r1" is looked up in it,
  // and 0 indexes the array found there. root_type plays no part in that case.
  TypeRef first = n == 1 ? root_type : (PyLong_Check(PyList_GetItem(path, 1)) ? TypeRef::Array : TypeRef::Map);
  Branch* b = nullptr;
  // A root that does not exist yet is created, so even a read such as to_json on a new name gives
  // an empty value and not an error.
  if (first == TypeRef::Map) b = d->doc.get_or_create_map(root).branch();
  else if (first == TypeRef::Array) b = d->doc.get_or_create_array(root).branch();
  else b = d->doc.get_or_create_text(root).branch();
  // Steps below the root only look things up and never create. The walk stops with a null branch
  // as soon as a step finds nothing or finds a plain value, since neither can be descended into,
  // and that ends in the KeyError below.
  for (Py_ssize_t i = 1; b && i < n; ++i) {
    PyObject* step = PyList_GetItem(path, i);
    std::optional<Value> v;
    if (PyLong_Check(step)) v = ArrayRef(&d->doc, b).get(PyLong_AsUnsignedLongLong(step));
    else v = MapRef(&d->doc, b).get(PyUnicode_AsUTF8(step));
    b = v && v->branch ? v->branch : nullptr;
  }
  if (!b) PyErr_SetString(PyExc_KeyError, "path does not name a shared type of that kind");
  return b;
}

PyObject* bytes_of(const std::string& s) { return PyBytes_FromStringAndSize(s.data(), s.size()); }

// Converts by way of Any, so the result is plain Python data that no longer refers to the
// document.
PyObject* shared_to_python(Doc& doc, Branch* b) { return to_python(SharedRef(&doc, b).to_any()); }

// ---- module functions ----

PyObject* new_doc(PyObject*, PyObject* args) {
  unsigned long long client = 0;
  if (!PyArg_ParseTuple(args, "K", &client)) return nullptr;
  // Ownership passes to the capsule, which calls free_doc when it is collected.
  return PyCapsule_New(new DriverDoc(client), kCapsule, free_doc);
}

PyObject* apply_update(PyObject*, PyObject* args) {
  PyObject* cap;
  Py_buffer buf;
  const char* origin = "";
  if (!PyArg_ParseTuple(args, "Oy*|s", &cap, &buf, &origin)) return nullptr;
  // Copies the bytes out first, so the Python buffer can be released at once and no later return
  // has to do it.
  std::string bytes(static_cast<const char*>(buf.buf), buf.len);
  PyBuffer_Release(&buf);
  const std::string error = apply_update_bytes(doc_of(cap)->doc, bytes, origin);
  // The library reports failure as a message and success as an empty string; the message becomes a
  // ValueError.
  if (!error.empty()) {
    PyErr_SetString(PyExc_ValueError, error.c_str());
    return nullptr;
  }
  Py_RETURN_NONE;
}

PyObject* decode_update(PyObject*, PyObject* args) {
  Py_buffer buf;
  if (!PyArg_ParseTuple(args, "y*", &buf)) return nullptr;
  // The view points into the Python buffer, so decoding has to finish before the release below.
  DecodeResult r = decode_update_v1(std::string_view(static_cast<const char*>(buf.buf), buf.len));
  PyBuffer_Release(&buf);
  // A malformed update is an ordinary result here, (False, message), and raises nothing, so tests
  // can compare decoder errors. On success the second element is the position where decoding
  // stopped. No document is involved.
  if (!r.update) return Py_BuildValue("(Os)", Py_False, r.error.c_str());
  return Py_BuildValue("(On)", Py_True, static_cast<Py_ssize_t>(r.position));
}

PyObject* encode_state(PyObject*, PyObject* args) {
  PyObject* cap;
  // Zeroed because an omitted optional argument leaves buf untouched: a null buf.buf is how the
  // code below knows that no state vector was given. The vector then stays empty and the whole
  // state is encoded.
  Py_buffer buf{};
  buf.len = 0;
  if (!PyArg_ParseTuple(args, "O|y*", &cap, &buf)) return nullptr;
  StateVector sv;
  if (buf.buf) {
    StateVectorResult r = decode_state_vector(std::string_view(static_cast<const char*>(buf.buf), buf.len));
    PyBuffer_Release(&buf);
    if (!r.vector) {
      PyErr_SetString(PyExc_ValueError, r.error.c_str());
      return nullptr;
    }
    sv = *r.vector;
  }
  return bytes_of(encode_state_as_update(doc_of(cap)->doc, sv));
}

// The returned bytes are in the form encode_state accepts as its second argument, so passing one
// document's vector with another document yields what the first one lacks.
PyObject* state_vector(PyObject*, PyObject* args) {
  PyObject* cap;
  if (!PyArg_ParseTuple(args, "O", &cap)) return nullptr;
  return bytes_of(encode_state_vector(doc_of(cap)->doc.state_vector()));
}

PyObject* take_updates(PyObject*, PyObject* args) {
  PyObject* cap;
  if (!PyArg_ParseTuple(args, "O", &cap)) return nullptr;
  DriverDoc* d = doc_of(cap);
  PyObject* list = PyList_New(0);
  for (const std::string& u : d->updates) {
    PyObject* b = bytes_of(u);
    PyList_Append(list, b);
    Py_DECREF(b);
  }
  // Emptying the list makes each call return only the updates since the previous one, in the order
  // they were produced.
  d->updates.clear();
  return list;
}

// True while something received is still waiting, for instance a deletion that arrived before the
// text it deletes.
PyObject* has_pending(PyObject*, PyObject* args) {
  PyObject* cap;
  if (!PyArg_ParseTuple(args, "O", &cap)) return nullptr;
  return PyBool_FromLong(doc_of(cap)->doc.has_pending());
}

PyObject* to_json(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  const char* kind = "map";
  if (!PyArg_ParseTuple(args, "OO|s", &cap, &path, &kind)) return nullptr;
  DriverDoc* d = doc_of(cap);
  const std::string k = kind;
  // The kind matters only for a path that is just a root name. Any word other than "text" or
  // "array" is taken as a map.
  Branch* b = resolve(d, path, k == "text" ? TypeRef::Text : k == "array" ? TypeRef::Array : TypeRef::Map);
  if (!b) return nullptr;
  return shared_to_python(d->doc, b);
}

// Declares txn_error and txn in the calling function, so it can be used once per function and only
// where PyObject* is returned. txn lives until that function returns, which puts everything after
// the macro into one transaction.
#define TXN(d)                             \
  std::string txn_error;                   \
  auto txn = (d)->doc.transact({}, &txn_error); \
  if (!txn) {                              \
    PyErr_SetString(PyExc_RuntimeError, txn_error.c_str()); \
    return nullptr;                        \
  }

// An unknown word is not an error: it falls through to Map.
TypeRef kind_of(const char* kind) {
  const std::string k = kind;
  return k == "text" ? TypeRef::Text : k == "array" ? TypeRef::Array : TypeRef::Map;
}

PyObject* map_set(PyObject*, PyObject* args) {
  PyObject *cap, *path, *value;
  const char* key;
  if (!PyArg_ParseTuple(args, "OOsO", &cap, &path, &key, &value)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Map);
  Any v;
  // Either failure has already set its exception, so null is enough. The short circuit also skips
  // the conversion when the path did not resolve.
  if (!b || !from_python(value, &v)) return nullptr;
  TXN(d);
  MapRef(&d->doc, b).set(*txn, key, std::move(v));
  Py_RETURN_NONE;
}

// Creates a nested shared type that later paths can step into. A dict or list given to map_set is
// stored as a plain value instead, and a path cannot go through it.
PyObject* map_set_type(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  const char *key, *kind;
  if (!PyArg_ParseTuple(args, "OOss", &cap, &path, &key, &kind)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Map);
  if (!b) return nullptr;
  TXN(d);
  MapRef m(&d->doc, b);
  const TypeRef t = kind_of(kind);
  if (t == TypeRef::Text) m.set_text(*txn, key);
  else if (t == TypeRef::Array) m.set_array(*txn, key);
  else m.set_map(*txn, key);
  Py_RETURN_NONE;
}

PyObject* map_delete(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  const char* key;
  if (!PyArg_ParseTuple(args, "OOs", &cap, &path, &key)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Map);
  if (!b) return nullptr;
  TXN(d);
  MapRef(&d->doc, b).remove(*txn, key);
  Py_RETURN_NONE;
}

PyObject* array_insert(PyObject*, PyObject* args) {
  PyObject *cap, *path, *values;
  unsigned long long index;
  if (!PyArg_ParseTuple(args, "OOKO", &cap, &path, &index, &values)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Array);
  Any v;
  if (!b || !from_python(values, &v)) return nullptr;
  TXN(d);
  // The outer list is unpacked into separate elements: [1, [2, 3]] inserts two, the second being a
  // plain array value.
  ArrayRef(&d->doc, b).insert(*txn, index, v.as_array());
  Py_RETURN_NONE;
}

PyObject* array_insert_type(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  unsigned long long index;
  const char* kind;
  if (!PyArg_ParseTuple(args, "OOKs", &cap, &path, &index, &kind)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Array);
  if (!b) return nullptr;
  TXN(d);
  ArrayRef a(&d->doc, b);
  const TypeRef t = kind_of(kind);
  if (t == TypeRef::Text) a.insert_text(*txn, index);
  else if (t == TypeRef::Array) a.insert_array(*txn, index);
  else a.insert_map(*txn, index);
  Py_RETURN_NONE;
}

PyObject* array_delete(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  unsigned long long index, length;
  if (!PyArg_ParseTuple(args, "OOKK", &cap, &path, &index, &length)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Array);
  if (!b) return nullptr;
  TXN(d);
  ArrayRef(&d->doc, b).remove_range(*txn, index, length);
  Py_RETURN_NONE;
}

PyObject* text_insert(PyObject*, PyObject* args) {
  PyObject *cap, *path, *attrs = Py_None;
  unsigned long long index;
  const char* s;
  if (!PyArg_ParseTuple(args, "OOKs|O", &cap, &path, &index, &s, &attrs)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  if (!b) return nullptr;
  Attrs a;
  if (attrs != Py_None && !attrs_from_python(attrs, &a)) return nullptr;
  TXN(d);
  TextRef t(&d->doc, b);
  // None and an empty dict are different requests: None calls the overload without attributes,
  // while {} passes an attribute list that happens to be empty.
  if (attrs == Py_None) t.insert(*txn, index, s);
  else t.insert(*txn, index, s, a);
  Py_RETURN_NONE;
}

PyObject* text_insert_embed(PyObject*, PyObject* args) {
  PyObject *cap, *path, *value, *attrs = Py_None;
  unsigned long long index;
  if (!PyArg_ParseTuple(args, "OOKO|O", &cap, &path, &index, &value, &attrs)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  Any v;
  if (!b || !from_python(value, &v)) return nullptr;
  Attrs a;
  if (attrs != Py_None && !attrs_from_python(attrs, &a)) return nullptr;
  TXN(d);
  // The null pointer keeps the same distinction as in text_insert between no attributes given and
  // an empty set of them.
  TextRef(&d->doc, b).insert_embed(*txn, index, std::move(v), attrs == Py_None ? nullptr : &a);
  Py_RETURN_NONE;
}

// Embeds a new shared map holding the given entries.
PyObject* text_insert_map(PyObject*, PyObject* args) {
  PyObject *cap, *path, *entries, *attrs = Py_None;
  unsigned long long index;
  if (!PyArg_ParseTuple(args, "OOKO|O", &cap, &path, &index, &entries, &attrs)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  Any v;
  if (!b || !from_python(entries, &v)) return nullptr;
  Attrs a;
  if (attrs != Py_None && !attrs_from_python(attrs, &a)) return nullptr;
  TXN(d);
  // The map has to be in the text before it can be written to, so it is embedded empty and filled
  // afterwards. Both happen in one transaction, so a peer receives the embed and its entries in a
  // single update.
  MapRef m = TextRef(&d->doc, b).insert_embed_map(*txn, index, attrs == Py_None ? nullptr : &a);
  for (const auto& [k, e] : v.as_object()) m.set(*txn, k, e);
  Py_RETURN_NONE;
}

PyObject* text_delete(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  unsigned long long index, length;
  if (!PyArg_ParseTuple(args, "OOKK", &cap, &path, &index, &length)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  if (!b) return nullptr;
  TXN(d);
  TextRef(&d->doc, b).remove_range(*txn, index, length);
  Py_RETURN_NONE;
}

PyObject* text_format(PyObject*, PyObject* args) {
  PyObject *cap, *path, *attrs;
  unsigned long long index, length;
  if (!PyArg_ParseTuple(args, "OOKKO", &cap, &path, &index, &length, &attrs)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  Attrs a;
  // Attributes are required here, unlike in the insert functions, so None is refused with a
  // TypeError.
  if (!b || !attrs_from_python(attrs, &a)) return nullptr;
  TXN(d);
  TextRef(&d->doc, b).format(*txn, index, length, a);
  Py_RETURN_NONE;
}

PyObject* text_length(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  if (!PyArg_ParseTuple(args, "OO", &cap, &path)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  if (!b) return nullptr;
  return PyLong_FromUnsignedLongLong(TextRef(&d->doc, b).length());
}

// The live items of a text in order, so tests can compare item structure
// with another peer's: ("s", text) for runs of characters (neighbouring
// string items joined), ("f", key, value) for format items, ("e",) for embeds
// and shared types.
PyObject* text_items(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  if (!PyArg_ParseTuple(args, "OO", &cap, &path)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  if (!b) return nullptr;
  PyObject* list = PyList_New(0);
  // Collects UTF-16 across neighbouring items and converts only when the run ends. The items "ab"
  // and "c", a format item and then "d" give ("s", "abc"), ("f", key, value), ("s", "d").
  std::u16string run;
  auto flush = [&]() {
    // Without this check, two format items in a row would get an empty string entry between them.
    if (run.empty()) return;
    const std::string utf8 = utf16_to_utf8(run);
    PyObject* item = Py_BuildValue("(ss#)", "s", utf8.data(), static_cast<Py_ssize_t>(utf8.size()));
    PyList_Append(list, item);
    Py_DECREF(item);
    run.clear();
  };
  for (const Item* n = b->start; n; n = n->right) {
    // Skipped without a flush, so a deleted item does not break a run: "ab", a deleted "x" and "c"
    // are reported as one "abc".
    if (n->deleted()) continue;
    if (n->content.kind == ContentKind::String) {
      run += n->content.str();
      continue;
    }
    // The text before this item has to go into the list first, or the order would be lost.
    flush();
    PyObject* item;
    if (n->content.kind == ContentKind::Format) {
      PyObject* value = to_python(n->content.format().value);
      // The N code hands the reference to value over to the tuple, which is why value is not
      // released here.
      item = Py_BuildValue("(ssN)", "f", n->content.format().key.c_str(), value);
    } else {
      item = Py_BuildValue("(s)", "e");
    }
    PyList_Append(list, item);
    Py_DECREF(item);
  }
  // Emits the text after the last format item or embed, which no later item would flush.
  flush();
  return list;
}

// Delta as a list of (insert, attributes) pairs; a shared map embed appears
// as {"map": its JSON}.
PyObject* text_delta(PyObject*, PyObject* args) {
  PyObject *cap, *path;
  if (!PyArg_ParseTuple(args, "OO", &cap, &path)) return nullptr;
  DriverDoc* d = doc_of(cap);
  Branch* b = resolve(d, path, TypeRef::Text);
  if (!b) return nullptr;
  PyObject* list = PyList_New(0);
  for (const DeltaChunk& c : TextRef(&d->doc, b).delta()) {
    // Each branch leaves one new reference in insert. A plain embed is converted directly, while a
    // shared one is wrapped in a dict so that tests can tell the two apart.
    PyObject* insert;
    if (c.kind == DeltaChunk::Kind::Text) {
      insert = PyUnicode_FromStringAndSize(c.text.data(), c.text.size());
    } else if (c.kind == DeltaChunk::Kind::Embed) {
      insert = to_python(c.embed);
    } else {
      insert = PyDict_New();
      PyObject* inner = shared_to_python(d->doc, c.shared);
      PyDict_SetItemString(insert, "map", inner);
      Py_DECREF(inner);
    }
    // Built even when there are no attributes, so unformatted text appears as ("ab", {}) and the
    // second element is never None.
    PyObject* attrs = PyDict_New();
    for (const auto& [k, v] : c.attributes) {
      PyObject* pv = to_python(v);
      PyDict_SetItemString(attrs, k.c_str(), pv);
      Py_DECREF(pv);
    }
    PyObject* pair = PyTuple_Pack(2, insert, attrs);
    // PyTuple_Pack took its own references, so both of ours are released.
    Py_DECREF(insert);
    Py_DECREF(attrs);
    PyList_Append(list, pair);
    Py_DECREF(pair);
  }
  return list;
}

// A function can be called from Python only if it is listed here. METH_VARARGS matches the
// argument tuple that each function parses itself, and the null entry marks the end of the table.
PyMethodDef kMethods[] = {
    {"new_doc", new_doc, METH_VARARGS, "new_doc(client_id) -> doc"},
    {"apply_update", apply_update, METH_VARARGS, "apply_update(doc, update, origin='')"},
    {"decode_update", decode_update, METH_VARARGS, "decode_update(bytes) -> (ok, error_or_position)"},
    {"encode_state", encode_state, METH_VARARGS, "encode_state(doc, state_vector=b'') -> update"},
    {"state_vector", state_vector, METH_VARARGS, "state_vector(doc) -> bytes"},
    {"take_updates", take_updates, METH_VARARGS, "take_updates(doc) -> [update]"},
    {"has_pending", has_pending, METH_VARARGS, "has_pending(doc) -> bool"},
    {"to_json", to_json, METH_VARARGS, "to_json(doc, path, root_kind='map')"},
    {"map_set", map_set, METH_VARARGS, "map_set(doc, path, key, value)"},
    {"map_set_type", map_set_type, METH_VARARGS, "map_set_type(doc, path, key, kind)"},
    {"map_delete", map_delete, METH_VARARGS, "map_delete(doc, path, key)"},
    {"array_insert", array_insert, METH_VARARGS, "array_insert(doc, path, index, values)"},
    {"array_insert_type", array_insert_type, METH_VARARGS, "array_insert_type(doc, path, index, kind)"},
    {"array_delete", array_delete, METH_VARARGS, "array_delete(doc, path, index, length)"},
    {"text_insert", text_insert, METH_VARARGS, "text_insert(doc, path, index, text, attrs=None)"},
    {"text_insert_embed", text_insert_embed, METH_VARARGS, "text_insert_embed(doc, path, index, value, attrs=None)"},
    {"text_insert_map", text_insert_map, METH_VARARGS, "text_insert_map(doc, path, index, entries, attrs=None)"},
    {"text_delete", text_delete, METH_VARARGS, "text_delete(doc, path, index, length)"},
    {"text_format", text_format, METH_VARARGS, "text_format(doc, path, index, length, attrs)"},
    {"text_length", text_length, METH_VARARGS, "text_length(doc, path)"},
    {"text_delta", text_delta, METH_VARARGS, "text_delta(doc, path) -> [(insert, attrs)]"},
    {"text_items", text_items, METH_VARARGS, "text_items(doc, path) -> [(kind, ...)] live items in order"},
    {nullptr, nullptr, 0, nullptr},
};

// The size of -1 tells CPython that the module has no per-interpreter state; document state lives
// in the capsules.
PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "_vmq_crdt_driver", "Test driver of the CRDT library", -1, kMethods,
                       nullptr, nullptr, nullptr, nullptr};

}  // namespace

// The import system looks this symbol up by name: PyInit_ followed by the module name, whose own
// leading underscore makes the double one. It stands outside the anonymous namespace because it
// must be visible to the loader.
PyMODINIT_FUNC PyInit__vmq_crdt_driver() { return PyModule_Create(&kModule); }
