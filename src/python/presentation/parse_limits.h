// The parse limits a caller may set through the `limits` dict of the open
// methods. Field order follows the engine's ParseLimits, to which a one-line
// conversion hands them.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

namespace vmq::python {

struct ParseLimitValues {
  std::uint64_t max_xml_bytes = 134217728;
  std::uint64_t max_xml_events = 4000000;
  std::uint64_t max_xml_text_bytes = 134217728;
  std::uint64_t max_xml_depth = 256;
  std::uint64_t max_attributes_per_element = 1024;
  std::uint64_t max_attribute_bytes = 4194304;
  std::uint64_t max_relationships = 250000;
  std::uint64_t max_shapes = 100000;
  std::uint64_t max_paragraphs = 500000;
  std::uint64_t max_runs = 2000000;
  std::uint64_t max_comments = 100000;
};

struct ParseLimitField {
  const char* name;
  std::uint64_t ParseLimitValues::*field;
};
inline constexpr ParseLimitField kParseLimitFields[] = {
    {"max_xml_bytes", &ParseLimitValues::max_xml_bytes},
    {"max_xml_events", &ParseLimitValues::max_xml_events},
    {"max_xml_text_bytes", &ParseLimitValues::max_xml_text_bytes},
    {"max_xml_depth", &ParseLimitValues::max_xml_depth},
    {"max_attributes_per_element", &ParseLimitValues::max_attributes_per_element},
    {"max_attribute_bytes", &ParseLimitValues::max_attribute_bytes},
    {"max_relationships", &ParseLimitValues::max_relationships},
    {"max_shapes", &ParseLimitValues::max_shapes},
    {"max_paragraphs", &ParseLimitValues::max_paragraphs},
    {"max_runs", &ParseLimitValues::max_runs},
    {"max_comments", &ParseLimitValues::max_comments},
};

// Reads a limits dict (null or None: all defaults), walking it in its own
// order; the first bad entry raises. Returns false with the exception set.
bool parse_limits(PyObject* limits, ParseLimitValues& out);

}  // namespace vmq::python
