/*
 * Removes shapes together with all their descendants and the stories their rows list. A first pass
 * only reads: it walks each subtree and gathers the ids. Removal starts once every given id has
 * been walked, so a missing shape, a cycle or too deep a nesting is reported before anything is
 * changed.
 */
#include <set>

#include "edit/bootstrap/shape_rows.h"
#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "edit/schema/deck_schema.h"

namespace vmq::edit {
namespace {

// Ordered ids without repeats.
class OrderedIds {
 public:
  bool add(const std::string& id) {
    if (!seen_.insert(id).second) return false;
    order_.push_back(id);
    return true;
  }
  bool contains(const std::string& id) const { return seen_.count(id) != 0; }
  const std::vector<std::string>& order() const { return order_; }

 private:
  std::set<std::string, std::less<>> seen_;
  std::vector<std::string> order_;
};

struct SubtreeCollector {
  const crdt::MapRef& shapes;
  OrderedIds shapes_to_remove;
  OrderedIds stories_to_remove;
  // Ids from the given shape down to the current one. Each call takes its own id out again when it
  // succeeds, so meeting an id already in here means a cycle and not just a shape reached twice.
  std::set<std::string, std::less<>> path;

  // Children come before their group in the removal order. Depth is capped
  // by the path size, so the recursion is bounded.
  EditStatus collect(const std::string& id) {
    if (path.size() >= kMaxShapeNesting) {
      return EditError::deck_state("shape nesting exceeds " + std::to_string(kMaxShapeNesting) + " levels");
    }
    if (!path.insert(id).second) return EditError::deck_state("shape cycle at " + id);
    // A shape may be given along with its group. For a group g with child c, the ids g, c collect
    // c and then g, and the second visit to c ends here.
    if (shapes_to_remove.contains(id)) {
      path.erase(id);
      return std::nullopt;
    }
    auto value = shapes.valid() ? shapes.get(id) : std::nullopt;
    if (!value || !value->is_shared() || value->branch->ref != crdt::TypeRef::Map) {
      return EditError::with_text(EditErrorKind::ShapeNotFound, id);
    }
    crdt::MapRef row(shapes.doc(), value->branch);
    auto stories = map_get_string_list(row, "textStories");
    if (!stories) return stories.error();
    for (const auto& story : *stories) stories_to_remove.add(story);
    auto children = map_get_string_list(row, "children");
    if (!children) return children.error();
    for (const auto& child : *children) {
      if (auto failed = collect(child)) return failed;
    }
    path.erase(id);
    shapes_to_remove.add(id);
    return std::nullopt;
  }
};

}  // namespace

EditStatus remove_shape_subtrees(crdt::Transaction& txn, const std::vector<std::string>& shape_ids) {
  auto shapes = root_map(txn.doc(), kShapesRoot);
  if (!shapes) return shapes.error();
  auto stories = root_map(txn.doc(), kStoriesRoot);
  if (!stories) return stories.error();
  SubtreeCollector collector{*shapes, {}, {}, {}};
  for (const auto& id : shape_ids) {
    if (auto failed = collector.collect(id)) return failed;
  }
  if (stories->valid()) {
    for (const auto& id : collector.stories_to_remove.order()) stories->remove(txn, id);
  }
  for (const auto& id : collector.shapes_to_remove.order()) shapes->remove(txn, id);
  return std::nullopt;
}

}  // namespace vmq::edit
