#include "pptx/load/parts_in_order.h"

namespace vmq::pptx::load {
namespace {

bool fits(uint64_t total, uint64_t units, uint64_t limit) {
  uint64_t sum = 0;
  return !__builtin_add_overflow(total, units, &sum) && sum <= limit;
}

// A new counter must be added to both functions below.
static_assert(sizeof(ParseBudget) == sizeof(const ParseLimits*) + 8 * sizeof(uint64_t));

}  // namespace

bool fits_within(const ParseBudget& budget, const ParseBudget& spent) {
  const ParseLimits& limits = *budget.limits;
  return fits(budget.xml_bytes, spent.xml_bytes, limits.max_xml_bytes) &&
         fits(budget.xml_events, spent.xml_events, limits.max_xml_events) &&
         fits(budget.xml_text_bytes, spent.xml_text_bytes, limits.max_xml_text_bytes) &&
         fits(budget.relationships, spent.relationships, limits.max_relationships) &&
         fits(budget.shapes, spent.shapes, limits.max_shapes) &&
         fits(budget.paragraphs, spent.paragraphs, limits.max_paragraphs) &&
         fits(budget.runs, spent.runs, limits.max_runs) &&
         fits(budget.comments, spent.comments, limits.max_comments);
}

uint64_t part_size(const opc::PartLookup& lookup, std::string_view name) {
  const opc::PackagePart* part = lookup.find(name);
  return part ? part->bytes.size() : 0;
}

void add_spent(ParseBudget& budget, const ParseBudget& spent) {
  budget.xml_bytes += spent.xml_bytes;
  budget.xml_events += spent.xml_events;
  budget.xml_text_bytes += spent.xml_text_bytes;
  budget.relationships += spent.relationships;
  budget.shapes += spent.shapes;
  budget.paragraphs += spent.paragraphs;
  budget.runs += spent.runs;
  budget.comments += spent.comments;
}

}  // namespace vmq::pptx::load
