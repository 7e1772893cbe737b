#include <string>
#include <string_view>
#include <vector>

#include "python/args/arg_spec.h"

namespace vmq::python {

namespace {

std::string full_name(const ArgSpec& spec) {
  std::string name;
  if (spec.class_name != nullptr) {
    name += spec.class_name;
    name += '.';
  }
  name += spec.function_name;
  name += "()";
  return name;
}

// 'a'; 'a' and 'b'; 'a', 'b', and 'c'.
std::string name_list(const std::vector<const char*>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      if (names.size() == 2) {
        out += " and ";
      } else {
        out += i + 1 == names.size() ? ", and " : ", ";
      }
    }
    out += '\'';
    out += names[i];
    out += '\'';
  }
  return out;
}

bool fail(const std::string& message) {
  PyErr_SetString(PyExc_TypeError, message.c_str());
  return false;
}

bool too_many_positional(const ArgSpec& spec, std::size_t given) {
  std::string message = full_name(spec) + " takes ";
  if (spec.required_positional == spec.positional.size()) {
    message += std::to_string(spec.positional.size());
  } else {
    message += "from " + std::to_string(spec.required_positional) + " to " +
               std::to_string(spec.positional.size());
  }
  message += " positional arguments but " + std::to_string(given) +
             (given == 1 ? " was given" : " were given");
  return fail(message);
}

bool missing(const ArgSpec& spec, const char* kind, const std::vector<const char*>& names) {
  return fail(full_name(spec) + " missing " + std::to_string(names.size()) + " required " + kind +
              (names.size() == 1 ? " argument: " : " arguments: ") + name_list(names));
}

}  // namespace

bool bind_arguments(const ArgSpec& spec, PyObject* args, PyObject* kwargs, PyObject** bound) {
  const std::size_t count = spec.parameter_count();
  for (std::size_t i = 0; i < count; ++i) bound[i] = nullptr;

  const Py_ssize_t given = args != nullptr ? PyTuple_Size(args) : 0;
  if (given < 0) return false;
  if (static_cast<std::size_t>(given) > spec.positional.size()) {
    return too_many_positional(spec, static_cast<std::size_t>(given));
  }
  for (Py_ssize_t i = 0; i < given; ++i) bound[i] = PyTuple_GetItem(args, i);

  if (kwargs != nullptr) {
    Py_ssize_t position = 0;
    PyObject* key = nullptr;
    PyObject* value = nullptr;
    while (PyDict_Next(kwargs, &position, &key, &value)) {
      if (!PyUnicode_Check(key)) return fail(full_name(spec) + " keywords must be strings");
      Py_ssize_t length = 0;
      const char* utf8 = PyUnicode_AsUTF8AndSize(key, &length);
      if (utf8 == nullptr) return false;
      const std::string_view name(utf8, static_cast<std::size_t>(length));
      std::size_t slot = count;
      for (std::size_t i = 0; i < spec.positional.size() && slot == count; ++i) {
        if (name == spec.positional[i]) slot = i;
      }
      for (std::size_t i = 0; i < spec.keyword_only.size() && slot == count; ++i) {
        if (name == spec.keyword_only[i].name) slot = spec.positional.size() + i;
      }
      if (slot == count) {
        return fail(full_name(spec) + " got an unexpected keyword argument '" + std::string(name) +
                    "'");
      }
      if (bound[slot] != nullptr) {
        return fail(full_name(spec) + " got multiple values for argument '" + std::string(name) +
                    "'");
      }
      bound[slot] = value;
    }
  }

  std::vector<const char*> absent;
  for (std::size_t i = 0; i < spec.required_positional; ++i) {
    if (bound[i] == nullptr) absent.push_back(spec.positional[i]);
  }
  if (!absent.empty()) return missing(spec, "positional", absent);
  for (std::size_t i = 0; i < spec.keyword_only.size(); ++i) {
    if (spec.keyword_only[i].required && bound[spec.positional.size() + i] == nullptr) {
      absent.push_back(spec.keyword_only[i].name);
    }
  }
  if (!absent.empty()) return missing(spec, "keyword", absent);
  return true;
}

}  // namespace vmq::python
