/*
 * Joins the groups of Presentation's methods into one table, built on the first request and handed
 * out by pointer from then on.
 */
#include "python/presentation/method_groups.h"

#include <vector>

namespace vmq::python {

namespace {

std::vector<PyMethodDef> join_method_groups() {
  std::vector<PyMethodDef> table;
  for (auto group : {
           inspection_method_defs(),
           saving_method_defs(),
           export_method_defs(),
           editing_method_defs(),
           font_method_defs(),
           rendering_method_defs(),
           comment_method_defs(),
           collaboration_method_defs(),
           undo_method_defs(),
           batch_method_defs(),
           proposal_method_defs(),
       }) {
    table.insert(table.end(), group.begin(), group.end());
  }
  // The groups come without their sentinels, because Python stops at the first null entry and
  // would miss the groups behind it; the joined table gets one here.
  table.push_back({nullptr, nullptr, 0, nullptr});
  return table;
}

}  // namespace

PyMethodDef* presentation_method_table() {
  // Type objects keep pointers into the table, so it lives for the process.
  static std::vector<PyMethodDef>* table = new std::vector<PyMethodDef>(join_method_groups());
  return table->data();
}

}  // namespace vmq::python
