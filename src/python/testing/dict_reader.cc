#include "python/testing/dict_reader.h"

#include "python/args/convert.h"
#include "python/records/texts.h"

namespace vmq::python::testing {

PyObject* checked(PyObject* object) {
  if (object == nullptr) throw PythonErrorSet{};
  return object;
}

namespace {

void fail(const char* key, const char* expected) {
  PyErr_Format(PyExc_TypeError, "field %s must be %s", key, expected);
  throw PythonErrorSet{};
}

template <class Item, class Reader>
std::vector<Item> read_list(PyObject* list, Reader reader) {
  std::vector<Item> items;
  if (list == nullptr) return items;
  const Py_ssize_t size = PyList_Size(list);
  for (Py_ssize_t i = 0; i < size; ++i) items.push_back(reader(PyList_GetItem(list, i)));
  return items;
}

}  // namespace

DictReader::DictReader(PyObject* dict) : dict_(dict) {
  if (!PyDict_Check(dict)) {
    PyErr_SetString(PyExc_TypeError, "record fields must be a dict");
    throw PythonErrorSet{};
  }
}

PyObject* DictReader::get(const char* key) const { return PyDict_GetItemString(dict_, key); }

// A str, or bytes taken as they are: engine text need not be valid UTF-8.
void DictReader::read(const char* key, std::string& out) const {
  if (PyObject* value = get(key)) {
    if (PyBytes_Check(value)) {
      out.assign(PyBytes_AsString(value), static_cast<std::size_t>(PyBytes_Size(value)));
      return;
    }
    if (!PyUnicode_Check(value)) fail(key, "a str");
    Py_ssize_t length = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value, &length);
    if (utf8 == nullptr) throw PythonErrorSet{};
    out.assign(utf8, static_cast<std::size_t>(length));
  }
}

void DictReader::read(const char* key, std::optional<std::string>& out) const {
  PyObject* value = get(key);
  if (value == nullptr || value == Py_None) return;
  std::string text;
  read(key, text);
  out = std::move(text);
}

void DictReader::read(const char* key, std::int64_t& out) const {
  if (PyObject* value = get(key)) {
    const long long number = PyLong_AsLongLong(value);
    if (number == -1 && PyErr_Occurred()) throw PythonErrorSet{};
    out = number;
  }
}

void DictReader::read(const char* key, std::uint64_t& out) const {
  if (PyObject* value = get(key)) {
    if (!to_u64(value, out)) throw PythonErrorSet{};
  }
}

void DictReader::read(const char* key, std::uint32_t& out) const {
  std::uint64_t wide = out;
  read(key, wide);
  if (wide > 0xFFFFFFFFu) fail(key, "a 32-bit unsigned int");
  out = static_cast<std::uint32_t>(wide);
}

void DictReader::read(const char* key, std::optional<std::uint32_t>& out) const {
  PyObject* value = get(key);
  if (value == nullptr || value == Py_None) return;
  std::uint32_t number = 0;
  read(key, number);
  out = number;
}

void DictReader::read(const char* key, double& out) const {
  if (PyObject* value = get(key)) {
    const double number = PyFloat_AsDouble(value);
    if (number == -1.0 && PyErr_Occurred()) throw PythonErrorSet{};
    out = number;
  }
}

void DictReader::read(const char* key, float& out) const {
  double wide = out;
  read(key, wide);
  out = static_cast<float>(wide);
}

void DictReader::read(const char* key, std::optional<double>& out) const {
  PyObject* value = get(key);
  if (value == nullptr || value == Py_None) return;
  double number = 0;
  read(key, number);
  out = number;
}

void DictReader::read(const char* key, bool& out) const {
  if (PyObject* value = get(key)) {
    if (!PyBool_Check(value)) fail(key, "a bool");
    out = value == Py_True;
  }
}

void DictReader::read(const char* key, std::optional<bool>& out) const {
  PyObject* value = get(key);
  if (value == nullptr || value == Py_None) return;
  bool flag = false;
  read(key, flag);
  out = flag;
}

void DictReader::read(const char* key, std::vector<std::uint8_t>& out) const {
  if (PyObject* value = get(key)) {
    if (!PyBytes_Check(value)) fail(key, "bytes");
    char* data = nullptr;
    Py_ssize_t length = 0;
    if (PyBytes_AsStringAndSize(value, &data, &length) < 0) throw PythonErrorSet{};
    out.assign(data, data + length);
  }
}

