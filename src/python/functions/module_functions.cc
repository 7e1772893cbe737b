#include "python/functions/module_functions.h"

#include <span>
#include <string>
#include <string_view>

#include <new>
#include <utility>
#include <variant>

#include "edit/structured/content/content_json.h"
#include "edit/structured/markdown/markdown_options.h"
#include "edit/structured/structured_export.h"
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/core/fault.h"
#include "python/core/gil.h"
#include "python/errors/exceptions.h"
#include "python/functions/export_envelope.h"

namespace vmq::python {

namespace {

constexpr const char* kExportParameters[] = {"data", "options"};
constexpr const char* kRenderParameters[] = {"content", "options"};
constexpr ArgSpec kStructuredSpec{nullptr, "export_pptx_structured_json", kExportParameters, 2, {}};
constexpr ArgSpec kMarkdownSpec{nullptr, "export_pptx_markdown_json", kExportParameters, 2, {}};
constexpr ArgSpec kRenderSpec{nullptr, "render_pptx_markdown_json", kRenderParameters, 2, {}};

PyObject* str_of(std::string_view text) {
  return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
}

PyObject* export_structured(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kStructuredSpec, args, kwargs, bound)) return nullptr;
        std::span<const std::uint8_t> data;
        std::string options_text;
        if (!convert_bytes(bound[0], "data", data)) return nullptr;
        if (!convert_str(bound[1], "options", options_text)) return nullptr;
        edit::PptxExportOptions options;
        if (!read_export_options_or_raise(options_text, options)) return nullptr;
        try {
          // `data` stays referenced by the argument tuple while the lock is released.
          // The content's text is made into the str where it was written.
          std::variant<json::TextBuffer, std::string, edit::ExportEngineFailure> answer = without_gil(
              [&]() -> std::variant<json::TextBuffer, std::string, edit::ExportEngineFailure> {
                edit::WrittenExportOutcome outcome = edit::export_written_from_bytes(data, options);
                if (auto* written = std::get_if<edit::WrittenExport>(&outcome)) {
                  json::TextBuffer text;
                  write_content_envelope(text, written->content, written->written, std::nullopt);
                  return text;
                }
                if (auto* refused = std::get_if<edit::ExportFailure>(&outcome)) {
                  return failure_envelope(*refused, std::nullopt);
                }
                return std::get<edit::ExportEngineFailure>(std::move(outcome));
              });
          if (auto* failed = std::get_if<edit::ExportEngineFailure>(&answer)) {
            return raise_binding_error(PackageFailure{std::move(failed->message)});
          }
          if (auto* text = std::get_if<json::TextBuffer>(&answer)) return str_of(text->view());
          return str_of(std::get<std::string>(answer));
        } catch (const std::bad_alloc&) {
          return PyErr_NoMemory();
        }
      },
      nullptr);
}

PyObject* export_markdown(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kMarkdownSpec, args, kwargs, bound)) return nullptr;
        std::span<const std::uint8_t> data;
        std::string options_text;
        if (!convert_bytes(bound[0], "data", data)) return nullptr;
        if (!convert_str(bound[1], "options", options_text)) return nullptr;
        edit::PptxExportOptions options;
        if (!read_export_options_or_raise(options_text, options)) return nullptr;
        try {
          // One maxBytes bounds both the structured content and the text.
          std::variant<std::string, edit::ExportEngineFailure> answer = without_gil(
              [&]() -> std::variant<std::string, edit::ExportEngineFailure> {
                edit::BytesExportOutcome outcome = edit::export_from_bytes(data, options);
                if (auto* refused = std::get_if<edit::ExportFailure>(&outcome)) {
                  return failure_envelope(*refused, std::nullopt);
                }
                if (auto* failed = std::get_if<edit::ExportEngineFailure>(&outcome)) return std::move(*failed);
                return markdown_envelope(edit::render_markdown(std::get<edit::PptxStructuredContent>(outcome),
                                                               options.maxBytes),
                                         std::nullopt);
              });
          if (auto* failed = std::get_if<edit::ExportEngineFailure>(&answer)) {
            return raise_binding_error(PackageFailure{std::move(failed->message)});
          }
          return str_of(std::get<std::string>(answer));
        } catch (const std::bad_alloc&) {
          return PyErr_NoMemory();
        }
      },
      nullptr);
}

PyObject* render_markdown(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kRenderSpec, args, kwargs, bound)) return nullptr;
        std::string content_text;
        std::string options_text;
        if (!convert_str(bound[0], "content", content_text)) return nullptr;
        if (!convert_str(bound[1], "options", options_text)) return nullptr;
        try {
          json::Result<edit::PptxStructuredContent> content = edit::read_structured_content(content_text);
          if (!content.ok()) {
            std::string message = "invalid structured content: " + content.error().text();
            PyErr_SetString(PyExc_ValueError, message.c_str());
            return nullptr;
          }
          json::Result<edit::PptxMarkdownOptions> options = edit::read_markdown_options(options_text);
          if (!options.ok()) {
            std::string message = "invalid Markdown options: " + options.error().text();
            PyErr_SetString(PyExc_ValueError, message.c_str());
            return nullptr;
          }
          std::string answer = without_gil(
              [&] { return markdown_envelope(edit::render_markdown(*content, options->maxBytes), std::nullopt); });
          return str_of(answer);
        } catch (const std::bad_alloc&) {
          return PyErr_NoMemory();
        }
      },
      nullptr);
}

template <class F>
PyCFunction as_cfunction(F* function) {
  return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

PyMethodDef kDefs[] = {
    {"export_pptx_structured_json", as_cfunction(&export_structured), METH_VARARGS | METH_KEYWORDS,
     "export_pptx_structured_json(data, options)\n--\n\n"
     "A structured export of PPTX bytes: `{\"ok\": true, \"content\"}` or "
     "`{\"ok\": false, \"failure\"}`."},
    {"export_pptx_markdown_json", as_cfunction(&export_markdown), METH_VARARGS | METH_KEYWORDS,
     "export_pptx_markdown_json(data, options)\n--\n\n"
     "`export_pptx_structured_json` rendered as Markdown."},
    {"render_pptx_markdown_json", as_cfunction(&render_markdown), METH_VARARGS | METH_KEYWORDS,
     "render_pptx_markdown_json(content, options)\n--\n\n"
     "Renders structured content JSON as Markdown: `{\"ok\": true, \"content\"}` or\n"
     "`{\"ok\": false, \"failure\"}`."},
};

}  // namespace

PyMethodDef* module_function_defs() { return kDefs; }

}  // namespace vmq::python
