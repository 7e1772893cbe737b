#include "edit/text_edits/story_offsets.h"
#include "edit/text_edits/text_edits.h"

namespace vmq::edit {

TextStyle style_at_offset(const StoryView& story, uint32_t offset) {
  const TextStyle* latest = nullptr;
  uint64_t running = 0;
  for (const auto& paragraph : story.paragraphs) {
    for (const auto& run : paragraph.runs) {
      running += utf16_length(run.text);
      if (offset < running) return run.style;
      latest = &run.style;
    }
    if (offset == running) break;
    running += 1;  // the paragraph's mark
  }
  return latest != nullptr ? *latest : TextStyle{};
}

}  // namespace vmq::edit
