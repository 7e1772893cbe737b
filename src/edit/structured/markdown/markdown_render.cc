/*
 * Turns structured slide content into one Markdown string, with numbered HTML comments that tie
 * blocks back to their anchors. render_markdown checks the limit, the schema version and the
 * content, then walks the slides depth first with a single Renderer that holds the output, the
 * anchors and the notes. A block is first tested with fits, then save() records the state, the
 * chunk is built aside, and commit appends it whole or rolls the state back. The first refusal
 * sets truncated, and the false result travels up and ends the walk, so the output is an unbroken
 * leading part of the document.
 */
#include "edit/structured/markdown/markdown_render.h"

#include <algorithm>
#include <array>

#include "edit/structured/content/content_json.h"
#include "edit/structured/export_options.h"
#include "edit/structured/markdown/content_validation.h"
#include "edit/structured/markdown/markdown_escape.h"

namespace vmq::edit {

namespace {

constexpr uint32_t kMaxListIndent = 8;

// State shared by the whole walk. Once truncated is set, fits and commit refuse whatever comes
// later. The lossy notes are not part of Saved, so a note raised by a block that is then dropped
// still reaches the result.
struct Renderer {
  std::string out;
  std::vector<MarkdownAnchor> anchors;
  std::vector<ExportDiagnostic> diagnostics;
  LossyNotes lossy_notes;
  uint64_t max_bytes = 0;
  bool truncated = false;
  // List items and comments end in a single newline so that neighbours stay in one list. This flag
  // remembers the blank line still owed after the last of them; prefix() or
  // flush_pending_blank_line() pays it.
  bool pending_blank_line = false;
  // Set while a block is being built, once it has outgrown the limit. The partial text may then be
  // incomplete, so commit must see the flag; it also clears it.
  bool overflow = false;
  // Levels of the list items since the last block that was no list item,
  // for the indents (see list_indent).
  std::vector<uint32_t> list_levels;

  // What a block may change before it is committed. Sizes are enough for the two vectors that only
  // grow meanwhile, but list_levels can be cleared and has to be copied. Take it before calling
  // prefix() or marker().
  struct Saved {
    size_t anchors;
    size_t diagnostics;
    bool pending_blank_line;
    std::vector<uint32_t> list_levels;
  };
  Saved save() const { return {anchors.size(), diagnostics.size(), pending_blank_line, list_levels}; }

  // The number is the anchor's index, so the first marker reads "pptx-export:0" and the nth entry
  // of the result's anchors belongs to the marker with that number. A rollback shrinks the vector
  // and so frees the number again.
  std::string marker(const PptxAnchor& anchor) {
    std::string text = "pptx-export:" + std::to_string(anchors.size());
    anchors.push_back({text, anchor});
    return "<!-- " + text + " -->";
  }

  // Returns the owed newline as part of the caller's chunk, so it counts toward the limit and is
  // dropped with the chunk.
  std::string prefix() {
    if (!pending_blank_line) return {};
    pending_blank_line = false;
    return "\n";
  }

  // Writes the owed newline straight to the output, outside any chunk, and so runs before save().
  // With no byte left it sets truncated, which makes the next fits fail.
  void flush_pending_blank_line() {
    if (!pending_blank_line) return;
    pending_blank_line = false;
    if (truncated || out.size() >= max_bytes) {
      truncated = true;
      return;
    }
    out += '\n';
  }

  // A chunk may fill the limit exactly: with 90 of 100 bytes used, 10 more are accepted and 11 are
  // refused. On refusal the markers and diagnostics drawn for the chunk go too, so no anchor is
  // left without its comment in the text.
  bool commit(const std::string& chunk, Saved saved) {
    bool gave_up = overflow || truncated || out.size() + chunk.size() > max_bytes;
    overflow = false;
    if (gave_up) {
      truncated = true;
      anchors.resize(saved.anchors);
      diagnostics.resize(saved.diagnostics);
      pending_blank_line = saved.pending_blank_line;
      list_levels = std::move(saved.list_levels);
      return false;
    }
    out += chunk;
    return true;
  }

