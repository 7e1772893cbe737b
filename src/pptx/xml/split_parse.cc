#include "pptx/xml/split_parse.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "pptx/xml/parser.h"
#include "pptx/xml/text_decoding.h"
#include "pptx/xml/tokenizer.h"

namespace vmq::pptx {

// Moves the children of parsed pieces into an element of another parsed
// tree, whose root then keeps the pieces' arenas alive.
struct xml_detail::TreeSplicer {
  static bool splice(XmlElement& root, XmlElement& target, std::vector<XmlElement>& pieces) {
    if (!root.arena_) return false;
    size_t count = 0;
    for (const XmlElement& piece : pieces) {
      if (!piece.arena_) return false;
      count += piece.children.size();
    }
    target.children.borrow_storage(*root.arena_, count);
    for (XmlElement& piece : pieces) {
      target.children.append_relocated(piece.children.data(), piece.children.size());
      piece.children.forget_tail(0);
      root.arena_->adopt(*piece.arena_);
    }
    return true;
  }
};

namespace {

// Levels the plan looks at; the bulk of a part sits far above this.
constexpr size_t kTrackedLevels = 32;

// Worth cutting: a quarter megabyte of XML takes a few milliseconds to parse.
constexpr size_t kMinPartBytes = 256 * 1024;
constexpr size_t kPieceBytes = 32 * 1024;
constexpr size_t kMaxPieces = 32;
// Threads the plan counts on when it weighs where to cut.
constexpr size_t kPlanThreads = 8;

// Each piece is parsed as the content of an element of this name.
constexpr std::string_view kWrapOpen = "<w>";
constexpr std::string_view kWrapClose = "</w>";

// Bytes that end a plain run inside a tag: quotes and its end.
struct TagStops {
  bool stop[256];
  constexpr TagStops() : stop() {
    stop[static_cast<unsigned char>('"')] = true;
    stop[static_cast<unsigned char>('\'')] = true;
    stop[static_cast<unsigned char>('>')] = true;
  }
};
constexpr TagStops kTagStops{};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the parser decodes the part's text as UTF-8, which is how the
// pieces are parsed: no encoding declared, or one the decoder reads as UTF-8.
bool decoded_as_utf8(std::string_view bytes) {
  if (!bytes.starts_with("<?xml")) return true;
  const size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return false;
  const std::string_view declaration = bytes.substr(2, end - 2);
  const size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return true;
  size_t i = at + 8;
  while (i < declaration.size() && is_space(declaration[i])) ++i;
  if (i >= declaration.size() || declaration[i] != '=') return true;
  ++i;
  while (i < declaration.size() && is_space(declaration[i])) ++i;
  if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return true;
  const size_t close = declaration.find(declaration[i], i + 1);
  if (close == std::string_view::npos) return true;
  const auto decoder = xml::TextDecoder::for_label(declaration.substr(i + 1, close - i - 1));
  return decoder && decoder->is_utf8();
}

size_t find_from(std::string_view bytes, std::string_view what, size_t from) {
  return from > bytes.size() ? std::string_view::npos : bytes.find(what, from);
}

// The parse of one piece or of the frame, with what it charged.
struct PieceResult {
  explicit PieceResult(const ParseLimits& limits) : spent(limits) {}
  std::optional<XmlElement> tree;
  ParseBudget spent;
};

bool add(uint64_t& total, uint64_t units) { return !__builtin_add_overflow(total, units, &total); }

// Charges the whole part's counts when all of them fit, as the parse in one
// piece would have; otherwise charges nothing.
bool charge_all(ParseBudget& budget, uint64_t bytes, uint64_t events, uint64_t text) {
  const ParseLimits& limits = *budget.limits;
  uint64_t new_bytes = budget.xml_bytes, new_events = budget.xml_events, new_text = budget.xml_text_bytes;
  if (!add(new_bytes, bytes) || new_bytes > limits.max_xml_bytes) return false;
  if (!add(new_events, events) || new_events > limits.max_xml_events) return false;
  if (!add(new_text, text) || new_text > limits.max_xml_text_bytes) return false;
  budget.xml_bytes = new_bytes;
  budget.xml_events = new_events;
  budget.xml_text_bytes = new_text;
  return true;
}

// The element the plan's path leads to in the frame's tree.
XmlElement* follow(XmlElement& root, const std::vector<size_t>& path) {
  XmlElement* element = &root;
  for (size_t index : path) {
    XmlElement* next = nullptr;
    size_t seen = 0;
    for (XmlNode& node : element->children) {
      XmlElement* child = node.as_element();
      if (child && seen++ == index) {
        next = child;
        break;
      }
    }
    if (!next) return nullptr;
    element = next;
  }
  return element;
}

// Cut points within the content: its start, then element starts about
// `pieces` apart in bytes, then its end.
std::vector<size_t> cut_points(const SplitPlan& plan) {
  const size_t span = plan.content_end - plan.content_begin;
  const size_t pieces = std::clamp<size_t>(span / kPieceBytes, 2, kMaxPieces);
  std::vector<size_t> cuts{plan.content_begin};
  size_t next = 0;
  for (size_t k = 1; k < pieces; ++k) {
    const size_t target = plan.content_begin + span / pieces * k;
    while (next < plan.child_starts.size() && plan.child_starts[next] < target) ++next;
    if (next == plan.child_starts.size()) break;
    if (plan.child_starts[next] > cuts.back()) cuts.push_back(plan.child_starts[next]);
  }
  cuts.push_back(plan.content_end);
  return cuts;
}

}  // namespace

std::optional<SplitPlan> plan_split(std::string_view bytes, size_t pieces) {
  size_t pos = 0;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    pos = 3;  // the parser then reads UTF-8 whatever is declared
  } else if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE") || !decoded_as_utf8(bytes)) {
    return std::nullopt;
  }
  struct Level {
    size_t start = 0;  // the '<' of the element's start tag
    size_t content_begin = 0;
    size_t index_in_parent = 0;
    size_t widest_child = 0;  // bytes of its largest element child
    std::vector<size_t> children;
  };
  // The open elements, up to kTrackedLevels deep: levels[0, depth). Kept
  // when they close, so their child lists are reused, not reallocated.
  std::vector<Level> levels;
  std::optional<SplitPlan> best;
  size_t best_cost = bytes.size() / 2;  // a cut must at least halve the longest parse
  size_t depth = 0;                     // open elements
  bool seen_root = false;
  const char* data = bytes.data();
  const size_t size = bytes.size();
  pieces = std::max<size_t>(pieces, 2);

  // A child of the element open at `depth` - 1 spans [at, end].
  auto note_child = [&](size_t at, size_t end) {
    if (depth == 0 || depth > kTrackedLevels) return;
    Level& parent = levels[depth - 1];
    parent.widest_child = std::max(parent.widest_child, end + 1 - at);
  };
  while (pos < size) {
    const void* found = std::memchr(data + pos, '<', size - pos);
    if (!found) break;
    const size_t at = static_cast<size_t>(static_cast<const char*>(found) - data);
    if (at + 1 >= size) return std::nullopt;
    const char kind = data[at + 1];
    if (kind == '!') {
      std::string_view ending;
      if (bytes.substr(at, 4) == "<!--") {
        ending = "-->";
      } else if (bytes.substr(at, 9) == "<![CDATA[") {
        ending = "]]>";
      } else {
        return std::nullopt;  // a document type, or worse
      }
      const size_t end = find_from(bytes, ending, at + 4);
      if (end == std::string_view::npos) return std::nullopt;
      pos = end + ending.size();
      continue;
    }
    if (kind == '?') {
      const size_t end = find_from(bytes, "?>", at + 2);
      if (end == std::string_view::npos) return std::nullopt;
      pos = end + 2;
      continue;
    }
    if (kind == '/') {
      const size_t end = find_from(bytes, ">", at + 2);
      if (end == std::string_view::npos || depth == 0) return std::nullopt;
      if (depth <= kTrackedLevels) {
        Level& level = levels[depth - 1];
        // The longest parse if the content were cut here: the frame, the
        // widest child, or an even share of the content.
        const size_t span = at - level.content_begin;
        const size_t cost = std::max({size - span, level.widest_child, span / pieces});
        if (level.children.size() >= 2 && cost < best_cost) {
          best_cost = cost;
          SplitPlan plan;
          for (size_t l = 1; l < depth; ++l) plan.path.push_back(levels[l].index_in_parent);
          plan.content_begin = level.content_begin;
          plan.content_end = at;
          plan.child_starts = level.children;
          best = std::move(plan);
        }
        const size_t start = level.start;
        --depth;
        note_child(start, end);
      } else {
        --depth;
      }
      pos = end + 1;
      continue;
    }
    // A start or empty-element tag: its end is the first '>' outside quotes.
    size_t end = at + 1;
    while (true) {
      while (end < size && !kTagStops.stop[static_cast<unsigned char>(data[end])]) ++end;
      if (end >= size) return std::nullopt;
      const char stop = data[end];
      if (stop == '>') break;
      ++end;  // past the opening quote, then past the closing one
      while (end < size && data[end] != stop) ++end;
      if (end >= size) return std::nullopt;
      ++end;
    }
    const bool empty = data[end - 1] == '/';
    if (depth == 0) {
      if (seen_root) return std::nullopt;
      seen_root = true;
    }
    size_t index = 0;
    if (depth >= 1 && depth <= kTrackedLevels) {
      index = levels[depth - 1].children.size();
      levels[depth - 1].children.push_back(at);
    }
    if (empty) {
      note_child(at, end);
    } else {
      if (depth < kTrackedLevels) {
        if (depth == levels.size()) levels.emplace_back();
        Level& level = levels[depth];
        level.start = at;
        level.content_begin = end + 1;
        level.index_in_parent = index;
        level.widest_child = 0;
        level.children.clear();
      }
      ++depth;
    }
    pos = end + 1;
  }
  if (depth != 0 || !seen_root) return std::nullopt;
  return best;
}

