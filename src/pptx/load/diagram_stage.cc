/*
 * Works in two steps: the first walks the shapes of slides already read and gathers the drawing
 * parts they name, the second parses those parts into shape lists. Errors in the second step take
 * one of two ways, decided by their kind: a resource limit is returned to the caller, and other
 * errors cost just the drawing concerned.
 */
#include "pptx/load/diagram_stage.h"

#include <algorithm>

#include "pptx/read/tree/shape_tree_reader.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::load {

namespace {

// Separates the errors that end the load from those that drop one drawing.
bool is_limit(const opc::PackageError& error) { return error.kind == opc::PackageError::Kind::ResourceLimit; }

}  // namespace

std::vector<std::string> collect_diagram_drawing_paths(const std::vector<Slide>& slides) {
  std::vector<std::string> paths;
  // An explicit stack of node lists: groups nest as deep as the input says.
  std::vector<const std::vector<ShapeNode>*> pending;
  for (const Slide& slide : slides) {
    // The inner loop drains the stack before the next slide, so it holds lists of one slide at a
    // time.
    pending.push_back(&slide.shapes);
    while (!pending.empty()) {
      const std::vector<ShapeNode>* nodes = pending.back();
      pending.pop_back();
      for (const ShapeNode& node : *nodes) {
        if (const auto* group = std::get_if<GroupShape>(&node)) {
          // Pushing may reallocate the stack, but `nodes` is a pointer already taken off it and
          // points into the slides, so the loop goes on undisturbed.
          pending.push_back(&group->children);
        } else if (const auto* frame = std::get_if<GraphicFrame>(&node)) {
          const auto* diagram = std::get_if<DiagramReference>(&frame->data);
          if (diagram && diagram->drawing_part_path) paths.push_back(*diagram->drawing_part_path);
        }
      }
    }
  }
  // std::unique drops only neighbouring duplicates, so the sort must come first: b, a, b becomes
  // a, b, b and then a, b. Sorting also makes the order of the stack walk irrelevant.
  std::sort(paths.begin(), paths.end());
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
  return paths;
}

opc::PackageResult<std::vector<DiagramDrawing>> load_diagram_drawings(const std::vector<std::string>& paths,
                                                                      const opc::PartLookup& lookup,
                                                                      const RelationshipMap& relationships,
                                                                      ParseBudget& budget) {
  std::vector<DiagramDrawing> drawings;
  for (const std::string& path : paths) {
    if (!lookup.find(path)) continue;
    // Taken before parsing, so one assignment undoes the cost of both the parse and the shape
    // read, whichever of them the part fails at.
    const ParseBudget before = budget;
    opc::PackageResult<ParsedTree> parsed = parse_part(lookup, path, budget);
    if (auto* error = std::get_if<opc::PackageError>(&parsed)) {
      if (is_limit(*error)) return std::move(*error);
      budget = before;
      continue;
    }
    std::vector<const XmlElement*> trees = find_descendants(std::get<ParsedTree>(parsed).root(), "spTree");
    if (trees.empty()) {
      budget = before;
      continue;
    }
    // The tree pointer leads into `parsed`, which must live until the shapes are read.
    auto shapes = read::read_shape_tree(*trees.front(),
                                        read::PartContext{relationships_of(relationships, path), path, budget});
    if (auto* error = std::get_if<opc::PackageError>(&shapes)) {
      if (is_limit(*error)) return std::move(*error);
      budget = before;
      continue;
    }
    auto& nodes = std::get<std::vector<ShapeNode>>(shapes);
    // An empty list is a success for the shape reader, so it needs its own check besides the error
    // branch.
    if (nodes.empty()) {
      budget = before;
      continue;
    }
    drawings.push_back(DiagramDrawing{path, std::move(nodes)});
  }
  return drawings;
}

}  // namespace vmq::pptx::load
