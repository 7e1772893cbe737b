/*
 * Brings two sources of text into the same LayoutParagraph form. Model paragraphs have their run
 * properties resolved against the theme and their slide-number fields filled in, while story rows
 * already hold finished runs and need only their bullet text parsed. Values the source leaves
 * unset stay unset, so the later style chain can still supply them.
 */
#include "text/paragraphs/layout_paragraph.h"

#include "drawingml/color/color_resolution.h"
#include "pptx/model/text/bullet_json.h"

namespace vmq::text {

pptx::TextStyle resolve_run_properties(const pptx::RunProperties& properties,
                                       const drawingml::ThemeColorsView& colors) {
  pptx::TextStyle style;
  style.font_size_pt = properties.font_size_pt;
  style.spacing_pt = properties.spacing_pt;
  style.baseline_pct = properties.baseline_pct;
  style.font_family = properties.font_family;
  style.bold = properties.bold;
  style.italic = properties.italic;
  style.caps = properties.caps;
  const bool hyperlink = properties.hyperlink_relationship_id.has_value();
  // Resolved before the hyperlink test below, so a run's own colour wins over the theme's link
  // colour.
  if (properties.color) style.color = drawingml::resolve_color_hex(&*properties.color, &colors);
  if (!style.color && hyperlink) style.color = "#" + drawingml::theme_color_hex(colors, "hlink");
  // Any stored underline value is copied as it is, even on a link; "sng" is filled in only when
  // the run has none.
  if (properties.underline) {
    style.underline = properties.underline;
  } else if (hyperlink) {
    style.underline = "sng";
  }
  return style;
}

std::vector<LayoutParagraph> collect_layout_paragraphs(const std::vector<pptx::TextParagraph>& paragraphs,
                                                       int64_t slide_number,
                                                       const drawingml::ThemeColorsView& colors) {
  std::vector<LayoutParagraph> out;
  out.reserve(paragraphs.size());
  for (const pptx::TextParagraph& source : paragraphs) {
    LayoutParagraph paragraph;
    paragraph.alignment = source.properties.alignment;
    paragraph.bullet = source.properties.bullet;
    paragraph.level = source.properties.level;
    paragraph.runs.reserve(source.runs.size());
    for (const pptx::TextRun& run : source.runs) {
      LayoutRun layout_run;
      layout_run.style = resolve_run_properties(run.properties, colors);
      // The field's stored text is ignored: on slide 7 the run reads "7" whatever was saved with
      // it.
      layout_run.text = run.field_type == "slidenum" ? std::to_string(slide_number) : run.text;
      paragraph.runs.push_back(std::move(layout_run));
    }
    out.push_back(std::move(paragraph));
  }
  return out;
}

std::vector<LayoutParagraph> parse_paragraph_bullets(const std::vector<pptx::ParagraphView>& rows) {
  std::vector<LayoutParagraph> out;
  out.reserve(rows.size());
  for (const pptx::ParagraphView& row : rows) {
    LayoutParagraph paragraph;
    // Runs are copied unchanged, with no theme lookup, because LayoutRun is the same type as the
    // story's run.
    paragraph.runs = row.runs;
    paragraph.alignment = row.alignment;
    paragraph.level = row.level;
    if (row.bullet_json) {
      auto bullet = pptx::read_bullet_json(*row.bullet_json);
      // Text that fails to parse is treated like absent text, so the paragraph inherits its bullet
      // and no error is raised.
      if (bullet) paragraph.bullet = std::move(*bullet);
    }
    out.push_back(std::move(paragraph));
  }
  return out;
}

}  // namespace vmq::text
