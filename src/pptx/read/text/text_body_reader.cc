#include "pptx/read/text/text_body_reader.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/text/paragraph_properties_reader.h"
#include "pptx/read/text/run_properties_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

std::optional<TextOverflow> read_overflow(const XmlElement& body_pr, std::string_view name) {
  const std::string* value = attribute_named(body_pr, name);
  if (!value) return std::nullopt;
  if (*value == "overflow") return TextOverflow::Overflow;
  if (*value == "clip") return TextOverflow::Clip;
  if (*value == "ellipsis") return TextOverflow::Ellipsis;
  return std::nullopt;
}

std::optional<TextAutofit> read_autofit(const XmlElement& body_pr) {
  if (child_named(body_pr, "noAutofit")) return AutofitNone{};
  if (child_named(body_pr, "spAutoFit")) return AutofitShape{};
  if (const XmlElement* normal = child_named(body_pr, "normAutofit")) {
    return AutofitNormal{read_fraction_attribute(*normal, "fontScale"), read_fraction_attribute(*normal, "lnSpcReduction")};
  }
  return std::nullopt;
}

void read_body_properties(const XmlElement& body_pr, TextBody& body) {
  body.vertical = copy_attribute(body_pr, "vert");
  if (const std::string* wrap = attribute_named(body_pr, "wrap")) body.wrap = *wrap != "none";
  body.anchor = copy_attribute(body_pr, "anchor");
  body.inset_left = read_i64_attribute(&body_pr, "lIns");
  body.inset_top = read_i64_attribute(&body_pr, "tIns");
  body.inset_right = read_i64_attribute(&body_pr, "rIns");
  body.inset_bottom = read_i64_attribute(&body_pr, "bIns");
  body.autofit = read_autofit(body_pr);
  body.vertical_overflow = read_overflow(body_pr, "vertOverflow");
  body.horizontal_overflow = read_overflow(body_pr, "horzOverflow");
  body.compat_line_spacing = read_flag_attribute(body_pr, "compatLnSpc");
  body.space_first_last_para = read_flag_attribute(body_pr, "spcFirstLastPara");
}

TextRun read_text_run(const XmlElement& element, bool is_field) {
  TextRun run;
  if (const XmlElement* t = child_named(element, "t")) collect_text(*t, run.text);
  run.properties = read_run_properties(child_named(element, "rPr"));
  if (is_field) {
    run.field_id = copy_attribute(element, "id");
    run.field_type = copy_attribute(element, "type");
  }
  return run;
}

opc::PackageResult<TextParagraph> read_paragraph(const XmlElement& p, ParseBudget& budget, std::string_view part_path) {
  TextParagraph paragraph;
  // The first of each, noted on the way through the runs.
  const XmlElement* paragraph_properties = nullptr;
  const XmlElement* end_properties = nullptr;
  for (const XmlNode& node : p.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view name = local_part(child->name);
    if (name == "pPr" && !paragraph_properties) paragraph_properties = child;
    if (name == "endParaRPr" && !end_properties) end_properties = child;
    bool is_run = name == "r" || name == "fld";
    bool is_break = name == "br";
    if (!is_run && !is_break) continue;
    if (auto error = count_run(budget, part_path)) return std::move(*error);
    if (is_run) {
      paragraph.runs.push_back(read_text_run(*child, name == "fld"));
    } else {
      TextRun line_break;
      line_break.text.push_back('\n');  // push_back: assigning "\n" trips a false -Wrestrict
      line_break.properties = read_run_properties(child_named(*child, "rPr"));
      line_break.line_break = true;
      paragraph.runs.push_back(std::move(line_break));
    }
  }
  paragraph.properties = read_paragraph_properties(paragraph_properties);
  if (end_properties) paragraph.end_properties = read_run_properties(end_properties);
  return paragraph;
}

}  // namespace

opc::PackageResult<TextBody> read_text_body(const XmlElement& tx_body, ParseBudget& budget, std::string_view part_path) {
  TextBody body;
  // The first of each, noted on the way through the paragraphs.
  const XmlElement* body_pr = nullptr;
  const XmlElement* list_style = nullptr;
  for (const XmlNode& node : tx_body.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    const std::string_view name = local_part(child->name);
    if (name == "bodyPr" && !body_pr) body_pr = child;
    if (name == "lstStyle" && !list_style) list_style = child;
    if (name != "p") continue;
    if (auto error = count_paragraph(budget, part_path)) return std::move(*error);
    auto paragraph = read_paragraph(*child, budget, part_path);
    if (auto* error = std::get_if<opc::PackageError>(&paragraph)) return std::move(*error);
    body.paragraphs.push_back(std::move(std::get<TextParagraph>(paragraph)));
  }
  if (body_pr) read_body_properties(*body_pr, body);
  body.list_style = read_list_style_levels(list_style);
  if (list_style) {
    if (const XmlElement* defaults = child_named(*list_style, "defPPr")) body.default_list_style = read_paragraph_properties(defaults);
  }
  return body;
}

}  // namespace vmq::pptx::read
