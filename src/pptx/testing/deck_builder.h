// Small but complete .pptx packages built in code, for the tests and
// benchmarks of saving: a presentation with a master, two layouts and a
// theme, and slides whose shape trees, relationships, notes, pictures and
// comments the test chooses. Every XML part gets a content-type override.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vmq::pptx::testing {

inline constexpr const char* kRelationshipTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// One relationship of a part: its id, the last piece of its type
// ("slideLayout", "image", ...) and its target as written.
struct PartRelationship {
  std::string id;
  std::string type_tail;
  std::string target;
};

// A text box shape with one paragraph of text.
std::string text_shape(uint32_t id, const std::string& name, const std::string& text, int64_t x = 914400,
                       int64_t y = 914400);
// A picture shape showing the relationship `embed`.
std::string picture_shape(uint32_t id, const std::string& name, const std::string& embed);

class DeckBuilder {
 public:
  DeckBuilder();

  // Slide part ppt/slides/slide{number}.xml with the slide id, appended to the
  // slide list. Its relationships part names layout 1 first, then `extra`.
  DeckBuilder& slide(uint32_t number, uint32_t slide_id, std::string tree, std::vector<PartRelationship> extra = {});
  // A notes slide for slide `number` (ppt/notesSlides/notesSlide{number}.xml),
  // related both ways, with the notes master.
  DeckBuilder& notes(uint32_t number, const std::string& text);
  // A legacy comment on slide `number` by author 0 ("Ann", "A").
  DeckBuilder& comment(uint32_t number, const std::string& text);
  // Any other part, with its content type override (none for "").
  DeckBuilder& part(std::string name, std::string content, std::string content_type = "");
  // Markup placed in the presentation part after its slide id list.
  DeckBuilder& presentation_tail(std::string xml);

  // The package, entries in a fixed order (content types first).
  std::vector<uint8_t> build() const;
  // The part as build() writes it, or none.
  std::optional<std::string> find(const std::string& name) const;

 private:
  struct SlideEntry {
    uint32_t number;
    uint32_t id;
    std::string tree;
    std::vector<PartRelationship> relationships;
  };
  struct Part {
    std::string name;
    std::string content;
    std::string content_type;
  };
  std::vector<Part> parts() const;

  std::vector<SlideEntry> slides_;
  std::vector<Part> extra_parts_;
  std::vector<std::pair<uint32_t, std::string>> comments_;
  bool notes_master_ = false;
  std::string presentation_tail_;
};

// The slide id list entries and other texts tests look for are plain
// substrings; this reads one entry of a written package (none when absent).
std::optional<std::string> package_entry(const std::vector<uint8_t>& package, const std::string& name);
// Every entry name of a package, in archive order.
std::vector<std::string> package_entry_names(const std::vector<uint8_t>& package);

}  // namespace vmq::pptx::testing
