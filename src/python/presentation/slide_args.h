// Resolving a `slide` argument (a slide id as str or a position as int).
//
// Each function sets the Python exception and returns nullopt on failure:
// TypeError for bool and other types, KeyError "no slide with ID {}",
// IndexError "slide index {} out of range for {} slide(s)". There is no
// counting from the end: -1 is out of range.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vmq::python {

class DeckSession;

// True when `argument` is a bool, which is refused before the deck is read.
bool refuse_bool_slide(PyObject* argument);

// The reading rule after the bool check: position of the slide in `ids`.
std::optional<std::size_t> slide_position(const std::vector<std::string>& ids,
                                          PyObject* argument);

// The whole reading rule against an open deck: the bool check, the deck's
// slide ids (a failure to read them raised as its binding error), then the
// position. Nullopt with the exception set on failure.
std::optional<std::size_t> deck_slide_position(const DeckSession& session, PyObject* argument);

// The edit rule after the bool check: a str is taken as the id unchanged
// (whether it exists is the engine's to say); an int names the id at that
// position.
std::optional<std::string> slide_id_for_edit(const std::vector<std::string>& ids,
                                             PyObject* argument);

}  // namespace vmq::python
