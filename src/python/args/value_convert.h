// Converters for the values edit methods take: signed 64-bit and unsigned
// 32-bit integers, optional texts, flags and numbers, and a dict of guide
// values. Like convert.h, each sets the Python exception with the note
// "while processing '<parameter>'" and returns false on failure; an absent
// argument (null) and None are "not given" for the optional ones.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vmq::python {

// Any integer (index protocol) that fits; OverflowError otherwise.
bool convert_i64(PyObject* value, const char* parameter, std::int64_t& out);
bool convert_u32(PyObject* value, const char* parameter, std::uint32_t& out);

bool convert_optional_str(PyObject* value, const char* parameter, std::optional<std::string>& out);
// True or False only.
bool convert_optional_bool(PyObject* value, const char* parameter, std::optional<bool>& out);
// Whatever float() accepts.
bool convert_optional_f64(PyObject* value, const char* parameter, std::optional<double>& out);

// A dict (or subclass) of str to anything float() accepts, keyed by the
// names' UTF-8 bytes.
bool convert_guide_dict(PyObject* value, const char* parameter, std::map<std::string, double>& out);

}  // namespace vmq::python
