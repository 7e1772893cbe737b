/*
 * Reads the package's content type list into two maps and answers type lookups from them.
 * Overrides are keyed by part name and defaults by extension, and a lookup works because both
 * sides bring their keys to the same form. Collecting media asks for one type per media entry, so
 * the list has to be read before it.
 */
#include "pptx/load/content_types.h"

#include "pptx/load/part_access.h"
#include "pptx/read/xml_lookup.h"

namespace vmq::pptx::load {

namespace {

// Changes A to Z and leaves other bytes alone, so the result does not depend on the locale.
std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

}  // namespace

opc::PackageResult<ContentTypes> read_content_types(const opc::PartLookup& lookup, ParseBudget& budget,
                                                    std::string_view override_prefix) {
  opc::PackageResult<ParsedTree> parsed = parse_part(lookup, "[Content_Types].xml", budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  ContentTypes types;
  for (const XmlNode& node : std::get<ParsedTree>(parsed).root().children) {
    const XmlElement* element = node.as_element();
    if (!element) continue;
    std::string_view kind = read::local_part(element->name);
    const XmlString* content_type = read::attribute_named(*element, "ContentType");
    // An entry without a type, or below without its name or extension, is passed over and does not
    // fail the load.
    if (!content_type) continue;
    if (kind == "Override") {
      const XmlString* name = read::attribute_named(*element, "PartName");
      if (!name) continue;
      std::string_view key = *name;
      while (!key.empty() && key[0] == '/') key.remove_prefix(1);
      // The test has to follow the slash removal: "/ppt/media/a.png" becomes "ppt/media/a.png",
      // which starts with "ppt/media/", while the name as written would not.
      if (!key.starts_with(override_prefix)) continue;
      // When a part name is listed twice, the later entry wins; the same goes for defaults.
      types.overrides[std::string(key)] = *content_type;
    } else if (kind == "Default") {
      const XmlString* extension = read::attribute_named(*element, "Extension");
      if (extension) types.defaults[ascii_lower(*extension)] = *content_type;
    }
  }
  return types;
}

std::string content_type_of(const ContentTypes& types, std::string_view part_name) {
  if (auto found = types.overrides.find(std::string(part_name)); found != types.overrides.end())
    return found->second;
  // The last dot counts: "ppt/media/a.b.PNG" is looked up as "png". A name without a dot goes
  // straight to the fallback.
  size_t dot = part_name.rfind('.');
  if (dot != std::string_view::npos) {
    if (auto found = types.defaults.find(ascii_lower(part_name.substr(dot + 1))); found != types.defaults.end())
      return found->second;
  }
  return "application/octet-stream";
}

std::vector<MediaPart> collect_media_parts(const std::vector<opc::PackagePart>& entries,
                                           const ContentTypes& types) {
  std::vector<MediaPart> media;
  media.reserve(4);
  for (const opc::PackagePart& entry : entries) {
    if (!std::string_view(entry.path).starts_with(kMediaPartPrefix)) continue;
    media.push_back(MediaPart{entry.path, content_type_of(types, entry.path), entry.bytes});
  }
  return media;
}

}  // namespace vmq::pptx::load
