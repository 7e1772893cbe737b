/*
 * Implements the three ways to open a Presentation from Python: from bytes, from a path, and from
 * bytes as a collaborative deck. Each entry point binds and converts its arguments, reads the
 * limits and arrives at one shared function, which parses the deck without the interpreter lock
 * and wraps the session in a new Python object. The order of the checks decides which error a
 * caller sees when several arguments are wrong, so moving one changes behaviour.
 */
#include "python/presentation/open_methods.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/core/gil.h"
#include "python/core/held_bytes.h"
#include "python/core/engine_text.h"
#include "python/io/file_io.h"
#include "python/io/os_error.h"
#include "python/presentation/client_id.h"
#include "python/presentation/presentation_object.h"

namespace vmq::python {

namespace {

constexpr const char* kDataParameter[] = {"data"};
constexpr const char* kPathParameter[] = {"path"};
constexpr KeywordParam kLimitsKeyword[] = {{"limits", false}};
constexpr KeywordParam kCollaborativeKeywords[] = {{"client_id", false}, {"limits", false}};

constexpr ArgSpec kOpenSpec{"Presentation", "open", kDataParameter, 1, kLimitsKeyword};
constexpr ArgSpec kOpenPathSpec{"Presentation", "open_path", kPathParameter, 1, kLimitsKeyword};
// The keyword order puts client_id in slot 1 and limits in slot 2, whereas the other two methods
// have limits in slot 1.
constexpr ArgSpec kOpenCollaborativeSpec{"Presentation", "open_collaborative", kDataParameter, 1,
                                         kCollaborativeKeywords};

// The package is read before the session checks the client id, so bytes
// that are no package raise ParseError whatever the id. The work gets a copy
// of `data`: a held bytes object is given back here, with the lock, also when
// the deck cannot be opened.
PyObject* open_from(opc::SharedBytes data, const ParseLimitValues& limits, bool collaborative,
                    std::uint64_t client_id) {
  // A deck that is not collaborative gets client id 1 whatever the caller passed.
  const std::uint64_t session_client_id = collaborative ? client_id : 1;
  Result<std::unique_ptr<DeckSession>> opened =
      without_gil([&] { return open_deck(data, limits, session_client_id); });
  // Raised only after the unlocked work has ended, because setting a Python exception needs the
  // interpreter lock.
  if (!opened.ok()) return raise_binding_error(std::move(opened.error()));
  PresentationState state;
  state.session = std::move(opened.value());
  state.is_collaborative = collaborative;
  return new_presentation_object(std::move(state));
}

}  // namespace

PyObject* open_presentation(opc::SharedBytes data, const ParseLimitValues& limits, bool collaborative,
                            std::uint64_t client_id) {
  return open_from(std::move(data), limits, collaborative, client_id);
}

PyObject* presentation_open(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kOpenSpec, args, kwargs, bound)) return nullptr;
        std::span<const std::uint8_t> data;
        if (!convert_bytes(bound[0], "data", data)) return nullptr;
        // Only the type of `limits` is checked here; its entries are read by parse_limits() below.
        if (!check_optional_dict(bound[1], "limits")) return nullptr;
        ParseLimitValues limits;
        if (!parse_limits(bound[1], limits)) return nullptr;
        // The deck reads the bytes object in place and keeps it alive.
        return open_presentation(held_bytes_of(bound[0], data), limits, false, 1);
      },
      nullptr);
}

PyObject* presentation_open_path(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kOpenPathSpec, args, kwargs, bound)) return nullptr;
        std::string path;
        if (!convert_path(bound[0], "path", path)) return nullptr;
        // Checked before the disk is touched, so a `limits` of the wrong type fails without
        // reading the file.
        if (!check_optional_dict(bound[1], "limits")) return nullptr;
        // The path is an own string by now, so reading needs no Python object and other threads
        // can run meanwhile.
        auto read = without_gil([&] { return read_whole_file(path); });
        if (auto* error = std::get_if<FileError>(&read)) return raise_os_error(*error, path);
        // Limits are read only once the file could be read.
        ParseLimitValues limits;
        if (!parse_limits(bound[1], limits)) return nullptr;
        // The package keeps the buffer as read: no second copy.
        return open_from(opc::SharedBytes(std::move(std::get<std::vector<std::uint8_t>>(read))), limits, false, 1);
      },
      nullptr);
}

PyObject* presentation_open_collaborative(PyObject*, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[3];
        if (!bind_arguments(kOpenCollaborativeSpec, args, kwargs, bound)) return nullptr;
        std::span<const std::uint8_t> data;
        if (!convert_bytes(bound[0], "data", data)) return nullptr;
        // Optional rather than a plain 0, so that an explicit client_id of 0 is passed on and not
        // replaced by a generated one.
        std::optional<std::uint64_t> client_id;
        // Leaving the argument out and passing None mean the same: an id is generated below.
        if (bound[1] != nullptr && bound[1] != Py_None) {
          std::uint64_t given = 0;
          if (!convert_u64(bound[1], "client_id", given)) return nullptr;
          client_id = given;
        }
        if (!check_optional_dict(bound[2], "limits")) return nullptr;
        // Generated after the type check of `limits` but before its entries are read, so a failure
        // here is reported ahead of a bad limit value.
        if (!client_id) {
          auto generated = generate_client_id();
          // The string alternative carries the reason for a failure, the integer one the new id.
          if (auto* error = std::get_if<std::string>(&generated)) {
            const std::string message = "could not generate a collaboration client ID: " + *error;
            return raise_with_engine_text(PyExc_RuntimeError, message);
          }
          client_id = std::get<std::uint64_t>(generated);
        }
        ParseLimitValues limits;
        if (!parse_limits(bound[2], limits)) return nullptr;
        // The id is set on both paths by now, given or generated, so the dereference holds.
        return open_presentation(held_bytes_of(bound[0], data), limits, true, *client_id);
      },
      nullptr);
}

}  // namespace vmq::python
