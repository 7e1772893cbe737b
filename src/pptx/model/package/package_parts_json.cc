#include "pptx/model/package/package_parts_json.h"

#include <utility>

#include "json/describe.h"
#include "pptx/model/package/base64.h"

namespace vmq::pptx::package_json {

// The "bytes" member read through its own codec, which needs the text
// reader itself: the number-array form is taken element by element, one
// byte each, so a long array never becomes a tree of buffered numbers.
struct MediaBytes {
  std::string bytes;
};

constexpr const char* kNoBytesForm = "data did not match any variant of untagged enum Bytes";

}  // namespace vmq::pptx::package_json

namespace px = vmq::pptx;
namespace pj = vmq::pptx::package_json;

namespace vmq::json {

template <>
struct Codec<pj::MediaBytes> {
  static bool read(TextSource& s, pj::MediaBytes& out) {
    int c = s.peek_ws();
    if (c == '"') {
      std::string_view text;
      if (!s.read_string_view(text)) return false;
      std::string error;
      if (!px::base64_decode(text, out.bytes, error)) return s.fail_here(error);
      return true;
    }
    if (c == '[') {
      if (!s.enter()) return false;
      bool first = true;
      bool ok = true;
      for (;;) {
        int r = s.next_element(first);
        if (r <= 0) {
          ok = r == 0;
          break;
        }
        int d = s.peek_ws();
        Number number;
        if (d != '-' && (d < '0' || d > '9')) {
          ok = s.skip_value() && s.fail_here(pj::kNoBytesForm);
          break;
        }
        if (!s.read_number(number, "u8")) {
          ok = false;
          break;
        }
        if (number.kind != Number::Kind::U64 || number.u > 255) {
          ok = s.fail_here(pj::kNoBytesForm);
          break;
        }
        out.bytes.push_back(static_cast<char>(number.u));
      }
      s.leave();
      return s.end_array(ok);
    }
    if (c < 0) return s.fail_peek("EOF while parsing a value");
    return s.skip_value() && s.fail_here(pj::kNoBytesForm);
  }

  static bool read(ValueSource& s, pj::MediaBytes& out) {
    const Value& v = s.value();
    if (v.is_string()) {
      std::string error;
      if (!px::base64_decode(v.as_string(), out.bytes, error)) return s.fail(error);
      return true;
    }
    if (v.is_array()) {
      for (const Value& item : v.as_array()) {
        if (item.kind() != Value::Kind::U64 || item.as_u64() > 255) return s.fail(pj::kNoBytesForm);
        out.bytes.push_back(static_cast<char>(item.as_u64()));
      }
      return true;
    }
    return s.fail(pj::kNoBytesForm);
  }
};

// Media bytes in either form, decoded once into bytes the part then shares.
template <>
struct Codec<vmq::opc::SharedBytes> {
  template <typename Source>
  static bool read(Source& s, vmq::opc::SharedBytes& out) {
    pj::MediaBytes slot;
    if (!Codec<pj::MediaBytes>::read(s, slot)) return false;
    out = vmq::opc::SharedBytes(std::move(slot.bytes));
    return true;
  }

  // Base64 never needs escaping: the quoted text goes to the writer whole.
  static bool write(Writer& writer, const vmq::opc::SharedBytes& bytes) {
    return writer.base64_string(bytes.view(), px::base64_encode_into);
  }
};

template <>
struct Describe<px::MediaPart> {
  using T = px::MediaPart;
  static constexpr auto shape = record<T>("MediaPart",
      field("partPath", &T::part_path),
      field("contentType", &T::content_type),
      field("bytes", &T::bytes));
};

template <>
struct Describe<px::TargetMode> {
  static constexpr auto shape = named<px::TargetMode>("internal", "external");
};

template <>
struct Describe<px::Relationship> {
  using T = px::Relationship;
  static constexpr auto shape = record<T>("Relationship",
      field("id", &T::id),
      field("relationshipType", &T::relationship_type),
      field("target", &T::target),
      field("targetMode", &T::target_mode),
      field("resolvedTarget", &T::resolved_target));
};

template <>
struct Describe<px::CommentFlavor> {
  static constexpr auto shape = named<px::CommentFlavor>("legacy", "modern");
};

template <>
struct Describe<px::CommentAuthor> {
  using T = px::CommentAuthor;
  static constexpr auto shape = record<T>("CommentAuthor",
      field("id", &T::id),
      field("name", &T::name),
      field("initials", &T::initials).defaulted(),
      field("lastIndex", &T::last_index).skip_if_none(),
      field("colorIndex", &T::color_index).skip_if_none(),
      field("userId", &T::user_id).skip_if_none(),
      field("providerId", &T::provider_id).skip_if_none());
};

template <>
struct Describe<px::Comment> {
  using T = px::Comment;
  static constexpr auto shape = record<T>("Comment",
      field("id", &T::id),
      field("authorId", &T::author_id),
      field("slidePartPath", &T::slide_part_path),
      field("text", &T::text),
      field("created", &T::created).skip_if_none(),
      field("xEmu", &T::x_emu),
      field("yEmu", &T::y_emu),
      field("parentId", &T::parent_id).skip_if_none(),
      field("status", &T::status).skip_if_none(),
      field("flavor", &T::flavor));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(px::MediaPart)
VMQ_JSON_DEFINE(px::TargetMode)
VMQ_JSON_DEFINE(px::Relationship)
VMQ_JSON_DEFINE(px::CommentFlavor)
VMQ_JSON_DEFINE(px::CommentAuthor)
VMQ_JSON_DEFINE(px::Comment)

namespace vmq::pptx {

void write_media_part(const MediaPart& media, std::string& out) { json::append_json(out, media); }
void write_relationship(const Relationship& relationship, std::string& out) { json::append_json(out, relationship); }
void write_comment_author(const CommentAuthor& author, std::string& out) { json::append_json(out, author); }
void write_comment(const Comment& comment, std::string& out) { json::append_json(out, comment); }
void write_relationships(const RelationshipMap& relationships, std::string& out) {
  json::append_json(out, relationships);
}

json::Result<std::vector<MediaPart>> read_media_parts_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<MediaPart>>(bytes);
}
json::Result<RelationshipMap> read_relationships_json_bytes(std::string_view bytes) {
  return json::from_bytes<RelationshipMap>(bytes);
}
json::Result<std::vector<CommentAuthor>> read_comment_authors_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<CommentAuthor>>(bytes);
}
json::Result<std::vector<Comment>> read_comments_json_bytes(std::string_view bytes) {
  return json::from_bytes<std::vector<Comment>>(bytes);
}

}  // namespace vmq::pptx
