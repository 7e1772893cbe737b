// The rendering methods of `Presentation`.
#include "python/args/arg_spec.h"
#include "python/classes/record_object.h"
#include "python/core/gil.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"
#include "python/presentation/slide_args.h"

namespace vmq::python {

namespace {

constexpr const char* kSlideParameter[] = {"slide"};
constexpr ArgSpec kRenderSlideSpec{"Presentation", "render_slide", kSlideParameter, 1, {}};

PyObject* method_render_slide(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kRenderSlideSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        const std::optional<std::size_t> index = deck_slide_position(*access.state().session, bound[0]);
        if (!index) return nullptr;
        const DeckSession& session = *access.state().session;
        const text::FontStore& fonts = *access.state().font_store;
        Result<DisplayListRecord> rendered = without_gil([&] { return session.render_slide(*index, fonts); });
        if (!rendered.ok()) return raise_binding_error(std::move(rendered.error()));
        return new_record_object(std::move(rendered.value()));
      },
      nullptr);
}

PyMethodDef rendering_methods[] = {
    {"render_slide", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_render_slide)),
     METH_VARARGS | METH_KEYWORDS, "render_slide($self, slide)\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> rendering_method_defs() { return method_group(rendering_methods); }

}  // namespace vmq::python
