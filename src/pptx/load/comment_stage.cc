/*
 * Gathers the slides' part paths, hands the comment reader a callback that finds part bytes by
 * path, and moves the outcome into the package. The reader also gets the presentation part's own
 * relationships and the whole relationship map. The package's comment fields are written after the
 * read has succeeded, so an error leaves them as they were.
 */
#include "pptx/load/comment_stage.h"

#include "pptx/load/part_access.h"
#include "pptx/read/comments/comment_reader.h"

namespace vmq::pptx::load {

PackageStatus read_package_comments(const opc::PartLookup& lookup, PptxPackage& package, ParseBudget& budget) {
  std::vector<std::string> slide_paths;
  slide_paths.reserve(package.presentation.slides.size());
  for (const SlideReference& reference : package.presentation.slides) slide_paths.push_back(reference.part_path);
  auto part_bytes = [&lookup](std::string_view path) -> std::optional<std::string_view> {
    const opc::PackagePart* part = lookup.find(path);
    if (!part) return std::nullopt;
    // A view over the part's bytes, not a copy, so the entries behind `lookup` must stay in place
    // while the reader runs.
    return std::string_view(reinterpret_cast<const char*>(part->bytes.data()), part->bytes.size());
  };
  auto read = read::read_comments(part_bytes, slide_paths,
                                  relationships_of(package.relationships, package.presentation.part_path),
                                  package.relationships, budget);
  if (auto* error = std::get_if<opc::PackageError>(&read)) return std::move(*error);
  read::DeckComments& comments = std::get<read::DeckComments>(read);
  package.comment_authors = std::move(comments.authors);
  package.comments = std::move(comments.comments);
  package.comment_flavor = comments.flavor;
  return std::nullopt;
}

}  // namespace vmq::pptx::load
