// Helpers shared by the content reader tests: XML from text, a reading
// context with its own budget, and results unwrapped.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "pptx/read/relationship.h"
#include "pptx/xml/parser.h"

namespace vmq::pptx::testing {

inline constexpr std::string_view kReadPart = "ppt/slides/slide1.xml";

// Declares the usual prefixes so fragments can be written bare.
inline std::string with_namespaces(std::string_view fragment) {
  // Insert the declarations after the first element name.
  std::string xml(fragment);
  size_t end = xml.find_first_of(" />", 1);
  xml.insert(end,
             " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
             " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\""
             " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"");
  return xml;
}

inline XmlElement xml(std::string_view fragment) {
  ParseLimits limits;
  ParseBudget budget(limits);
  auto result = parse_xml_part(with_namespaces(fragment), kReadPart, budget);
  if (auto* error = std::get_if<opc::PackageError>(&result)) {
    ADD_FAILURE() << "parse failed: " << error->display() << "\n  input: " << fragment;
    return XmlElement("failed");
  }
  return std::get<XmlElement>(std::move(result));
}

// A reading context over owned limits, budget and relationships.
struct ReadFixture {
  ParseLimits limits;
  std::unique_ptr<ParseBudget> budget = std::make_unique<ParseBudget>(limits);
  read::Relationships relationships;

  read::PartContext context() { return read::PartContext{relationships, kReadPart, *budget}; }
  void reset_budget() { budget = std::make_unique<ParseBudget>(limits); }
};

template <typename T>
T value_or_fail(opc::PackageResult<T> result) {
  if (auto* error = std::get_if<opc::PackageError>(&result)) {
    ADD_FAILURE() << "read failed: " << error->display();
    return T{};
  }
  return std::get<T>(std::move(result));
}

template <typename T>
std::string error_text(const opc::PackageResult<T>& result) {
  if (auto* error = std::get_if<opc::PackageError>(&result)) return error->display();
  return {};
}

inline std::string limit_error(std::string_view name, std::string_view part = kReadPart) {
  return "PPTX resource limit " + std::string(name) + " exceeded in " + std::string(part);
}

}  // namespace vmq::pptx::testing
