// The comment members of `Presentation`: listing, adding, replying,
// resolving and removing comments, and the deck's comment flavor.
#include "python/args/arg_spec.h"
#include "python/args/convert.h"
#include "python/args/value_convert.h"
#include "python/classes/record_object.h"
#include "python/format/quoted.h"
#include "python/presentation/method_groups.h"
#include "python/presentation/presentation_object.h"
#include "python/presentation/slide_args.h"

namespace vmq::python {

namespace {

// Turns Python calls into comment reads and writes on the deck's session, and session results into
// records, strings or raised exceptions. A write binds its arguments, takes access to the
// receiver, converts the values and only then calls the session, so bad input ends the call before
// the deck is touched. The record-returning writes finish in `edited`, while the flavor setter
// marks the deck itself because it returns a string. The methods leave through a null-terminated
// table, the flavor getter through a function of its own.
PyObject* raise(BindingError error) { return raise_binding_error(std::move(error)); }

// The record of a successful write; the deck now counts as edited.
PyObject* edited(PresentationState& s, Result<CommentEditRecord> change) {
  // A refused write returns before the flag is set. On success the flag is set before the record
  // object is built, so the deck counts as edited even if building that object fails.
  if (!change.ok()) return raise(std::move(change.error()));
  s.is_edited = true;
  return new_record_object(std::move(change.value()));
}

// Text, author, initials and created of a new comment or reply, from the
// bound arguments at those positions.
bool convert_comment(PyObject* text, PyObject* author, PyObject* initials, PyObject* created,
                     CommentInput& out) {
  // The first failing conversion ends the chain, so with several bad arguments the earliest one is
  // reported. `initials` is the one optional argument here: a null slot leaves the empty string
  // that `CommentInput` starts with.
  if (!convert_str(text, "text", out.text)) return false;
  if (!convert_str(author, "author", out.author)) return false;
  if (initials != nullptr && !convert_str(initials, "initials", out.initials)) return false;
  return convert_str(created, "created", out.created);
}

PyObject* method_comments(PyObject* self, PyObject*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto comments = s.session->comments();
                       if (!comments.ok()) return raise(std::move(comments.error()));
                       return to_python(std::move(comments.value()));
                     });
}

constexpr const char* kAddPositional[] = {"slide", "text"};
// The flag is true for a keyword without a default. Slots follow the positionals, so `author` is
// 2, `initials` 3, `created` 4, `x` 5 and `y` 6; reordering this array shifts the indexes read
// below.
constexpr KeywordParam kAddKeywords[] = {
    {"author", true}, {"initials", false}, {"created", true}, {"x", false}, {"y", false}};
constexpr ArgSpec kAddSpec{"Presentation", "add_comment", kAddPositional, 2, kAddKeywords};

PyObject* method_add_comment(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        // Two positionals plus five keywords. The null tests further down rely on `bind_arguments`
        // writing null for an omitted argument, as the array has no initializer.
        PyObject* bound[7];
        if (!bind_arguments(kAddSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        // In Python a bool is an int, so `True` could otherwise pass for slide position 1.
        if (refuse_bool_slide(bound[0])) return nullptr;
        CommentInput comment;
        if (!convert_comment(bound[1], bound[2], bound[3], bound[4], comment)) return nullptr;
        // Each coordinate falls back to 0 by itself: passing only `x=5` gives (5, 0).
        std::int64_t x = 0, y = 0;
        if (bound[5] != nullptr && !convert_i64(bound[5], "x", x)) return nullptr;
        if (bound[6] != nullptr && !convert_i64(bound[6], "y", y)) return nullptr;
        // The slide is resolved after the conversions, so a bad `text` or `x` is reported before
        // an unknown slide.
        auto ids = s.session->slide_ids();
        if (!ids.ok()) return raise(std::move(ids.error()));
        const std::optional<std::string> slide_id = slide_id_for_edit(ids.value(), bound[0]);
        if (!slide_id) return nullptr;
        return edited(s, s.session->add_comment(s.origin, *slide_id, comment, x, y));
      },
      nullptr);
}

constexpr const char* kReplyPositional[] = {"comment_id", "text"};
// With two positionals in front, text to created land in slots 1 to 4 just as in `add_comment`,
// which lets both methods pass the same indexes to `convert_comment`.
constexpr KeywordParam kReplyKeywords[] = {{"author", true}, {"initials", false}, {"created", true}};
constexpr ArgSpec kReplySpec{"Presentation", "reply_to_comment", kReplyPositional, 2, kReplyKeywords};

PyObject* method_reply_to_comment(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[5];
        if (!bind_arguments(kReplySpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::string comment_id;
        if (!convert_str(bound[0], "comment_id", comment_id)) return nullptr;
        CommentInput reply;
        if (!convert_comment(bound[1], bound[2], bound[3], bound[4], reply)) return nullptr;
        return edited(s, s.session->reply_to_comment(s.origin, comment_id, reply));
      },
      nullptr);
}

