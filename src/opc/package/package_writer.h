// Package assembly: checks an ordered part list and writes it as a new ZIP
// archive. Errors are plain texts; the saving path wraps them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "opc/package/package_part.h"

namespace vmq::opc {

struct AssemblyError {
  std::string text;
  bool operator==(const AssemblyError&) const = default;
};

using AssemblyResult = std::variant<std::vector<uint8_t>, AssemblyError>;

// The loader's container checks, applied before writing: at most 5000 parts,
// safe paths, no two alike after normalisation, at most 536870912 bytes.
std::optional<AssemblyError> check_package_entries(const std::vector<PackagePart>& parts);

// Writes the parts in list order. A part whose bytes equal the source entry of
// exactly the same name is copied raw (compressed bytes, CRC, sizes and date
// unchanged); every other part is compressed anew. A source that is not a ZIP
// archive just means nothing is copied.
//
// `as_read`, when given, is the part list read from `source` (entry names as
// stored, contents checked against their CRC when read): a part that shares
// its very bytes with the part of the same name there is that entry's
// content, and is copied without reading the entry again.
AssemblyResult write_package(const std::vector<PackagePart>& parts, std::span<const uint8_t> source,
                             const std::vector<PackagePart>* as_read = nullptr);

// Writes every part compressed anew.
AssemblyResult write_package_plain(const std::vector<PackagePart>& parts);

}  // namespace vmq::opc
