// Reading record values from plain Python dicts, for the test hooks only.
// A bad value throws PythonErrorSet with the Python exception already set.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/records/edits.h"
#include "python/records/outputs.h"
#include "python/records/snapshot.h"

namespace vmq::python::testing {

struct PythonErrorSet {};

// Throws PythonErrorSet when the call that produced `object` failed.
PyObject* checked(PyObject* object);

class DictReader {
 public:
  explicit DictReader(PyObject* dict);

  void read(const char* key, std::string& out) const;
  void read(const char* key, std::optional<std::string>& out) const;
  void read(const char* key, std::int64_t& out) const;
  void read(const char* key, std::uint32_t& out) const;
  void read(const char* key, std::optional<std::uint32_t>& out) const;
  void read(const char* key, std::uint64_t& out) const;
  void read(const char* key, double& out) const;
  void read(const char* key, float& out) const;
  void read(const char* key, std::optional<double>& out) const;
  void read(const char* key, bool& out) const;
  void read(const char* key, std::optional<bool>& out) const;
  void read(const char* key, std::vector<std::uint8_t>& out) const;
  void read(const char* key, GuideValues& out) const;
  // The dict (or None) under `key`; null when absent or None.
  PyObject* nested(const char* key) const;
  // The list under `key`; null when absent.
  PyObject* list(const char* key) const;

 private:
  PyObject* get(const char* key) const;  // borrowed, null when absent
  PyObject* dict_;
};

DeckRecord read_deck(PyObject* dict);
SlideRecord read_slide(PyObject* dict);
ShapeRecord read_shape(PyObject* dict, int depth = 0);
StoryRecord read_story(PyObject* dict);
ParagraphRecord read_paragraph(PyObject* dict);
TextRunRecord read_text_run(PyObject* dict);
RectValue read_rect(PyObject* dict);
StrokeValue read_stroke(PyObject* dict);
CommentRecord read_comment(PyObject* dict);
MediaRecord read_media(PyObject* dict);
PngRecord read_png(PyObject* dict);
DisplayListRecord read_display_list(PyObject* dict);
SlideEditRecord read_slide_edit(PyObject* dict);
ShapeEditRecord read_shape_edit(PyObject* dict);
TransformEditRecord read_transform_edit(PyObject* dict);
FillEditRecord read_fill_edit(PyObject* dict);
StrokeEditRecord read_stroke_edit(PyObject* dict);
AdjustEditRecord read_adjust_edit(PyObject* dict);
TextEditRecord read_text_edit(PyObject* dict);
CommentEditRecord read_comment_edit(PyObject* dict);

}  // namespace vmq::python::testing