  // A cheap test before the costly rendering. A refusal here is final, so the estimate must not
  // exceed what the block would really add; passing it promises nothing, and commit still does the
  // exact check.
  bool fits(uint64_t estimate) {
    if (truncated || out.size() + estimate > max_bytes) {
      truncated = true;
      return false;
    }
    return true;
  }
};

// Decodes the UTF-8 sequence at i and moves i past it; i must be inside s. The lead byte gives the
// length, cut to the bytes that remain so a broken tail is not read past the end. For C2 A0 the
// length is 2, the mask 0x1F leaves 2, and 2 << 6 joined with 0x20 gives U+00A0. Continuation
// bytes are not checked.
uint32_t next_scalar(std::string_view s, size_t& i) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
  n = std::min(n, s.size() - i);
  uint32_t c = n == 1 ? b : b & (0x7F >> n);
  for (size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += n;
  return c;
}

// The characters with the Unicode White_Space property. The zero-width space U+200B is not among
// them and counts as content.
bool is_space(uint32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool has_non_space(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    if (!is_space(next_scalar(s, i))) return true;
  }
  return false;
}

// The result is a view into the argument, so the string behind it must outlive the use.
std::string_view trim_leading_space(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    size_t next = i;
    if (!is_space(next_scalar(s, next))) break;
    i = next;
  }
  return s.substr(i);
}

// The estimate for speaker notes. A line of blanks is rendered as a bare ">", so blanks cannot be
// counted on to reach the output, while other bytes are kept by the escaping.
uint64_t non_space_bytes(std::string_view s) {
  uint64_t n = 0;
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    if (!is_space(next_scalar(s, i))) n += i - at;
  }
  return n;
}

// A heading's text ending in a run of "#" after a space (or made of one)
// would lose that run as the closing sequence: a backslash keeps it.
std::string protect_heading_end(std::string text) {
  size_t end = text.size();
  size_t start = end;
  while (start > 0 && text[start - 1] == '#') --start;
  // In "Plan #" the run starts at 5 after a blank, which gives "Plan \#"; "C#" has no blank before
  // the run and stays.
  if (start < end && (start == 0 || text[start - 1] == ' ' || text[start - 1] == '\t')) text.insert(start, 1, '\\');
  return text;
}

// Decides whether a paragraph is rendered at all; without content it gets no marker either. Only
// emptiness is tested, so a run of blanks counts as content, as does a lone line break.
bool has_content(const ExportParagraph& p) {
  for (const ExportRun& run : p.runs) {
    const auto& kind = static_cast<const ExportRunKind::variant&>(run.kind);
    if (std::holds_alternative<LineBreakRunKind>(kind) || std::holds_alternative<UnsupportedRunKind>(kind)) return true;
    if (const auto* t = std::get_if<TextRunKind>(&kind); t && !t->text.empty()) return true;
    if (const auto* f = std::get_if<FieldRunKind>(&kind); f && !f->text.empty()) return true;
  }
  return false;
}

uint64_t saturating_add(uint64_t a, uint64_t b) { return a + b < a ? UINT64_MAX : a + b; }

// A low guess at the rendered size, for fits. Escaping can shrink a three-byte U+2028 to one
// blank, so text counts for a third of its bytes: 300 bytes give 100. Blanks at a line start are
// left out because rendering trims them, and line_start begins as true because the callers trim
// the first line of body paragraphs.
uint64_t paragraph_estimate(const ExportParagraph& p) {
  uint64_t sum = 0;
  bool line_start = true;
  for (const ExportRun& run : p.runs) {
    const auto& kind = static_cast<const ExportRunKind::variant&>(run.kind);
    uint64_t share = 0;
    bool is_break = false;
    if (std::holds_alternative<LineBreakRunKind>(kind)) {
      share = 1;
      is_break = true;
    } else if (const auto* u = std::get_if<UnsupportedRunKind>(&kind)) {
      share = u->element.size() / 3;
    } else {
      const std::string& text = std::holds_alternative<TextRunKind>(kind) ? std::get<TextRunKind>(kind).text
                                                                          : std::get<FieldRunKind>(kind).text;
      share = (line_start ? trim_leading_space(text).size() : text.size()) / 3;
    }
    sum = saturating_add(sum, share);
    // Text of one or two bytes also has share 0 and keeps line_start set, which can only lower the
    // estimate.
    line_start = is_break || (line_start && share == 0);
  }
  return sum;
}

