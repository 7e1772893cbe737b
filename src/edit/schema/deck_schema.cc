#include "edit/schema/deck_schema.h"

namespace vmq::edit {

std::string slide_id(uint64_t position, uint32_t slide_reference_id) {
  return "slide:" + std::to_string(position) + ":" + std::to_string(slide_reference_id);
}

std::string shape_id(std::string_view slide_id, std::string_view index_path) {
  std::string out(slide_id);
  out += ":shape:";
  out += index_path;
  return out;
}

std::string shape_story_id(std::string_view shape_id) {
  std::string out = "story:";
  out += shape_id;
  out += ":0";
  return out;
}

std::string table_cell_story_id(std::string_view shape_id, uint64_t row, uint64_t cell) {
  std::string out = "story:";
  out += shape_id;
  out += ":table:" + std::to_string(row) + ":" + std::to_string(cell);
  return out;
}

std::string comment_id(uint64_t position, std::string_view own_id) {
  std::string out = "comment:" + std::to_string(position) + ":";
  out += own_id;
  return out;
}

}  // namespace vmq::edit
