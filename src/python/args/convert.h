// Converting bound arguments to C++ values. Each converter sets the Python
// exception and returns false on failure; the exception carries the note
// "while processing '<parameter>'".
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <span>
#include <string>

namespace vmq::python {

// Adds the note "while processing '<parameter>'" to the pending exception.
void add_parameter_note(const char* parameter);

// TypeError "'<type>' object is not an instance of '<expected>'" with the
// note; returns false.
bool not_an_instance(PyObject* value, const char* parameter, const char* expected);

// str or a subclass of str.
bool convert_str(PyObject* value, const char* parameter, std::string& out);

// bytes or a subclass; the span borrows the object's buffer, which stays valid
// while the caller holds the argument (bytes are immutable).
bool convert_bytes(PyObject* value, const char* parameter, std::span<const std::uint8_t>& out);

// A Python bool (True or False); an int such as 1 is refused.
bool convert_bool(PyObject* value, const char* parameter, bool& out);

// An integer (index protocol) that fits an unsigned 64-bit value.
bool convert_u64(PyObject* value, const char* parameter, std::uint64_t& out);
// The same without a note (parse limit values carry none).
bool to_u64(PyObject* value, std::uint64_t& out);

// A str or an os.PathLike whose path is a str; bytes paths are refused.
bool convert_path(PyObject* value, const char* parameter, std::string& out);

// A dict (subclasses too) or None/absent; only the type is checked.
bool check_optional_dict(PyObject* value, const char* parameter);

// The type name the interpreter shows ("int"); "?" when it cannot be read.
std::string type_name(PyObject* value);

}  // namespace vmq::python