// Joins the rendered runs. With single_line, used for headings and pipe cells, a line break
// becomes a blank. line_start begins as false because the first line is left to the caller, who
// knows what stands before it. On overflow the text returned is partial, and the flag makes commit
// refuse it.
std::string render_paragraph_runs(Renderer& r, const std::vector<ExportRun>& runs, bool single_line) {
  std::string text;
  bool line_start = false;
  std::optional<size_t> content_at;
  for (const ExportRun& run : runs) {
    bool is_break = std::holds_alternative<LineBreakRunKind>(run.kind);
    std::string piece = single_line && is_break ? " " : render_markdown_run(r.lossy_notes, run, false);
    bool stood_at_start = line_start;
    // After a line break the piece opens a new Markdown line, where "#" or "1." would start a
    // block.
    if (line_start) piece = escape_block_start(trim_leading_space(piece));
    // Finds where the first non-blank character lies, so that leading blanks are not held against
    // the limit: for "   abc" it is 3, and only 3 of the 6 bytes count.
    if (!content_at && has_non_space(piece)) {
      size_t i = 0;
      while (i < piece.size()) {
        size_t next = i;
        if (!is_space(next_scalar(piece, next))) break;
        i = next;
      }
      content_at = text.size() + i;
    }
    text += piece;
    uint64_t counted = content_at ? text.size() - *content_at : 0;
    if (r.out.size() + counted > r.max_bytes) {
      r.overflow = true;
      return text;
    }
    // An empty piece leaves the position at the line start, so the run after it is still escaped.
    line_start = (is_break && !single_line) || (stood_at_start && piece.empty());
  }
  return text;
}

// The indent of a list item: the length of its chain of nearest earlier
// lower-level items among the list items before it, at most 8, so that each
// nesting step opens one level of the Markdown list.
uint32_t list_indent(std::vector<uint32_t>& levels, uint32_t level) {
  uint32_t depth = 0;
  uint32_t bound = level;
  // With earlier levels 0, 3, 1 and a new item at level 3, the scan takes 1, passes over 3, takes
  // 0 and returns 2. A jump from level 0 straight to 3 opens just one step.
  for (size_t k = levels.size(); k-- > 0 && depth < kMaxListIndent;) {
    if (levels[k] < bound) {
      ++depth;
      bound = levels[k];
    }
  }
  levels.push_back(level);
  return depth;
}

// True for markers Markdown can number itself, such as "12." or "3)". "a)", "(1)" and a number of
// ten digits fail and are written as text after a bullet.
bool plain_marker(const std::string& marker) {
  size_t digits = 0;
  while (digits < marker.size() && marker[digits] >= '0' && marker[digits] <= '9') ++digits;
  return digits >= 1 && digits <= 9 && marker.size() == digits + 1 &&
         (marker[digits] == '.' || marker[digits] == ')');
}

bool render_shape(Renderer& r, const ExportShape& shape);

// Renders the paragraphs that have content, each as its own chunk, so the limit can fall between
// two paragraphs of one shape. Title paragraphs become headings and are not treated as list items.
// False means the walk must stop.
bool render_paragraphs(Renderer& r, const ExportShape& shape, bool title) {
  for (const ExportStory& story : shape.stories) {
    for (const ExportParagraph& p : story.paragraphs) {
      if (!has_content(p)) continue;
      if (!r.fits(paragraph_estimate(p))) return false;
      Renderer::Saved saved = r.save();
      if (!title && p.list) {
        std::string marker;
        if (const auto* bullet = std::get_if<BulletList>(&*p.list)) {
          (void)bullet;
          marker = "-";
        } else {
          const NumberList& number = std::get<NumberList>(*p.list);
          if (!number.marker) {
            marker = "-";
            r.lossy_notes.emplace("Unresolved list numbers are rendered as bullets.");
          } else if (plain_marker(*number.marker)) {
            marker = *number.marker;
          } else {
            r.lossy_notes.emplace("List markers Markdown cannot number are kept as literal text.");
            marker = "- " + escape_markdown_text(*number.marker);
          }
        }
        // Each nesting step is four blanks, so depth 2 gives 8. The comment line gets the same
        // indent, which keeps it inside the parent item instead of ending the list.
        std::string indent(4 * list_indent(r.list_levels, p.level), ' ');
        std::string comment = r.marker(p.anchor);
        std::string text = render_paragraph_runs(r, p.runs, false);
        std::string chunk = indent + comment + "\n" + indent + marker + " " +
                            escape_block_start(trim_leading_space(text)) + "\n";
        // Set after save(), so a refused item restores the earlier value. Items do not call
        // prefix(), which is why consecutive ones have no blank line between them.
        r.pending_blank_line = true;
        if (!r.commit(chunk, std::move(saved))) return false;
        continue;
      }
      // An ordinary paragraph ends the list, so later items must not nest under items before it.
      r.list_levels.clear();
      std::string pre = r.prefix();
      std::string comment = r.marker(p.anchor);
      std::string text = render_paragraph_runs(r, p.runs, title);
      std::string chunk;
      if (title) {
        if (p.list) r.lossy_notes.emplace("List markers of title paragraphs are not rendered.");
        // A heading is one line, hence the single-line runs. Text after "### " cannot open a
        // block, so only its end needs protecting.
        chunk = pre + comment + "\n### " + protect_heading_end(std::string(trim_leading_space(text))) + "\n\n";
      } else {
        chunk = pre + comment + "\n" + escape_block_start(trim_leading_space(text)) + "\n\n";
      }
      if (!r.commit(chunk, std::move(saved))) return false;
    }
  }
  return true;
}

