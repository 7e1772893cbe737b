/*
 * Turns a package into its JSON text and back through the model's own writer and reader, passing
 * on a failed read as a deck state error.
 */
#include "edit/bootstrap/package_text.h"

#include "pptx/model/package/pptx_package_json.h"

namespace vmq::edit {

std::string write_package_text(const pptx::PptxPackage& package) {
  std::string out;
  out.reserve(128);
  pptx::write_pptx_package(package, out);
  return out;
}

EditResult<pptx::PptxPackage> read_package_text(std::string_view bytes) {
  auto decoded = pptx::package_from_json(bytes);
  if (!decoded) return EditError::deck_state(decoded.error().text());
  return std::move(decoded).value();
}

}  // namespace vmq::edit
