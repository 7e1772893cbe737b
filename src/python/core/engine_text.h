// Engine text as a Python str.
//
// Engine texts are UTF-8, but some carry bytes from outside the engine's
// control that are not: a ZIP entry name flagged as UTF-8, say, inside a
// refusal's message. Such text must still reach Python, so every byte that is
// not part of valid UTF-8 becomes the four characters \xNN (a backslash, x and
// the byte in two lowercase hexadecimal digits), as Python's "backslashreplace"
// handler writes it. Valid text converts unchanged; the conversion never fails
// on content, only when memory runs out.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <string_view>

namespace vmq::python {

// A new str (null with MemoryError set on failure).
PyObject* engine_text_to_python(std::string_view text) noexcept;

// Sets `type(text)` as the pending exception; always returns null.
PyObject* raise_with_engine_text(PyObject* type, std::string_view text) noexcept;

}  // namespace vmq::python
