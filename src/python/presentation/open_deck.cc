// The join point with the package loader and the engine session.
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "edit/session/open_session.h"
#include "pptx/load/package_loader.h"
#include "python/presentation/deck_session.h"
#include "python/presentation/engine_session.h"

namespace vmq::python {

namespace {

pptx::ParseLimits engine_limits(const ParseLimitValues& given) {
  // Starts from the loader's defaults and overwrites them one by one. A limit added to
  // ParseLimitValues has no effect until it is copied here too.
  pptx::ParseLimits limits;
  limits.max_xml_bytes = given.max_xml_bytes;
  limits.max_xml_events = given.max_xml_events;
  limits.max_xml_text_bytes = given.max_xml_text_bytes;
  limits.max_xml_depth = given.max_xml_depth;
  limits.max_attributes_per_element = given.max_attributes_per_element;
  limits.max_attribute_bytes = given.max_attribute_bytes;
  limits.max_relationships = given.max_relationships;
  limits.max_shapes = given.max_shapes;
  limits.max_paragraphs = given.max_paragraphs;
  limits.max_runs = given.max_runs;
  limits.max_comments = given.max_comments;
  return limits;
}

}  // namespace

Result<std::unique_ptr<DeckSession>> open_deck(opc::SharedBytes data, const ParseLimitValues& limits,
                                               std::uint64_t client_id) {
  auto loaded = pptx::load::parse_shared_package(std::move(data), engine_limits(limits));
  if (auto* error = std::get_if<opc::PackageError>(&loaded)) {
    // A package that cannot be read keeps only its display text, whereas a session error below
    // also carries a kind.
    return BindingError(PackageFailure{error->display()});
  }
  // A reference into `loaded`, not a copy. The package is moved out through it into the session,
  // so `loaded` must not be read after that.
  pptx::PptxPackage& package = std::get<pptx::PptxPackage>(loaded);
  // The fingerprint is taken from the package's source bytes (these bytes)
  // when the deck document is first built.
  auto session = edit::open_session(std::move(package), client_id);
  if (!session.ok()) return binding_error_of(session.error());
  // The new session object takes over the engine session, and the caller owns the result.
  return make_engine_session(std::move(session.value()));
}

}  // namespace vmq::python
