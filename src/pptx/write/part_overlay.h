// PartOverlay: the part store of one save. It lies over the source parts:
// replaced bytes for source paths, parts added in the order of their first
// store, and the packaging parts ("[Content_Types].xml" and relationships
// parts) kept as parsed trees, so that many small edits of one of them parse
// it once and serialise it once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "opc/package/package_part.h"
#include "opc/package_error.h"
#include "pptx/write/part_names.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::write {

class PartOverlay {
 public:
  // `source` must outlive the overlay.
  explicit PartOverlay(const std::vector<opc::PackagePart>& source);
  PartOverlay(const PartOverlay&) = delete;
  PartOverlay& operator=(const PartOverlay&) = delete;

  const opc::PackagePart* source_part(std::string_view path) const;
  bool is_source_part(std::string_view path) const { return source_part(path) != nullptr; }

  // Stores bytes: a source path's replaced bytes, else an added part (which
  // keeps its place when stored again). An edited tree of the path is dropped.
  void put_part(std::string_view path, opc::SharedBytes bytes);
  // The part's current bytes: replaced, edited tree, added, then source.
  std::optional<opc::SharedBytes> get_part_bytes(std::string_view path) const;
  // Drops every added entry with the path (and its edited tree).
  void remove_added_part(std::string_view path);
  // Forgets replaced bytes and an edited tree of a source path, so that the
  // source bytes count again.
  void forget_replaced(std::string_view path);

  // The parsed tree of a packaging part's current bytes, parsed on first use
  // under `budget`; null when the part has no bytes. Edits made to it count
  // only once mark_stored says so.
  opc::PackageResult<XmlElement*> tree(std::string_view path, ParseBudget& budget);
  // A new tree for a part that has no bytes yet; stored at once.
  XmlElement& create_tree(std::string_view path, XmlElement root);
  // The tree of `path` (from tree or create_tree) is the part's content now.
  void mark_stored(std::string_view path);

  // Source parts in source order, each with its current bytes, without the
  // removed ones; then the added parts in order of first store. Edited trees
  // are serialised here, once each.
  std::vector<opc::PackagePart> final_parts(const PathSet& removed) const;

  size_t added_count() const { return added_.size(); }

 private:
  struct Tree {
    std::unique_ptr<XmlElement> root;
    bool stored = false;
  };
  void note_added(std::string_view path);
  opc::SharedBytes current_bytes(const std::string& path, const opc::SharedBytes* fallback) const;

  const std::vector<opc::PackagePart>& source_;
  std::unordered_map<std::string_view, const opc::PackagePart*> by_path_;
  std::unordered_map<std::string, opc::SharedBytes> replaced_;
  std::vector<opc::PackagePart> added_;
  std::unordered_map<std::string, Tree> trees_;
};

}  // namespace vmq::pptx::write
