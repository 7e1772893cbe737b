// Names and id templates of the deck document layout. The layout is a wire
// format shared with peers and the save path, so these texts never change.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vmq::edit {

inline constexpr std::string_view kMetaRoot = "pptx:meta";
inline constexpr std::string_view kSlideOrderRoot = "pptx:slide-order";
inline constexpr std::string_view kSlidesRoot = "pptx:slides";
inline constexpr std::string_view kShapesRoot = "pptx:shapes";
inline constexpr std::string_view kStoriesRoot = "pptx:stories";
inline constexpr std::string_view kCommentsRoot = "pptx:comments";

// Client id every bootstrap item carries, so replicas opened from the same
// bytes share their first items; no session may use it.
inline constexpr uint64_t kBootstrapClientId = 9007199254740991ULL;
inline constexpr uint64_t kMaxSessionClientId = 9007199254740990ULL;

inline constexpr double kSchemaVersion = 2.2;

std::string slide_id(uint64_t position, uint32_t slide_reference_id);
std::string shape_id(std::string_view slide_id, std::string_view index_path);
std::string shape_story_id(std::string_view shape_id);
std::string table_cell_story_id(std::string_view shape_id, uint64_t row, uint64_t cell);
std::string comment_id(uint64_t position, std::string_view own_id);

}  // namespace vmq::edit
