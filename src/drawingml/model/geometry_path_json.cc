#include "drawingml/model/geometry_path_json.h"

#include <type_traits>
#include <utility>

#include "json/describe.h"

namespace vmq::drawingml::path_json {

using Command = GeometryPathCommand;

// The tagged union the JSON engine reads; GeometryPathCommand holds its
// variant as a member, so the alternative is moved across. Close carries
// no data (every key but the tag is ignored).
struct CommandUnion : std::variant<Command::Move, Command::Line, Command::Quad, Command::Cubic, std::monostate> {
  using variant::variant;
};

}  // namespace vmq::drawingml::path_json

namespace gm = vmq::drawingml::path_json;
VMQ_JSON_DECLARE(gm::Command::Move)
VMQ_JSON_DECLARE(gm::Command::Line)
VMQ_JSON_DECLARE(gm::Command::Quad)
VMQ_JSON_DECLARE(gm::Command::Cubic)
VMQ_JSON_DECLARE(gm::CommandUnion)

namespace vmq::json {

template <>
struct Describe<gm::Command::Move> {
  using T = gm::Command::Move;
  static constexpr auto shape = struct_variant<T>("GeometryPathCommand::Move", field("x", &T::x), field("y", &T::y));
};
template <>
struct Describe<gm::Command::Line> {
  using T = gm::Command::Line;
  static constexpr auto shape = struct_variant<T>("GeometryPathCommand::Line", field("x", &T::x), field("y", &T::y));
};
template <>
struct Describe<gm::Command::Quad> {
  using T = gm::Command::Quad;
  static constexpr auto shape = struct_variant<T>("GeometryPathCommand::Quad", field("cpx", &T::cpx),
                                                  field("cpy", &T::cpy), field("x", &T::x), field("y", &T::y));
};
template <>
struct Describe<gm::Command::Cubic> {
  using T = gm::Command::Cubic;
  static constexpr auto shape =
      struct_variant<T>("GeometryPathCommand::Cubic", field("cp1x", &T::cp1x), field("cp1y", &T::cp1y),
                        field("cp2x", &T::cp2x), field("cp2y", &T::cp2y), field("x", &T::x), field("y", &T::y));
};
template <>
struct Describe<gm::CommandUnion> {
  static constexpr auto shape =
      internally_tagged<gm::CommandUnion>("GeometryPathCommand", "type", "move", "line", "quad", "cubic", "close");
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(gm::Command::Move)
VMQ_JSON_DEFINE(gm::Command::Line)
VMQ_JSON_DEFINE(gm::Command::Quad)
VMQ_JSON_DEFINE(gm::Command::Cubic)
VMQ_JSON_DEFINE(gm::CommandUnion)

namespace vmq::json {
namespace {

template <typename Src>
bool read_command(Src& source, gm::Command& out) {
  gm::CommandUnion value;
  if (!Codec<gm::CommandUnion>::read(source, value)) return false;
  std::visit(
      [&](auto& alternative) {
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(alternative)>, std::monostate>) {
          out.value = gm::Command::Close{};
        } else {
          out.value = std::move(alternative);
        }
      },
      value);
  return true;
}

}  // namespace

bool Codec<gm::Command>::read(TextSource& source, gm::Command& out) { return read_command(source, out); }
bool Codec<gm::Command>::read(ValueSource& source, gm::Command& out) { return read_command(source, out); }

bool Codec<gm::Command>::write(Writer& writer, const gm::Command& value) {
  static constexpr const char* kTags[] = {"move", "line", "quad", "cubic", "close"};
  if (!writer.begin_object() || !writer.key("type") || !writer.string(kTags[value.value.index()])) return false;
  bool ok = std::visit(
      [&](const auto& alternative) {
        using A = std::remove_cvref_t<decltype(alternative)>;
        if constexpr (std::is_same_v<A, gm::Command::Close>) {
          return true;
        } else {
          return Codec<A>::write_members(writer, alternative);
        }
      },
      value.value);
  return ok && writer.end_object();
}

bool Codec<gm::Command>::write_members(Writer&, const gm::Command&) { return false; }

}  // namespace vmq::json

void vmq::drawingml::write_path_command_json(const GeometryPathCommand& command, std::string& out) {
  json::append_json(out, command);
}
