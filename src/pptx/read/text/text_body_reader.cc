#include "pptx/read/text/text_body_reader.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/text/paragraph_properties_reader.h"
#include "pptx/read/text/run_properties_reader.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

std::optional<TextOverflow> read_overflow(const XmlElement& body_pr, std::string_view name) {
  const std::string* value = get_attribute(body_pr, name);
  if (!value) return std::nullopt;
  if (*value == "overflow") return TextOverflow::Overflow;
  if (*value == "clip") return TextOverflow::Clip;
  if (*value == "ellipsis") return TextOverflow::Ellipsis;
  return std::nullopt;
}

std::optional<TextAutofit> read_autofit(const XmlElement& body_pr) {
  if (find_child(body_pr, "noAutofit")) return AutofitNone{};
  if (find_child(body_pr, "spAutoFit")) return AutofitShape{};
  if (const XmlElement* normal = find_child(body_pr, "normAutofit")) {
    return AutofitNormal{read_fraction_attribute(*normal, "fontScale"), read_fraction_attribute(*normal, "lnSpcReduction")};
  }
  return std::nullopt;
}

void read_body_properties(const XmlElement& body_pr, TextBody& body) {
  body.vertical = copy_attribute(body_pr, "vert");
  if (const std::string* wrap = get_attribute(body_pr, "wrap")) body.wrap = *wrap != "none";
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
  if (const XmlElement* t = find_child(element, "t")) collect_text(*t, run.text);
  run.properties = read_run_properties(find_child(element, "rPr"));
  if (is_field) {
    run.field_id = copy_attribute(element, "id");
    run.field_type = copy_attribute(element, "type");
  }
  return run;
}

opc::PackageResult<TextParagraph> read_paragraph(const XmlElement& p, ParseBudget& budget, std::string_view part_path) {
  TextParagraph paragraph;
  for (const XmlNode& node : p.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view name = local_name(child->name);
    bool is_run = name == "r" || name == "fld";
    bool is_break = name == "br";
    if (!is_run && !is_break) continue;
    if (auto error = count_run(budget, part_path)) return std::move(*error);
    if (is_run) {
      paragraph.runs.push_back(read_text_run(*child, name == "fld"));
    } else {
      TextRun line_break;
      line_break.text.push_back('\n');  // push_back: assigning "\n" trips a false -Wrestrict
      line_break.properties = read_run_properties(find_child(*child, "rPr"));
      line_break.line_break = true;
      paragraph.runs.push_back(std::move(line_break));
    }
  }
  paragraph.properties = read_paragraph_properties(find_child(p, "pPr"));
  if (const XmlElement* end = find_child(p, "endParaRPr")) paragraph.end_properties = read_run_properties(end);
  return paragraph;
}

}  // namespace

opc::PackageResult<TextBody> read_text_body(const XmlElement& tx_body, ParseBudget& budget, std::string_view part_path) {
  TextBody body;
  for (const XmlNode& node : tx_body.children) {
    const XmlElement* child = node.as_element();
    if (!child || local_name(child->name) != "p") continue;
    if (auto error = count_paragraph(budget, part_path)) return std::move(*error);
    auto paragraph = read_paragraph(*child, budget, part_path);
    if (auto* error = std::get_if<opc::PackageError>(&paragraph)) return std::move(*error);
    body.paragraphs.push_back(std::move(std::get<TextParagraph>(paragraph)));
  }
  if (const XmlElement* body_pr = find_child(tx_body, "bodyPr")) read_body_properties(*body_pr, body);
  const XmlElement* list_style = find_child(tx_body, "lstStyle");
  body.list_style = read_list_style_levels(list_style);
  if (list_style) {
    if (const XmlElement* defaults = find_child(*list_style, "defPPr")) body.default_list_style = read_paragraph_properties(defaults);
  }
  return body;
}

}  // namespace vmq::pptx::read
