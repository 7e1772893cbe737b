// Shapes and breaks a set of paragraphs at their frame widths, cold (a fresh
// store per pass, faces registered again) and warm (one store, its caches
// filled), and prints the rates as one JSON line.
//
// Input, one record a line (texts escape backslash, TAB and line feed):
//   F <face id> <font file>
//   P <width px>
//   R <face id> <size px> <letter spacing px> <text>
// Usage: bench_text_layout <input> <seconds> [cold]  ("cold": that phase only)
//        bench_text_layout <input> dump   (every line of every paragraph, cold
//        then warm, and the caches' sums: for comparing two builds' output)
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "text/font_store/font_store.h"
#include "text/lines/line_layout.h"
#include "text/lines/line_layout_cache.h"
#include "text/shaping/shape_cache.h"

namespace {

using namespace vmq::text;

// One stretch of text in a single style. The face number is turned into the family name "face N"
// when the run is laid out, so it must be below the number of F records in the input.
struct Run {
  int face = 0;
  float size_px = 0;
  float spacing_px = 0;
  std::string text;
};
struct Paragraph {
  float width = 0;
  std::vector<Run> runs;
};
struct Input {
  std::vector<std::string> face_files;
  std::vector<std::vector<uint8_t>> faces;
  std::vector<Paragraph> paragraphs;
};

// Copies the text, turning a backslash and the character after it into one character: n gives a
// line feed, t a TAB, and any other character stands for itself, which is how a doubled backslash
// becomes a single one.
std::string unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash that is the last byte has nothing to escape and is kept as it is.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    // Stepping past the escaped character here keeps it from being read again: two backslashes and
    // an n give a backslash and an n, not a line feed.
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 't' ? '\t' : next;
  }
  return out;
}

// Reads record by record; an R record belongs to the latest P record, and one that comes before
// any P is dropped. Lines with another tag are ignored.
Input read_input(const char* path) {
  Input input;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    char tag = 0;
    fields >> tag;
    if (tag == 'F') {
      int id = 0;
      std::string file;
      // The id is read to get past it and is not stored: a face is known by the position of its F
      // record, counted from 0. The path ends at the first white space.
      fields >> id >> file;
      std::ifstream font(file, std::ios::binary);
      input.faces.emplace_back(std::istreambuf_iterator<char>(font), std::istreambuf_iterator<char>());
    } else if (tag == 'P') {
      input.paragraphs.emplace_back();
      fields >> input.paragraphs.back().width;
    } else if (tag == 'R' && !input.paragraphs.empty()) {
      Run run;
      fields >> run.face >> run.size_px >> run.spacing_px;
      // Takes exactly one character, so further blanks at the start of the text stay part of it.
      fields.get();  // the blank before the text
      std::string rest;
      std::getline(fields, rest);
      run.text = unescape(rest);
      input.paragraphs.back().runs.push_back(std::move(run));
    }
  }
  return input;
}

// Registers the faces as "face 0", "face 1" and so on, all neither bold nor italic. pass() looks
// them up by the same names and style, so the two must change together. A refused face ends the
// program, because the runs that use it could not be laid out.
void register_all(FontStore& store, const Input& input) {
  for (size_t i = 0; i < input.faces.size(); ++i) {
    auto id = store.register_face("face " + std::to_string(i), input.faces[i], false, false);
    if (!id.ok()) {
      std::fprintf(stderr, "face %zu: %s\n", i, id.error().message().c_str());
      std::exit(1);
    }
  }
}

// Prints floats as the hexadecimal of their bits, so that two dumps match only when the values are
// identical: 1.0 prints as 3f800000, and a difference in the last bit, which decimal rounding
// could hide, still shows.
void dump_layout(const LineLayout& layout) {
  auto bits = [](float v) { return std::bit_cast<uint32_t>(v); };
  std::printf("height %08x lines %zu\n", bits(layout.contentHeight), layout.lines.size());
  for (const vmq::display::TextLine& line : layout.lines) {
    std::printf(" line %08x %08x %08x %08x %08x %u-%u\n  carets", bits(line.x), bits(line.y), bits(line.width),
                bits(line.height), bits(line.baseline), line.start, line.end);
    for (const vmq::display::CaretStop& stop : line.caretStops) std::printf(" %u:%08x", stop.position, bits(stop.x));
    std::printf("\n");
    for (const vmq::display::GlyphRun& run : line.runs) {
      std::printf("  run %u-%u x %08x w %08x font %u %s %s size %08x ls %08x bo %08x %d%d%d [%s]\n   ", run.start,
                  run.end, bits(run.x), bits(run.width), run.fontId, run.fontFamily.c_str(), run.color.c_str(),
                  bits(run.fontSizePx), bits(run.letterSpacingPx), bits(run.baselineOffsetPx), run.bold, run.italic,
                  run.underline, run.text.c_str());
      for (const vmq::display::PlacedGlyph& g : run.glyphs) {
        std::printf(" %u@%u:%08x,%08x,%08x,%08x", g.glyphId, g.cluster, bits(g.x), bits(g.advance), bits(g.xOffset),
                    bits(g.yOffset));
      }
      std::printf("\n");
    }
  }
}

