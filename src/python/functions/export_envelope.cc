#include "python/functions/export_envelope.h"

#include "edit/structured/content/content_json.h"
#include "json/writer.h"

namespace vmq::python {

namespace {

json::Writer make_writer(std::string& out) { return json::Writer(out, json::Writer::Staged{}); }
json::Writer make_writer(json::TextBuffer& out) { return json::Writer(out); }

template <typename Out, typename T, typename... Written>
void write_envelope(Out& out, std::string_view key, const T& record, bool ok,
                    std::optional<std::string_view> version, const Written&... written) {
  json::Writer w = make_writer(out);
  w.begin_object();
  w.plain_key(key);
  edit::write_content_json(w, record, written...);
  w.plain_key("ok");
  w.boolean(ok);
  if (version) {
    w.plain_key("version");
    w.string(*version);
  }
  w.end_object();
  w.finish();
}

template <typename T>
std::string envelope(std::string_view key, const T& record, bool ok, std::optional<std::string_view> version) {
  std::string out;
  write_envelope(out, key, record, ok, version);
  return out;
}

}  // namespace

std::string content_envelope(const edit::PptxStructuredContent& content, std::optional<std::string_view> version) {
  return envelope("content", content, true, version);
}

void write_content_envelope(json::TextBuffer& out, const edit::PptxStructuredContent& content,
                            const edit::WrittenContent& written, std::optional<std::string_view> version) {
  // The content's length, the envelope's few bytes and a writer's widest
  // request, so that the text never moves while it is written.
  constexpr size_t kEnvelopeRoom = 256;
  out.reserve(out.size() + written.size + (version ? version->size() * 6 : 0) + kEnvelopeRoom);
  write_envelope(out, "content", content, true, version, written);
}

std::string failure_envelope(const edit::ExportFailure& failure, std::optional<std::string_view> version) {
  return envelope("failure", failure, false, version);
}

std::string markdown_envelope(const std::variant<edit::MarkdownExport, edit::ExportFailure>& result,
                              std::optional<std::string_view> version) {
  if (const auto* refused = std::get_if<edit::ExportFailure>(&result)) return failure_envelope(*refused, version);
  std::string out = "{\"content\":" + edit::markdown_export_json(std::get<edit::MarkdownExport>(result)) + ",\"ok\":true";
  if (version) {
    out += ",\"version\":";
    json::Writer w(out);
    w.string(*version);
  }
  out += "}";
  return out;
}

bool read_export_options_or_raise(const std::string& text, edit::PptxExportOptions& out) {
  json::Result<edit::PptxExportOptions> options = edit::read_export_options(text);
  if (!options.ok()) {
    std::string message = "invalid export options: " + options.error().text();
    PyErr_SetString(PyExc_ValueError, message.c_str());
    return false;
  }
  out = std::move(*options);
  return true;
}

}  // namespace vmq::python
