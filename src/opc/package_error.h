// PackageError: the one error value of reading, parsing, counting and writing
// package parts. Its display text reaches users word for word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vmq::opc {

struct PackageError {
  enum class Kind : uint8_t {
    Container,                  // "PPTX container error: {detail}"
    MissingPart,                // "missing required PPTX part {part}"
    MalformedXml,               // "malformed XML in {part} at byte {position}: {detail}"
    UnsafeXml,                  // "unsafe XML in {part}: {detail}"
    ResourceLimit,              // "PPTX resource limit {limit} exceeded in {part}"
    InvalidRelationshipTarget,  // "invalid relationship target {target} from {part}"
    Write,                      // "could not write {part}: {detail}"
  };

  Kind kind = Kind::Container;
  std::string part;
  // detail for Container, MalformedXml, UnsafeXml and Write; the limit name
  // for ResourceLimit; the target as written for InvalidRelationshipTarget.
  std::string detail;
  uint64_t position = 0;  // MalformedXml only

  std::string display() const;

  static PackageError container(std::string detail);
  static PackageError missing_part(std::string part);
  static PackageError malformed_xml(std::string_view part, uint64_t position, std::string detail);
  static PackageError unsafe_xml(std::string_view part, std::string_view detail);
  static PackageError resource_limit(std::string_view part, std::string_view limit);
  static PackageError invalid_relationship_target(std::string_view part, std::string target);
  static PackageError write(std::string_view part, std::string detail);

  bool operator==(const PackageError&) const = default;
};

// Fixed details of UnsafeXml.
inline constexpr std::string_view kDtdForbidden = "DTD/entity declarations are forbidden";
inline constexpr std::string_view kIllegalEntity = "non-predefined or illegal entity reference";

// Either a value or a PackageError; the package layers return these.
template <typename T>
using PackageResult = std::variant<T, PackageError>;

}  // namespace vmq::opc