// Whether a cell can be written in a pipe table, whose cells are one line each and cannot span. A
// list, a line break or a second paragraph with content rules it out; a cell without a story
// passes.
bool simple_cell(const ExportTableCell& cell) {
  if (cell.merged || cell.gridSpan != 1 || cell.rowSpan != 1) return false;
  if (!cell.story) return true;
  size_t with_content = 0;
  for (const ExportParagraph& p : cell.story->paragraphs) {
    if (p.list) return false;
    for (const ExportRun& run : p.runs) {
      if (std::holds_alternative<LineBreakRunKind>(run.kind)) return false;
    }
    if (has_content(p)) ++with_content;
  }
  return with_content <= 1;
}

// Escapes the pipes still bare after the runs were rendered, as one would split the cell. A pipe
// is bare after an even number of backslashes: "a|b" gains one, "a\|b" is left alone, and "a\\|b"
// gains a third.
std::string escape_pipes(const std::string& text) {
  std::string out;
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '|' && backslashes % 2 == 0) out += '\\';
    out += c;
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return out;
}

// Writes the table as a pipe table if each cell allows it, otherwise wholly as HTML. A single save
// and commit cover the table and the markers in its cells, so it appears complete or not at all.
bool render_table(Renderer& r, const ExportShape& shape) {
  const ExportTable& table = *shape.table;
  uint64_t estimate = 0;
  for (const ExportTableRow& row : table.rows) {
    for (const ExportTableCell& cell : row.cells) {
      if (cell.merged) continue;
      // The least a cell adds: an empty one in a pipe row is two blanks and a pipe.
      estimate = saturating_add(estimate, 3);
      if (cell.story) {
        for (const ExportParagraph& p : cell.story->paragraphs) estimate = saturating_add(estimate, paragraph_estimate(p));
      }
    }
  }
  if (!r.fits(estimate)) return false;
  Renderer::Saved saved = r.save();
  r.list_levels.clear();
  std::string pre = r.prefix();
  std::string comment = r.marker(shape.anchor);
  // A pipe table needs a header row, so a table without rows takes the HTML form, as does one with
  // a row of the wrong width.
  bool pipe = !table.rows.empty();
  for (const ExportTableRow& row : table.rows) {
    if (row.cells.size() != table.columns) pipe = false;
    for (const ExportTableCell& cell : row.cells) pipe = pipe && simple_cell(cell);
  }
  // Merged cells are left out of the HTML below, where the spans of the origin cell cover their
  // place, so any text in them is reported here. The warnings are rolled back if the table is
  // refused.
  for (const ExportTableRow& row : table.rows) {
    for (const ExportTableCell& cell : row.cells) {
      if (!cell.merged || !cell.story) continue;
      bool text = std::any_of(cell.story->paragraphs.begin(), cell.story->paragraphs.end(), has_content);
      if (text) {
        r.diagnostics.push_back({DiagnosticCode::MergeContinuationContentOmitted, DiagnosticSeverity::Warning,
                                 cell.anchor,
                                 "A merged-away table cell holds text PowerPoint does not show; the Markdown leaves "
                                 "it out."});
      }
    }
  }
  std::string body;
  // Stops a large table early instead of building it to the end. It leaves out the prefix and the
  // marker comment, which commit counts.
  auto over = [&](size_t extra) {
    if (r.out.size() + body.size() + extra > r.max_bytes) {
      r.overflow = true;
      return true;
    }
    return false;
  };
  if (pipe) {
    for (size_t i = 0; i < table.rows.size() && !r.overflow; ++i) {
      body += "|";
      for (const ExportTableCell& cell : table.rows[i].cells) {
        std::string text;
        if (cell.story) {
          for (const ExportParagraph& p : cell.story->paragraphs) {
            if (!has_content(p)) continue;
            text += r.marker(p.anchor);
            text += render_paragraph_runs(r, p.runs, true);
          }
        }
        body += " " + escape_pipes(text) + " |";
        if (over(0)) break;
      }
      body += "\n";
      // The first row always serves as the header; for two cells the line under it is "| --- | ---
      // |".
      if (i == 0) {
        body += "|";
        for (size_t k = 0; k < table.rows[0].cells.size(); ++k) body += " --- |";
        body += "\n";
      }
    }
  } else {
    body += "<table>\n";
    for (const ExportTableRow& row : table.rows) {
      if (r.overflow) break;
      body += "<tr>";
      for (const ExportTableCell& cell : row.cells) {
        if (cell.merged) continue;
        std::string attributes;
        if (cell.gridSpan > 1) attributes += " colspan=\"" + std::to_string(cell.gridSpan) + "\"";
        if (cell.rowSpan > 1) attributes += " rowspan=\"" + std::to_string(cell.rowSpan) + "\"";
        std::string content;
        if (cell.story) {
          for (const ExportParagraph& p : cell.story->paragraphs) {
            if (!has_content(p)) continue;
            std::string item;
            if (p.list) {
              if (const auto* bullet = std::get_if<BulletList>(&*p.list)) {
                item = escape_html_text(bullet->character) + " ";
              } else if (const NumberList& number = std::get<NumberList>(*p.list); number.marker) {
                item = escape_html_text(*number.marker) + " ";
              } else {
                r.lossy_notes.emplace("Unresolved list numbers are left out of HTML tables.");
              }
            }
            std::string runs;
            for (const ExportRun& run : p.runs) {
              runs += render_markdown_run(r.lossy_notes, run, true);
              // The open cell is not yet part of body, so its finished paragraphs and the runs so
              // far are passed as extra bytes.
              if (over(content.size() + runs.size())) break;
            }
            content += r.marker(p.anchor) + "<p>" + item + runs + "</p>";
            if (r.overflow) break;
          }
        }
        body += "<td" + attributes + ">" + content + "</td>";
        if (r.overflow || over(0)) break;
      }
      body += "</tr>\n";
    }
    body += "</table>\n";
  }
  return r.commit(pre + comment + "\n" + body + "\n", std::move(saved));
}

