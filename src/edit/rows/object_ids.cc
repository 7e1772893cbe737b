/*
 * Joins the three parts with colons, numbers in decimal: "shape", 7 and 12 give "shape:7:12".
 */
#include "edit/rows/object_ids.h"

namespace vmq::edit {

std::string object_id(std::string_view prefix, uint64_t client_id, uint64_t number) {
  std::string id(prefix);
  id += ':';
  id += std::to_string(client_id);
  id += ':';
  id += std::to_string(number);
  return id;
}

}  // namespace vmq::edit
