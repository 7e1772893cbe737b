#include "opc/package_error.h"

namespace vmq::opc {

std::string PackageError::display() const {
  switch (kind) {
    case Kind::Container: return "PPTX container error: " + detail;
    case Kind::MissingPart: return "missing required PPTX part " + part;
    case Kind::MalformedXml:
      return "malformed XML in " + part + " at byte " + std::to_string(position) + ": " + detail;
    case Kind::UnsafeXml: return "unsafe XML in " + part + ": " + detail;
    case Kind::ResourceLimit: return "PPTX resource limit " + detail + " exceeded in " + part;
    case Kind::InvalidRelationshipTarget: return "invalid relationship target " + detail + " from " + part;
    case Kind::Write: return "could not write " + part + ": " + detail;
  }
  return {};
}

PackageError PackageError::container(std::string detail) {
  return {Kind::Container, {}, std::move(detail), 0};
}
PackageError PackageError::missing_part(std::string part) {
  return {Kind::MissingPart, std::move(part), {}, 0};
}
PackageError PackageError::malformed_xml(std::string_view part, uint64_t position, std::string detail) {
  return {Kind::MalformedXml, std::string(part), std::move(detail), position};
}
PackageError PackageError::unsafe_xml(std::string_view part, std::string_view detail) {
  return {Kind::UnsafeXml, std::string(part), std::string(detail), 0};
}
PackageError PackageError::resource_limit(std::string_view part, std::string_view limit) {
  return {Kind::ResourceLimit, std::string(part), std::string(limit), 0};
}
PackageError PackageError::invalid_relationship_target(std::string_view part, std::string target) {
  return {Kind::InvalidRelationshipTarget, std::string(part), std::move(target), 0};
}
PackageError PackageError::write(std::string_view part, std::string detail) {
  return {Kind::Write, std::string(part), std::move(detail), 0};
}

}  // namespace vmq::opc