bool render_object(Renderer& r, const ExportShape& shape) {
  const ExportObject& object = *shape.object;
  std::optional<std::string> label;
  if (shape.description && has_non_space(*shape.description)) {
    label = shape.description;
  } else if (shape.title && has_non_space(*shape.title)) {
    label = shape.title;
  }
  if (!r.fits(label ? label->size() / 3 : 0)) return false;
  Renderer::Saved saved = r.save();
  r.list_levels.clear();
  std::string pre = r.prefix();
  std::string comment = r.marker(shape.anchor);
  // Indexed by the numeric value of the kind, so the names must follow the order of the enum.
  // Picture and Unknown have cases of their own and do not read it.
  static constexpr std::array<const char*, 7> kNames = {"", "Video", "Audio", "Chart", "SmartArt", "Embedded object", ""};
  std::string body;
  switch (object.kind) {
    case ExportObjectKind::Picture:
      // The link target is empty; the label is carried as the alternative text, and without one
      // the result is "![picture]()".
      body = "![" + (label ? escape_markdown_text(*label) : std::string("picture")) + "]()";
      break;
    case ExportObjectKind::Unknown:
      body = "<!-- pptx-unsupported: " + encode_comment_text(object.element) + " -->";
      if (label) body += "\n\\[" + escape_markdown_text(*label) + "\\]";
      break;
    default: {
      std::string name = kNames[static_cast<size_t>(object.kind)];
      // The escaped brackets keep the line from being read as a link: a chart labelled Sales gives
      // "\[Chart: Sales\]".
      body = label ? "\\[" + name + ": " + escape_markdown_text(*label) + "\\]" : "\\[" + name + "\\]";
    }
  }
  return r.commit(pre + comment + "\n" + body + "\n\n", std::move(saved));
}