// Lays every paragraph out once; returns the number of lines. With `dump`,
// prints every result.
size_t pass(const FontStore& store, const Input& input, bool dump = false) {
  size_t lines = 0;
  for (const Paragraph& p : input.paragraphs) {
    // The resolved paragraph is built again in every pass, so the cost of building it is part of
    // both the cold and the warm rate.
    ResolvedParagraphs paragraphs;
    ResolvedParagraph& rp = paragraphs.paragraphs.emplace_back();
    // Byte offset of the run in the paragraph's text: runs of 5, 3 and 4 bytes start at 0, 5 and
    // 8.
    uint32_t offset = 0;
    for (const Run& run : p.runs) {
      ResolvedRunStyle style;
      const std::string family = "face " + std::to_string(run.face);
      // The result is dereferenced directly, so register_all() must have run on this store with
      // the same input.
      style.entry = *store.find_family(family, false, false);
      style.family = family;
      style.color = "#000000";
      // Pixels to points at 96 pixels and 72 points to the inch: 16 px becomes 12 pt. The letter
      // spacing below is converted the same way.
      style.size_pt = style.metrics_size_pt = run.size_px * 72 / 96;
      style.spacing_pt = run.spacing_px * 72 / 96;
      rp.runs.push_back({run.text, style, offset});
      offset += static_cast<uint32_t>(run.text.size());
    }
    auto result = break_and_measure_lines(store, paragraphs, {0, 0, p.width, 0}, 1, false, true);
    // A paragraph that fails adds no lines and does not stop the pass; its error is printed in a
    // dump.
    if (result.ok()) lines += result->lines.size();
    if (dump && result.ok()) dump_layout(*result);
    if (dump && !result.ok()) std::printf("error %s\n", result.error().message().c_str());
  }
  return lines;
}

// Uses the steady clock, which never goes backwards when the system time is set.
double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <input> <seconds>\n", argv[0]);
    return 2;
  }
  const Input input = read_input(argv[1]);
  if (std::string(argv[2]) == "dump") {
    FontStore store;
    register_all(store, input);
    // Both passes share one store: the first starts with empty caches and the second finds what
    // the first left, so the two halves of the output can be compared with each other as well.
    pass(store, input, true);
    pass(store, input, true);
    std::printf("shape cache %zu+%zu entries %llu bytes %llu glyphs; layout cache %zu entries %llu cost\n",
                store.shape_cache().current_entries(), store.shape_cache().previous_entries(),
                static_cast<unsigned long long>(store.shape_cache().current_bytes()),
                static_cast<unsigned long long>(store.shape_cache().current_glyphs()), store.layout_cache().entries(),
                static_cast<unsigned long long>(store.layout_cache().total_cost()));
    return 0;
  }
  // atof gives 0 for text that is not a number; the loops below test the time after the work, so
  // even then each one completes a round.
  const double budget = std::atof(argv[2]);
  size_t cold_rounds = 0, lines = 0;
  const auto cold_start = std::chrono::steady_clock::now();
  // The store's construction and the registration of its faces lie inside the timed loop, so the
  // cold rate includes them.
  do {
    FontStore store;
    register_all(store, input);
    lines = pass(store, input);
    ++cold_rounds;
  } while (seconds_since(cold_start) < budget);
  // Read again after the loop because the last round is finished even when it overruns the budget.
  // The rate divides by this real time: 100 paragraphs, 5 rounds and 2 seconds give 250 per
  // second.
  const double cold = seconds_since(cold_start);
  if (argc > 3 && std::string(argv[3]) == "cold") {
    std::printf("{\"cold_per_s\": %.1f}\n", static_cast<double>(input.paragraphs.size()) * cold_rounds / cold);
    return 0;
  }

  FontStore store;
  register_all(store, input);
  // This pass fills the caches before the warm clock starts, so its cost is not counted.
  pass(store, input);
  size_t warm_rounds = 0;
  const auto warm_start = std::chrono::steady_clock::now();
  do {
    pass(store, input);
    ++warm_rounds;
  } while (seconds_since(warm_start) < budget);
  const double warm = seconds_since(warm_start);
  const double n = static_cast<double>(input.paragraphs.size());
  // The line count comes from the last cold round, while the cache sums are those of the warm
  // store.
  std::printf(
      "{\"paragraphs\": %zu, \"lines\": %zu, \"cold_per_s\": %.1f, \"warm_per_s\": %.1f, "
      "\"shape_cache_bytes\": %llu, \"layout_cache_cost\": %llu, \"layout_cache_entries\": %zu}\n",
      input.paragraphs.size(), lines, n * cold_rounds / cold, n * warm_rounds / warm,
      static_cast<unsigned long long>(store.shape_cache().approximate_bytes()),
      static_cast<unsigned long long>(store.layout_cache().total_cost()), store.layout_cache().entries());
  return 0;
}
