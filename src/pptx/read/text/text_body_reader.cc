#include "pptx/read/text/text_body_reader.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/text/paragraph_properties_reader.h"
#include "pptx/read/text/run_properties_reader.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

std::optional<TextOverflow> read_overflow(std::string_view value) {
  if (value == "overflow") return TextOverflow::Overflow;
  if (value == "clip") return TextOverflow::Clip;
  if (value == "ellipsis") return TextOverflow::Ellipsis;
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

// The attributes, each looked at once: names are unique, so the pass finds
// what a lookup per field would.
void read_body_attributes(const XmlAttributes& attributes, TextBody& body) {
  for (const XmlAttribute& attribute : attributes) {
    const XmlString& name = attribute.name;
    const XmlString& value = attribute.value;
    switch (name.size()) {
      case 4:
        if (name == "vert") body.vertical = value.str();
        if (name == "wrap") body.wrap = value != "none";
        if (name == "lIns") body.inset_left = parse_bounded_i64_text(value);
        if (name == "tIns") body.inset_top = parse_bounded_i64_text(value);
        if (name == "rIns") body.inset_right = parse_bounded_i64_text(value);
        if (name == "bIns") body.inset_bottom = parse_bounded_i64_text(value);
        break;
      case 6:
        if (name == "anchor") body.anchor = value.str();
        break;
      case 11:
        if (name == "compatLnSpc") body.compat_line_spacing = is_on_value(value);
        break;
      case 12:
        if (name == "vertOverflow") body.vertical_overflow = read_overflow(value);
        if (name == "horzOverflow") body.horizontal_overflow = read_overflow(value);
        break;
      case 16:
        if (name == "spcFirstLastPara") body.space_first_last_para = is_on_value(value);
        break;
      default:
        break;
    }
  }
}

void read_body_properties(const XmlElement& body_pr, TextBody& body) {
  read_body_attributes(body_pr.attributes, body);
  body.autofit = read_autofit(body_pr);
}

// What collect_text gives for a run's "t". Its children are nearly always
// text only (one node, or a few where references split it): their sizes are
// summed first so the text is allocated once.
void read_run_text(const XmlElement& t, std::string& out) {
  size_t size = 0;
  for (const XmlNode& node : t.children) {
    const XmlString* text = node.as_text();
    if (!text) {
      collect_text(t, out);
      return;
    }
    size += text->size();
  }
  out.reserve(out.size() + size);
  for (const XmlNode& node : t.children) out += *node.as_text();
}

void read_text_run_into(const XmlElement& element, bool is_field, TextRun& run) {
  if (const XmlElement* t = child_named(element, "t")) read_run_text(*t, run.text);
  if (const XmlElement* properties = child_named(element, "rPr")) read_run_properties_into(*properties, run.properties);
  if (is_field) {
    run.field_id = copy_attribute(element, "id");
    run.field_type = copy_attribute(element, "type");
  }
}

bool is_run_name(std::string_view local) { return local == "r" || local == "fld" || local == "br"; }

// Fills a paragraph made in its body's list; runs are made in place too.
std::optional<opc::PackageError> read_paragraph_into(const XmlElement& p, ParseBudget& budget,
                                                     std::string_view part_path, TextParagraph& paragraph) {
  // The first of each, noted on the way through the runs.
  const XmlElement* paragraph_properties = nullptr;
  const XmlElement* end_properties = nullptr;
  size_t runs = 0;
  for (const XmlNode& node : p.children) {
    const XmlElement* child = node.as_element();
    if (child && is_run_name(local_part(child->name))) ++runs;
  }
  paragraph.runs.reserve(runs);
  for (const XmlNode& node : p.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view name = local_part(child->name);
    if (name == "pPr" && !paragraph_properties) paragraph_properties = child;
    if (name == "endParaRPr" && !end_properties) end_properties = child;
    bool is_run = name == "r" || name == "fld";
    bool is_break = name == "br";
    if (!is_run && !is_break) continue;
    if (auto error = count_run(budget, part_path)) return error;
    TextRun& run = paragraph.runs.emplace_back();
    if (is_run) {
      read_text_run_into(*child, name == "fld", run);
    } else {
      run.text.push_back('\n');  // push_back: assigning "\n" trips a false -Wrestrict
      if (const XmlElement* properties = child_named(*child, "rPr")) read_run_properties_into(*properties, run.properties);
      run.line_break = true;
    }
  }
  if (paragraph_properties) read_paragraph_properties_into(*paragraph_properties, paragraph.properties);
  if (end_properties) read_run_properties_into(*end_properties, paragraph.end_properties.emplace());
  return std::nullopt;
}

}  // namespace

opc::PackageResult<TextBody> read_text_body(const XmlElement& tx_body, ParseBudget& budget, std::string_view part_path) {
  TextBody body;
  // The first of each, noted on the way through the paragraphs.
  const XmlElement* body_pr = nullptr;
  const XmlElement* list_style = nullptr;
  size_t paragraphs = 0;
  for (const XmlNode& node : tx_body.children) {
    const XmlElement* child = node.as_element();
    if (child && has_local_name(child->name, "p")) ++paragraphs;
  }
  body.paragraphs.reserve(paragraphs);
  for (const XmlNode& node : tx_body.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    const std::string_view name = local_part(child->name);
    if (name == "bodyPr" && !body_pr) body_pr = child;
    if (name == "lstStyle" && !list_style) list_style = child;
    if (name != "p") continue;
    if (auto error = count_paragraph(budget, part_path)) return std::move(*error);
    if (auto error = read_paragraph_into(*child, budget, part_path, body.paragraphs.emplace_back()))
      return std::move(*error);
  }
  if (body_pr) read_body_properties(*body_pr, body);
  body.list_style = read_list_style_levels(list_style);
  if (list_style) {
    if (const XmlElement* defaults = child_named(*list_style, "defPPr")) body.default_list_style = read_paragraph_properties(defaults);
  }
  return body;
}

}  // namespace vmq::pptx::read