// Renders the shape's own paragraphs, table and object before its children, which fixes the
// reading order. The title test looks at this shape's placeholder alone, so a child is judged by
// its own.
bool render_shape(Renderer& r, const ExportShape& shape) {
  bool title = shape.placeholder && shape.placeholder->type &&
               (*shape.placeholder->type == "title" || *shape.placeholder->type == "ctrTitle");
  if (!render_paragraphs(r, shape, title)) return false;
  if (shape.table && !render_table(r, shape)) return false;
  if (shape.object && !render_object(r, shape)) return false;
  for (const ExportShape& child : shape.children) {
    if (!render_shape(r, child)) return false;
  }
  return true;
}

// Writes the heading, shapes, notes and comments in that order, each section committing its own
// chunks, so a slide can be cut short after its heading. The owed blank line is flushed before a
// section and at the end, so that a list just before does not run into what follows.
bool render_slide(Renderer& r, const ExportSlide& slide) {
  r.flush_pending_blank_line();
  r.list_levels.clear();
  std::optional<std::string> name;
  if (slide.name && has_non_space(*slide.name)) name = slide.name;
  if (!r.fits(name ? name->size() / 3 : 0)) return false;
  // The index counts from 0, so index 0 is "Slide 1". It is widened before the addition, so the
  // largest narrower value does not wrap.
  std::string heading = "## Slide " + std::to_string(uint64_t{slide.index} + 1);
  if (name) heading += ": " + escape_markdown_text(*name);
  if (slide.hidden == true) heading += " (hidden)";
  // Runs on the complete heading: a name ending in " #" needs the backslash only if "(hidden)"
  // does not follow it.
  heading = protect_heading_end(std::move(heading));
  Renderer::Saved saved = r.save();
  std::string comment = r.marker(slide.anchor);
  if (!r.commit(comment + "\n" + heading + "\n\n", std::move(saved))) return false;
  for (const ExportShape& shape : slide.shapes) {
    if (!render_shape(r, shape)) return false;
  }
  if (slide.notes) {
    r.flush_pending_blank_line();
    r.list_levels.clear();
    const ExportNotes& notes = *slide.notes;
    if (!r.fits(non_space_bytes(notes.text))) return false;
    std::string quoted;
    size_t start = 0;
    // Quotes the notes line by line. Blank lines get a bare ">" so the quote stays in one piece:
    // "a", an empty line and "b" give "> a", ">" and "> b". Escaping comes before
    // protect_line_start, whose backslash must not be escaped again.
    while (true) {
      size_t end = notes.text.find('\n', start);
      std::string_view line = std::string_view(notes.text).substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (!quoted.empty() || start > 0) quoted += '\n';
      quoted += has_non_space(line) ? "> " + protect_line_start(escape_markdown_text(line)) : ">";
      if (end == std::string::npos) break;
      start = end + 1;
    }
    Renderer::Saved saved_notes = r.save();
    std::string marker = r.marker(notes.anchor);
    if (!r.commit("**Notes**\n\n" + marker + "\n" + quoted + "\n\n", std::move(saved_notes))) return false;
  }
  // Comments commit one at a time, and the section title belongs to the first chunk, so it never
  // appears without a comment under it.
  for (size_t k = 0; k < slide.comments.size(); ++k) {
    const ExportComment& comment = slide.comments[k];
    if (k == 0) r.flush_pending_blank_line();
    if (!r.fits(trim_leading_space(comment.text).size() / 3)) return false;
    std::string header = k == 0 ? "**Comments**\n\n" : "";
    // A reply is indented one step under the item before it, however deep its chain of parents
    // goes.
    std::string indent = comment.parentId ? "    " : "";
    std::vector<std::string> head;
    if (comment.author) head.push_back("**" + escape_markdown_text(*comment.author) + "**");
    if (comment.date || comment.resolved) {
      std::string inner = comment.date ? escape_markdown_text(*comment.date) : "";
      if (comment.resolved) inner += comment.date ? ", resolved" : "resolved";
      head.push_back("(" + inner + ")");
    }
    std::string text;
    size_t start = 0;
    while (true) {
      size_t end = comment.text.find('\n', start);
      // A real newline could end the list item, so "a" and "b" on two lines become "a<br>b".
      if (start > 0) text += "<br>";
      text += escape_markdown_text(std::string_view(comment.text).substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    std::string body;
    if (!head.empty()) {
      std::string joined = head[0];
      for (size_t h = 1; h < head.size(); ++h) joined += " " + head[h];
      body = joined + ": " + text;
    } else {
      // Without an author, date or resolved mark the text comes right after "- ", where a leading
      // "#" or "1." would open a block.
      body = protect_line_start(text);
    }
    Renderer::Saved saved_comment = r.save();
    std::string marker = r.marker(comment.anchor);
    r.pending_blank_line = true;
    if (!r.commit(header + indent + marker + "\n" + indent + "- " + body + "\n", std::move(saved_comment))) {
      return false;
    }
  }
  r.flush_pending_blank_line();
  return true;
}

}  // namespace

// A bad limit, schema version or content yields a failure and no Markdown. Reaching the byte limit
// is not a failure: it returns what fitted, with truncated set.
std::variant<MarkdownExport, ExportFailure> render_markdown(const PptxStructuredContent& content,
                                                           std::optional<uint32_t> max_bytes) {
  uint64_t limit = max_bytes.value_or(kDefaultMaxBytes);
  if (limit < kMinMaxBytes) {
    return ExportFailure{ExportFailureCode::InvalidOptions, std::nullopt,
                         "maxBytes must be at least " + std::to_string(kMinMaxBytes)};
  }
  if (limit > kMaxMaxBytes) {
    return ExportFailure{ExportFailureCode::LimitExceeded, std::nullopt,
                         "maxBytes may be at most " + std::to_string(kMaxMaxBytes)};
  }
  if (content.schemaVersion != kStructuredSchemaVersion) {
    return ExportFailure{ExportFailureCode::InvalidContent, std::nullopt,
                         "structured content schema version " + std::to_string(content.schemaVersion) +
                             " is not supported; expected " + std::to_string(kStructuredSchemaVersion)};
  }
  // Must come before rendering, which takes the structure of the content as given.
  if (std::optional<ExportFailure> invalid = validate_markdown_content(content)) return std::move(*invalid);
  Renderer r;
  r.max_bytes = limit;
  for (const ExportSlide& slide : content.slides) {
    // Stops at the first refused slide, so that no later, shorter slide follows a gap.
    if (!render_slide(r, slide)) break;
  }
  MarkdownExport result;
  // Trims the trailing blanks and puts one newline back. Chunks end in a newline, so this cannot
  // lengthen the text; empty output stays empty.
  size_t end = r.out.size();
  while (end > 0 && (r.out[end - 1] == ' ' || r.out[end - 1] == '\n' || r.out[end - 1] == '\t' || r.out[end - 1] == '\r')) --end;
  if (end > 0) result.markdown = r.out.substr(0, end) + "\n";
  result.anchors = std::move(r.anchors);
  // The content's own diagnostics come first, then the warnings from rendering, the lossy notes,
  // and truncation last.
  result.diagnostics = content.diagnostics;
  for (ExportDiagnostic& d : r.diagnostics) result.diagnostics.push_back(std::move(d));
  for (const std::string& note : r.lossy_notes) {
    result.diagnostics.push_back({DiagnosticCode::MarkdownLossy, DiagnosticSeverity::Info, std::nullopt, note});
  }
  if (r.truncated) {
    result.diagnostics.push_back({DiagnosticCode::Truncated, DiagnosticSeverity::Warning, std::nullopt,
                                  "The Markdown stopped at its byte limit; content after this point is not included."});
  }
  // Also true if the content had already been cut before it came here.
  result.truncated = content.truncated || r.truncated;
  return result;
}

// Keys are written in alphabetical order, both in the outer object and in the anchor entries; a
// new key should keep to that. finish() follows the closing of the outer object and precedes the
// return of the text.
std::string markdown_export_json(const MarkdownExport& result) {
  std::string out;
  json::Writer w(out, json::Writer::Staged{});
  w.begin_object();
  w.plain_key("anchors");
  w.begin_array();
  for (const MarkdownAnchor& a : result.anchors) {
    w.begin_object();
    w.plain_key("anchor");
    write_content_json(w, a.anchor);
    w.plain_key("marker");
    w.string(a.marker);
    w.end_object();
  }
  w.end_array();
  w.plain_key("diagnostics");
  w.begin_array();
  for (const ExportDiagnostic& d : result.diagnostics) write_content_json(w, d);
  w.end_array();
  w.plain_key("markdown");
  w.string(result.markdown);
  w.plain_key("truncated");
  w.boolean(result.truncated);
  w.end_object();
  w.finish();
  return out;
}

}  // namespace vmq::edit
