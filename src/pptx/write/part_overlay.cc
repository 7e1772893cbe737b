/*
 * Layers the edits of one save over an untouched list of source parts. Content of a path comes
 * from its stored tree first, then from replaced or added bytes, then from the source. Storing
 * bytes drops the tree and storing a tree drops the replaced bytes, so the latest store wins.
 * Trees are edited in place, take effect through mark_stored, and are turned into text when bytes
 * are asked for.
 */
#include "pptx/write/part_overlay.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "pptx/xml/parser.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::write {

PartOverlay::PartOverlay(const std::vector<opc::PackagePart>& source) : source_(source) {
  by_path_.reserve(source.size());
  // The keys are views into the source parts' own paths, so the source list must not change while
  // the overlay lives. For a duplicate path the first part is kept.
  for (const opc::PackagePart& part : source) by_path_.emplace(part.path, &part);
}

const opc::PackagePart* PartOverlay::source_part(std::string_view path) const {
  const auto found = by_path_.find(path);
  return found == by_path_.end() ? nullptr : found->second;
}

// Reserves the part's place in the output order with empty bytes; the stored tree supplies the
// content when the part is read.
void PartOverlay::note_added(std::string_view path) {
  if (is_source_part(path)) return;
  for (const opc::PackagePart& part : added_) {
    if (part.path == path) return;
  }
  added_.push_back({std::string(path), {}});
}

void PartOverlay::put_part(std::string_view path, opc::SharedBytes bytes) {
  const std::string key(path);
  // A stored tree outranks bytes on reading, so it has to go or it would hide the new bytes.
  // Pointers obtained from tree() for this path end here.
  trees_.erase(key);
  if (is_source_part(path)) {
    replaced_[key] = std::move(bytes);
    return;
  }
  for (opc::PackagePart& part : added_) {
    if (part.path == path) {
      part.bytes = std::move(bytes);
      return;
    }
  }
  added_.push_back({key, std::move(bytes)});
}

opc::SharedBytes PartOverlay::current_bytes(const std::string& path, const opc::SharedBytes* fallback) const {
  // A tree that was parsed but not marked stored is passed over, so merely looking at a part
  // leaves its bytes as they were.
  if (const auto tree = trees_.find(path); tree != trees_.end() && tree->second.stored) {
    return opc::SharedBytes(serialize_xml_document(*tree->second.root));
  }
  if (const auto replaced = replaced_.find(path); replaced != replaced_.end()) return replaced->second;
  return fallback ? *fallback : opc::SharedBytes();
}

std::optional<opc::SharedBytes> PartOverlay::get_part_bytes(std::string_view path) const {
  const std::string key(path);
  if (const auto tree = trees_.find(key); tree != trees_.end() && tree->second.stored) {
    return opc::SharedBytes(serialize_xml_document(*tree->second.root));
  }
  if (const auto replaced = replaced_.find(key); replaced != replaced_.end()) return replaced->second;
  for (const opc::PackagePart& part : added_) {
    if (part.path == path) return part.bytes;
  }
  if (const opc::PackagePart* part = source_part(path)) return part->bytes;
  return std::nullopt;
}

void PartOverlay::remove_added_part(std::string_view path) {
  std::erase_if(added_, [&](const opc::PackagePart& part) { return part.path == path; });
  // A source path keeps its tree, since that tree belongs to the source part and not to an added
  // entry.
  if (!is_source_part(path)) trees_.erase(std::string(path));
}

void PartOverlay::forget_replaced(std::string_view path) {
  const std::string key(path);
  replaced_.erase(key);
  trees_.erase(key);
}

opc::PackageResult<XmlElement*> PartOverlay::tree(std::string_view path, ParseBudget& budget) {
  const std::string key(path);
  // A cached tree costs no budget and still shows earlier edits, including those not yet marked
  // stored.
  if (const auto found = trees_.find(key); found != trees_.end()) return found->second.root.get();
  const std::optional<opc::SharedBytes> bytes = get_part_bytes(path);
  if (!bytes) return static_cast<XmlElement*>(nullptr);
  auto parsed = parse_xml_part(bytes->view(), path, budget);
  // Returns before an entry is made in trees_, so a failed parse leaves nothing cached.
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  Tree& tree = trees_[key];
  tree.root = std::make_unique<XmlElement>(std::move(std::get<XmlElement>(parsed)));
  return tree.root.get();
}

XmlElement& PartOverlay::create_tree(std::string_view path, XmlElement root) {
  Tree& tree = trees_[std::string(path)];
  tree.root = std::make_unique<XmlElement>(std::move(root));
  // Must follow the insertion above, because mark_stored looks the tree up and throws when there
  // is none.
  mark_stored(path);
  return *tree.root;
}

void PartOverlay::mark_stored(std::string_view path) {
  const std::string key(path);
  trees_.at(key).stored = true;
  // The tree was parsed from these bytes or supersedes them, so they are no longer needed.
  replaced_.erase(key);
  note_added(path);
}

// Walks the two lists and not the maps, whose order is unspecified. Removed parts are skipped
// before their bytes are fetched, so their trees are not serialised.
std::vector<opc::PackagePart> PartOverlay::final_parts(const PathSet& removed) const {
  std::vector<opc::PackagePart> parts;
  parts.reserve(source_.size() + added_.size());
  for (const opc::PackagePart& part : source_) {
    if (removed.contains(part.path)) continue;
    parts.push_back({part.path, current_bytes(part.path, &part.bytes)});
  }
  for (const opc::PackagePart& part : added_) {
    if (removed.contains(part.path)) continue;
    parts.push_back({part.path, current_bytes(part.path, &part.bytes)});
  }
  return parts;
}

}  // namespace vmq::pptx::write
