// The rendering methods of `Presentation`.
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/classes/record_object.h"
#include "python/core/gil.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"
#include "python/presentation/render_png_body.h"
#include "python/presentation/slide_args.h"

#include <cstdio>
#include <string>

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

constexpr KeywordParam kRenderPngKeywords[] = {{"scale", false}, {"background", false}};
constexpr ArgSpec kRenderPngSpec{"Presentation", "render_png", kSlideParameter, 1, kRenderPngKeywords};

// The text between double quotes with the escapes a debug print uses.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "\\u{%x}", c);
          out += buffer;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

// "slide", "transparent", or a text starting with "#" (parsed by the painter).
bool classify_background(const std::string& text, raster::RasterBackground& out) {
  if (text == "slide") {
    out.kind = raster::RasterBackground::Kind::Slide;
  } else if (text == "transparent") {
    out.kind = raster::RasterBackground::Kind::Transparent;
  } else if (!text.empty() && text[0] == '#') {
    out.kind = raster::RasterBackground::Kind::Color;
    out.color = text;
  } else {
    PyErr_SetString(PyExc_ValueError,
                    ("background must be \"slide\", \"transparent\", or a #rrggbb color, not " + quoted(text)).c_str());
    return false;
  }
  return true;
}

PyObject* method_render_png(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[3];
        if (!bind_arguments(kRenderPngSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        double scale = 1.0;
        if (bound[1] != nullptr) {
          scale = PyFloat_AsDouble(bound[1]);
          if (scale == -1.0 && PyErr_Occurred()) return nullptr;
        }
        std::string background = "slide";
        if (bound[2] != nullptr && !convert_str(bound[2], "background", background)) return nullptr;
        const std::optional<std::size_t> index = deck_slide_position(*access.state().session, bound[0]);
        if (!index) return nullptr;
        RenderRequest request;
        if (!classify_background(background, request.background)) return nullptr;
        PresentationState& state = access.state();
        request.session = &state.session->engine();
        request.fonts = state.font_store.get();
        request.caches = state.render_caches.get();
        request.slide_index = *index;
        request.scale = static_cast<float>(scale);
        Result<PngRecord> rendered = without_gil([&] { return render_png_body(request); });
        if (!rendered.ok()) return raise_binding_error(std::move(rendered.error()));
        return new_record_object(std::move(rendered.value()));
      },
      nullptr);
}

PyMethodDef rendering_methods[] = {
    {"render_slide", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_render_slide)),
     METH_VARARGS | METH_KEYWORDS, "render_slide($self, slide)\n--\n\n"},
    {"render_png", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_render_png)),
     METH_VARARGS | METH_KEYWORDS,
     "render_png($self, slide, *, scale=1.0, background=\"slide\")\n--\n\n"
     "Rasterizes one slide to deterministic PNG bytes. Media resolves from the package, so only fonts need\n"
     "registering. `background` is \"slide\", \"transparent\" or a \"#rrggbb\" colour painted under the\n"
     "slide's own background."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> rendering_method_defs() { return method_group(rendering_methods); }

}  // namespace vmq::python