constexpr const char* kStatusPositional[] = {"comment_id", "resolved"};
// The 1 counts the required positionals: `resolved` may be left out.
constexpr ArgSpec kStatusSpec{"Presentation", "set_comment_status", kStatusPositional, 1, {}};

PyObject* method_set_comment_status(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[2];
        if (!bind_arguments(kStatusSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::string comment_id;
        if (!convert_str(bound[0], "comment_id", comment_id)) return nullptr;
        // Omitting the argument resolves the comment; an explicit `False` passes the opposite
        // status.
        bool resolved = true;
        if (bound[1] != nullptr && !convert_bool(bound[1], "resolved", resolved)) return nullptr;
        return edited(s, s.session->set_comment_status(s.origin, comment_id, resolved));
      },
      nullptr);
}

constexpr const char* kRemovePositional[] = {"comment_id"};
constexpr ArgSpec kRemoveSpec{"Presentation", "remove_comment", kRemovePositional, 1, {}};

PyObject* method_remove_comment(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kRemoveSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::string comment_id;
        if (!convert_str(bound[0], "comment_id", comment_id)) return nullptr;
        return edited(s, s.session->remove_comment(s.origin, comment_id));
      },
      nullptr);
}

constexpr const char* kFlavorPositional[] = {"flavor"};
constexpr ArgSpec kFlavorSpec{"Presentation", "set_comment_flavor", kFlavorPositional, 1, {}};

PyObject* method_set_comment_flavor(PyObject* self, PyObject* args, PyObject* kwargs) {
  return guarded(
      [&]() -> PyObject* {
        PyObject* bound[1];
        if (!bind_arguments(kFlavorSpec, args, kwargs, bound)) return nullptr;
        ReceiverAccess access(self, BorrowKind::kShared);
        if (!access.granted()) return nullptr;
        PresentationState& s = access.state();
        std::string flavor;
        if (!convert_str(bound[0], "flavor", flavor)) return nullptr;
        // The session leaves this check to its caller. The comparison is exact, so "Modern" is
        // refused.
        if (flavor != "legacy" && flavor != "modern") {
          const std::string message =
              "unknown comment flavor " + quoted(flavor) + "; expected \"legacy\" or \"modern\"";
          // If the message cannot be converted, there is no object to raise and the error of that
          // failure stands. `PyErr_SetObject` takes its own reference, so `text` may release its
          // one on return.
          PyRef text(to_python(message));
          if (text) PyErr_SetObject(PyExc_ValueError, text.get());
          return nullptr;
        }
        auto read_back = s.session->set_comment_flavor(s.origin, flavor);
        if (!read_back.ok()) return raise(std::move(read_back.error()));
        // Set on every successful call, without comparing the new flavor to the earlier one.
        s.is_edited = true;
        return to_python(read_back.value());
      },
      nullptr);
}

// Methods with keywords take three parameters, while the table field holds the two-parameter
// `PyCFunction`; `METH_KEYWORDS` makes CPython call them with three, so cast and flag must stay
// together. In each doc string the part before `--` is the signature that Python's introspection
// reads.
PyMethodDef comment_methods[] = {
    {"comments", &method_comments, METH_NOARGS, "comments($self)\n--\n\n"},
    {"add_comment", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_add_comment)),
     METH_VARARGS | METH_KEYWORDS,
     "add_comment($self, slide, text, *, author, initials=\"\", created, x=0, y=0)\n--\n\n"},
    {"reply_to_comment",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_reply_to_comment)),
     METH_VARARGS | METH_KEYWORDS,
     "reply_to_comment($self, comment_id, text, *, author, initials=\"\", created)\n--\n\n"},
    {"set_comment_status",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_set_comment_status)),
     METH_VARARGS | METH_KEYWORDS, "set_comment_status($self, comment_id, resolved=True)\n--\n\n"},
    {"remove_comment",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_remove_comment)),
     METH_VARARGS | METH_KEYWORDS, "remove_comment($self, comment_id)\n--\n\n"},
    {"set_comment_flavor",
     reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(&method_set_comment_flavor)),
     METH_VARARGS | METH_KEYWORDS, "set_comment_flavor($self, flavor)\n--\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

}  // namespace

// A getter has no arguments to bind, and the closure pointer is unused. It reads the flavor
// without marking the deck as edited.
PyObject* get_comment_flavor(PyObject* self, void*) {
  return on_receiver(self, BorrowKind::kShared, static_cast<PyObject*>(nullptr),
                     [](PresentationState& s) -> PyObject* {
                       auto flavor = s.session->comment_flavor();
                       if (!flavor.ok()) return raise(std::move(flavor.error()));
                       return to_python(flavor.value());
                     });
}

std::span<const PyMethodDef> comment_method_defs() { return method_group(comment_methods); }

}  // namespace vmq::python
