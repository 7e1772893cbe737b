// The font group of Presentation's methods: register_font.
#include <span>
#include <string>

#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/core/gil.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

constexpr const char* kRegisterPositional[] = {"family", "data"};
constexpr KeywordParam kRegisterKeywords[] = {{"bold", false}, {"italic", false}};
// Slots are filled in the order of the two lists: family 0, data 1, bold 2, italic 3. A change to
// either list has to be followed in method_register_font.
constexpr ArgSpec kRegisterSpec{"Presentation", "register_font", kRegisterPositional, 2, kRegisterKeywords};

BindingError layout_failure(const display::LayoutError& error) {
  // The kind is cast by number, so both enums must keep the same values in step.
  return LayoutFailure{static_cast<LayoutFailure::Kind>(error.kind), error.index, error.text};
}

PyObject* method_register_font(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[4];
        if (!bind_arguments(kRegisterSpec, args, kwargs, bound)) return nullptr;
        // Exclusive, unlike the exports' shared borrow, because registering changes the font
        // store.
        ReceiverAccess access(self, BorrowKind::kExclusive);
        if (!access.granted()) return nullptr;
        std::string family;
        if (!convert_str(bound[0], "family", family)) return nullptr;
        // The face is read straight from the bytes object, which the call's
        // arguments keep alive; the store copies it once its checks pass.
        std::span<const std::uint8_t> data;
        if (!convert_bytes(bound[1], "data", data)) return nullptr;
        bool bold = false;
        bool italic = false;
        // A null slot means the argument was left out, and the default false stands. None is not
        // treated as left out; it goes to the conversion like any other value.
        if (bound[2] != nullptr && !convert_bool(bound[2], "bold", bold)) return nullptr;
        if (bound[3] != nullptr && !convert_bool(bound[3], "italic", italic)) return nullptr;
        text::FontStore& store = *access.state().font_store;
        // Only C++ values are used without the interpreter lock: the family is an own string and
        // the data a view into an immutable bytes object. `access` keeps its exclusive borrow
        // meanwhile. The error is raised only afterwards, since that needs the lock.
        auto registered = without_gil([&] { return store.register_face(family, data, bold, italic); });
        if (!registered.ok()) return raise_binding_error(layout_failure(registered.error()));
        return PyLong_FromUnsignedLong(*registered);
      },
      nullptr);
}

PyMethodDef font_methods[] = {
    {"register_font", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_register_font)),
     METH_VARARGS | METH_KEYWORDS,
     "register_font($self, family, data, *, bold=False, italic=False)\n--\n\n"
     "Register a face for layout. Nothing is embedded in the wheel, so text\n"
     "only measures against families registered here. The face itself is not\n"
     "copied, so the engine's own size and count limits still reject one\n"
     "before it costs anything."},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

std::span<const PyMethodDef> font_method_defs() { return method_group(font_methods); }

}  // namespace vmq::python
