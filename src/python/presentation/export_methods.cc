// Exporting an open deck's committed state: `export_structured_json`
// answers {"content"|"failure", "ok", "version"} as compact JSON text. The
// walk only reads the session, under a shared borrow, with the interpreter
// lock held.
#include <new>
#include <string>
#include <utility>

#include "edit/structured/structured_export.h"
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/functions/export_envelope.h"
#include "python/presentation/engine_session.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

constexpr const char* kOptionsParameter[] = {"options"};
// One positional parameter and no keyword list, so binding fills a single slot. Both specs must
// agree with the size of `bound` in export_session_answer.
constexpr ArgSpec kExportStructuredSpec{"Presentation", "export_structured_json", kOptionsParameter, 1, {}};
constexpr ArgSpec kExportMarkdownSpec{"Presentation", "export_markdown_json", kOptionsParameter, 1, {}};

// Both exports read the same options and walk the session the same way; they
// differ only in how exported content becomes the answer's text.
template <typename WriteContent>
PyObject* export_session_answer(const ArgSpec& spec, PyObject* self, PyObject* args, PyObject* kwargs,
                                WriteContent write_content) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(spec, args, kwargs, bound)) return nullptr;
        // Held until the lambda returns, so the borrow covers the whole walk. It comes before the
        // options are converted, so a refused borrow is reported ahead of a bad `options` value.
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        std::string options_text;
        if (!convert_str(bound[0], "options", options_text)) return nullptr;
        edit::PptxExportOptions options;
        if (!read_export_options_or_raise(options_text, options)) return nullptr;
        try {
          edit::EditResult<edit::SessionExportAnswer> answer =
              edit::export_session_structured(access.state().session->engine(), options);
          // Failures take two routes. An engine error raises a Python exception here, while an
          // export that ran and failed is an ordinary answer: its failure is written into the text
          // below together with the version.
          if (!answer.ok()) return raise_binding_error(binding_error_of(answer.error()));
          std::string text;
          if (const auto* content = std::get_if<edit::PptxStructuredContent>(&answer->result)) {
            text = write_content(*content, options, answer->version);
          } else {
            text = failure_envelope(std::get<edit::ExportFailure>(answer->result), answer->version);
          }
          // The length is passed explicitly, so a zero byte would not cut the text short. Python
          // decodes the buffer as UTF-8 and returns null with an exception set if it is malformed.
          return PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size()));
        } catch (const std::bad_alloc&) {
          // Covers both the walk and the building of the text; the call sets MemoryError and
          // returns null.
          return PyErr_NoMemory();
        }
      },
      nullptr);
}

PyObject* method_export_structured_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  // The options have already shaped the walk, so the writer takes them only to fit the shared
  // signature.
  return export_session_answer(kExportStructuredSpec, self, args, kwargs,
                               [](const edit::PptxStructuredContent& content, const edit::PptxExportOptions&,
                                  const auto& version) { return content_envelope(content, version); });
}

PyObject* method_export_markdown_json(PyObject* self, PyObject* args, PyObject* kwargs) {
  return export_session_answer(
      kExportMarkdownSpec, self, args, kwargs,
      [](const edit::PptxStructuredContent& content, const edit::PptxExportOptions& options, const auto& version) {
        // The byte limit is used again here, because the Markdown is a new text rendered from the
        // content after the walk.
        return markdown_envelope(edit::render_markdown(content, options.maxBytes), version);
      });
}

// These functions take three arguments while PyCFunction declares two. The flags tell Python the
// real signature, and the step through void (*)() keeps compilers from warning about the
// mismatched cast. The null entry must stay last, since method_group() drops the final element
// without looking at it.
PyMethodDef export_methods[] = {
    {"export_structured_json",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_export_structured_json)),
     METH_VARARGS | METH_KEYWORDS, "export_structured_json($self, options)\n--\n\n"},
    {"export_markdown_json",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_export_markdown_json)),
     METH_VARARGS | METH_KEYWORDS, "export_markdown_json($self, options)\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> export_method_defs() { return method_group(export_methods); }

}  // namespace vmq::python
