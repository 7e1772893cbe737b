#include "python/functions/module_functions.h"

#include <span>
#include <string>

#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/core/fault.h"
#include "python/errors/exceptions.h"

namespace vmq::python {

namespace {

constexpr const char* kExportParameters[] = {"data", "options"};
constexpr const char* kRenderParameters[] = {"content", "options"};
constexpr ArgSpec kStructuredSpec{nullptr, "export_pptx_structured_json", kExportParameters, 2, {}};
constexpr ArgSpec kMarkdownSpec{nullptr, "export_pptx_markdown_json", kExportParameters, 2, {}};
constexpr ArgSpec kRenderSpec{nullptr, "render_pptx_markdown_json", kRenderParameters, 2, {}};

PyObject* export_not_available() {
  return raise_binding_error(BindingText{"structured export not available"});
}

PyObject* export_structured(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kStructuredSpec, args, kwargs, bound)) return nullptr;
        std::span<const std::uint8_t> data;
        std::string options;
        if (!convert_bytes(bound[0], "data", data)) return nullptr;
        if (!convert_str(bound[1], "options", options)) return nullptr;
        return export_not_available();
      },
      nullptr);
}

PyObject* export_markdown(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kMarkdownSpec, args, kwargs, bound)) return nullptr;
        std::span<const std::uint8_t> data;
        std::string options;
        if (!convert_bytes(bound[0], "data", data)) return nullptr;
        if (!convert_str(bound[1], "options", options)) return nullptr;
        return export_not_available();
      },
      nullptr);
}

PyObject* render_markdown(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kRenderSpec, args, kwargs, bound)) return nullptr;
        std::string content;
        std::string options;
        if (!convert_str(bound[0], "content", content)) return nullptr;
        if (!convert_str(bound[1], "options", options)) return nullptr;
        return export_not_available();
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