void DictReader::read(const char* key, GuideValues& out) const {
  PyObject* value = get(key);
  if (value == nullptr) return;
  if (!PyDict_Check(value)) fail(key, "a dict");
  Py_ssize_t position = 0;
  PyObject* name = nullptr;
  PyObject* number = nullptr;
  while (PyDict_Next(value, &position, &name, &number)) {
    if (!PyUnicode_Check(name)) fail(key, "a dict with str keys");
    Py_ssize_t length = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(name, &length);
    if (utf8 == nullptr) throw PythonErrorSet{};
    const double parsed = PyFloat_AsDouble(number);
    if (parsed == -1.0 && PyErr_Occurred()) throw PythonErrorSet{};
    out[std::string(utf8, static_cast<std::size_t>(length))] = parsed;
  }
}

PyObject* DictReader::nested(const char* key) const {
  PyObject* value = get(key);
  return value == Py_None ? nullptr : value;
}

PyObject* DictReader::list(const char* key) const {
  PyObject* value = get(key);
  if (value != nullptr && !PyList_Check(value)) fail(key, "a list");
  return value;
}

TextRunRecord read_text_run(PyObject* dict) {
  DictReader r(dict);
  TextRunRecord run;
  r.read("text", run.text);
  r.read("bold", run.bold);
  r.read("italic", run.italic);
  r.read("font_size", run.font_size);
  r.read("color", run.color);
  r.read("font_family", run.font_family);
  r.read("underline", run.underline);
  return run;
}

ParagraphRecord read_paragraph(PyObject* dict) {
  DictReader r(dict);
  ParagraphRecord paragraph;
  r.read("id", paragraph.id);
  r.read("alignment", paragraph.alignment);
  r.read("level", paragraph.level);
  paragraph.runs = read_list<TextRunRecord>(r.list("runs"), read_text_run);
  compose_texts(paragraph);
  return paragraph;
}

StoryRecord read_story(PyObject* dict) {
  DictReader r(dict);
  StoryRecord story;
  r.read("id", story.id);
  story.paragraphs = read_list<ParagraphRecord>(r.list("paragraphs"), read_paragraph);
  story.length = static_cast<std::uint32_t>(story.paragraphs.size());
  for (const ParagraphRecord& paragraph : story.paragraphs) {
    for (const TextRunRecord& run : paragraph.runs) {
      for (unsigned char c : run.text) {
        if ((c & 0xC0) != 0x80) story.length += c >= 0xF0 ? 2 : 1;  // UTF-16 units
      }
    }
  }
  r.read("length", story.length);
  compose_texts(story);
  return story;
}

ShapeRecord read_shape(PyObject* dict, int depth) {
  if (depth > 64) {
    PyErr_SetString(PyExc_ValueError, "shape nesting too deep");
    throw PythonErrorSet{};
  }
  DictReader r(dict);
  ShapeRecord shape;
  r.read("id", shape.id);
  r.read("name", shape.name);
  std::string kind = "shape";
  r.read("kind", kind);
  shape.kind = kind == "picture"        ? ShapeKind::kPicture
               : kind == "graphicFrame" ? ShapeKind::kGraphicFrame
               : kind == "group"        ? ShapeKind::kGroup
                                        : ShapeKind::kShape;
  r.read("x", shape.x);
  r.read("y", shape.y);
  r.read("width", shape.width);
  r.read("height", shape.height);
  r.read("rotation", shape.rotation);
  r.read("flip_h", shape.flip_h);
  r.read("flip_v", shape.flip_v);
  r.read("geometry", shape.geometry);
  r.read("adjustments", shape.adjustments);
  r.read("fill_color", shape.fill_color);
  r.read("outline_color", shape.outline_color);
  r.read("placeholder", shape.placeholder);
  r.read("media_path", shape.media_path);
  shape.stories = read_list<StoryRecord>(r.list("stories"), read_story);
  shape.children = read_list<ShapeRecord>(
      r.list("children"), [depth](PyObject* child) { return read_shape(child, depth + 1); });
  compose_texts(shape);
  return shape;
}

SlideRecord read_slide(PyObject* dict) {
  DictReader r(dict);
  SlideRecord slide;
  r.read("id", slide.id);
  r.read("index", slide.index);
  r.read("name", slide.name);
  r.read("layout", slide.layout);
  r.read("part_path", slide.part_path);
  slide.shapes = read_list<ShapeRecord>(r.list("shapes"), [](PyObject* d) { return read_shape(d); });
  compose_texts(slide);
  return slide;
}

DeckRecord read_deck(PyObject* dict) {
  DictReader r(dict);
  DeckRecord deck;
  r.read("width_emu", deck.width_emu);
  r.read("height_emu", deck.height_emu);
  std::vector<SlideRecord> slides = read_list<SlideRecord>(r.list("slides"), read_slide);
  for (std::size_t i = 0; i < slides.size(); ++i) {
    slides[i].index = i;
    deck.slides.push_back(std::make_shared<const SlideRecord>(std::move(slides[i])));
  }
  return deck;
}