opc::PackageResult<XmlElement> parse_xml_part_in_pieces(std::string_view bytes, std::string_view part,
                                                        ParseBudget& budget, opc::TaskRunner& runner) {
  auto in_one_piece = [&] { return parse_xml_part(bytes, part, budget); };
  if (bytes.size() < kMinPartBytes || !runner.worth_threads(2, bytes.size())) return in_one_piece();
  const std::optional<SplitPlan> plan = plan_split(bytes, kPlanThreads);
  if (!plan) return in_one_piece();
  const std::vector<size_t> cuts = cut_points(*plan);
  const size_t pieces = cuts.size() - 1;

  // The pieces' elements sit `level` elements deeper in the whole part.
  const ParseLimits& limits = *budget.limits;
  const size_t level = plan->path.size();
  ParseLimits piece_limits = limits;
  piece_limits.max_xml_depth = limits.max_xml_depth > level ? limits.max_xml_depth - level : 0;

  // Task 0 parses the frame: the part with the cut content taken out.
  std::vector<PieceResult> results;
  results.reserve(pieces + 1);
  results.emplace_back(limits);
  for (size_t i = 0; i < pieces; ++i) results.emplace_back(piece_limits);
  runner.run(pieces + 1, [&](size_t task) {
    PieceResult& result = results[task];
    try {
      std::string text;
      if (task == 0) {
        text.reserve(plan->content_begin + bytes.size() - plan->content_end);
        text.append(bytes.substr(0, plan->content_begin)).append(bytes.substr(plan->content_end));
      } else {
        const size_t from = cuts[task - 1], to = cuts[task];
        text.reserve(kWrapOpen.size() + (to - from) + kWrapClose.size());
        text.append(kWrapOpen).append(bytes.substr(from, to - from)).append(kWrapClose);
      }
      auto parsed = parse_xml_part(text, part, result.spent);
      if (auto* tree = std::get_if<XmlElement>(&parsed)) result.tree.emplace(std::move(*tree));
    } catch (...) {
      result.tree.reset();  // parsed again in one piece, which reports it
    }
  });

  // What the wrapper element alone charges, to take off each piece's count.
  ParseBudget wrapper(limits);
  const std::string wrapper_only = std::string(kWrapOpen) + std::string(kWrapClose);
  if (!std::holds_alternative<XmlElement>(parse_xml_part(wrapper_only, part, wrapper))) return in_one_piece();
  uint64_t events = 0, text = 0;
  for (size_t task = 0; task <= pieces; ++task) {
    const PieceResult& result = results[task];
    if (!result.tree) return in_one_piece();
    uint64_t piece_events = result.spent.xml_events;
    if (task > 0) {
      if (result.tree->name != kWrapOpen.substr(1, kWrapOpen.size() - 2) || piece_events < wrapper.xml_events)
        return in_one_piece();
      piece_events -= wrapper.xml_events;
    }
    if (!add(events, piece_events) || !add(text, result.spent.xml_text_bytes)) return in_one_piece();
  }

  // The frame must hold the cut element, empty, closed right where the cut
  // content ended.
  XmlElement root = std::move(*results[0].tree);
  XmlElement* target = follow(root, plan->path);
  if (!target || !target->children.empty()) return in_one_piece();
  const std::string_view closing = bytes.substr(plan->content_end);
  const size_t name_end = 2 + target->name.size();
  if (!closing.starts_with("</") || closing.substr(2, target->name.size()) != target->name ||
      closing.size() <= name_end || (closing[name_end] != '>' && !is_space(closing[name_end])))
    return in_one_piece();
  if (!charge_all(budget, bytes.size(), events, text)) return in_one_piece();

  std::vector<XmlElement> wrapped;
  wrapped.reserve(pieces);
  for (size_t task = 1; task <= pieces; ++task) wrapped.push_back(std::move(*results[task].tree));
  if (!xml_detail::TreeSplicer::splice(root, *target, wrapped)) {
    // Not reached for trees from the parser, which all own an arena; the
    // counts charged above are those of the whole part either way.
    budget.xml_bytes -= bytes.size();
    budget.xml_events -= events;
    budget.xml_text_bytes -= text;
    return in_one_piece();
  }
  return root;
}

}  // namespace vmq::pptx
