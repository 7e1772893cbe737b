// "[Content_Types].xml" and the content types of media parts.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package_error.h"
#include "pptx/model/package/package_parts.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

struct ContentTypes {
  std::unordered_map<std::string, std::string> defaults;   // extension, ASCII lower-cased
  std::unordered_map<std::string, std::string> overrides;  // part name without leading '/'
};

// Required: its absence is the missing-part error for "[Content_Types].xml".
// Only the overrides of part names that start with `override_prefix` are
// kept (all of them when it is empty): a reader that looks up only some
// parts' types builds no entries for the others.
opc::PackageResult<ContentTypes> read_content_types(const opc::PartLookup& lookup, ParseBudget& budget,
                                                    std::string_view override_prefix = {});

// The override for the exact name, else the default for its lower-cased
// extension, else "application/octet-stream".
std::string content_type_of(const ContentTypes& types, std::string_view part_name);

// Where media parts live; collect_media_parts looks up no other types.
inline constexpr std::string_view kMediaPartPrefix = "ppt/media/";

// Every entry under kMediaPartPrefix in archive order, sharing the entry bytes.
std::vector<MediaPart> collect_media_parts(const std::vector<opc::PackagePart>& entries,
                                           const ContentTypes& types);

}  // namespace vmq::pptx::load