RectValue read_rect(PyObject* dict) {
  DictReader r(dict);
  RectValue rect;
  r.read("x", rect.x);
  r.read("y", rect.y);
  r.read("width", rect.width);
  r.read("height", rect.height);
  return rect;
}

StrokeValue read_stroke(PyObject* dict) {
  DictReader r(dict);
  StrokeValue stroke;
  r.read("color", stroke.color);
  r.read("width_pt", stroke.width_pt);
  return stroke;
}

CommentRecord read_comment(PyObject* dict) {
  DictReader r(dict);
  CommentRecord comment;
  r.read("id", comment.id);
  r.read("slide_id", comment.slide_id);
  r.read("author", comment.author);
  r.read("initials", comment.initials);
  r.read("text", comment.text);
  r.read("created", comment.created);
  r.read("x", comment.x);
  r.read("y", comment.y);
  r.read("parent_id", comment.parent_id);
  r.read("resolved", comment.resolved);
  return comment;
}

MediaRecord read_media(PyObject* dict) {
  DictReader r(dict);
  MediaRecord media;
  r.read("path", media.path);
  r.read("content_type", media.content_type);
  r.read("bytes", media.bytes);
  return media;
}

PngRecord read_png(PyObject* dict) {
  DictReader r(dict);
  PngRecord png;
  r.read("width", png.width);
  r.read("height", png.height);
  r.read("skipped_images", png.skipped_images);
  r.read("bytes", png.bytes);
  return png;
}

DisplayListRecord read_display_list(PyObject* dict) {
  DictReader r(dict);
  DisplayListRecord display_list;
  r.read("width", display_list.width);
  r.read("height", display_list.height);
  r.read("contract_version", display_list.contract_version);
  r.read("json", display_list.json);
  r.read("primitives", display_list.primitive_count);
  return display_list;
}

SlideEditRecord read_slide_edit(PyObject* dict) {
  DictReader r(dict);
  SlideEditRecord edit;
  r.read("slide_id", edit.slide_id);
  r.read("from_index", edit.from_index);
  r.read("to_index", edit.to_index);
  return edit;
}

ShapeEditRecord read_shape_edit(PyObject* dict) {
  DictReader r(dict);
  ShapeEditRecord edit;
  r.read("slide_id", edit.slide_id);
  r.read("shape_id", edit.shape_id);
  r.read("index", edit.index);
  return edit;
}

TransformEditRecord read_transform_edit(PyObject* dict) {
  DictReader r(dict);
  TransformEditRecord edit;
  r.read("slide_id", edit.slide_id);
  r.read("shape_id", edit.shape_id);
  if (PyObject* before = r.nested("before")) edit.before = read_rect(before);
  if (PyObject* after = r.nested("after")) edit.after = read_rect(after);
  return edit;
}

FillEditRecord read_fill_edit(PyObject* dict) {
  DictReader r(dict);
  FillEditRecord edit;
  r.read("slide_id", edit.slide_id);
  r.read("shape_id", edit.shape_id);
  r.read("before", edit.before);
  r.read("after", edit.after);
  return edit;
}

StrokeEditRecord read_stroke_edit(PyObject* dict) {
  DictReader r(dict);
  StrokeEditRecord edit;
  r.read("slide_id", edit.slide_id);
  r.read("shape_id", edit.shape_id);
  if (PyObject* before = r.nested("before")) edit.before = read_stroke(before);
  if (PyObject* after = r.nested("after")) edit.after = read_stroke(after);
  return edit;
}

AdjustEditRecord read_adjust_edit(PyObject* dict) {
  DictReader r(dict);
  AdjustEditRecord edit;
  r.read("slide_id", edit.slide_id);
  r.read("shape_id", edit.shape_id);
  r.read("before", edit.before);
  r.read("after", edit.after);
  return edit;
}

TextEditRecord read_text_edit(PyObject* dict) {
  DictReader r(dict);
  TextEditRecord edit;
  r.read("story_id", edit.story_id);
  r.read("start", edit.start);
  r.read("end", edit.end);
  r.read("text", edit.text);
  return edit;
}

CommentEditRecord read_comment_edit(PyObject* dict) {
  DictReader r(dict);
  CommentEditRecord edit;
  r.read("comment_id", edit.comment_id);
  r.read("slide_id", edit.slide_id);
  r.read("parent_id", edit.parent_id);
  r.read("resolved", edit.resolved);
  return edit;
}

}  // namespace vmq::python::testing
