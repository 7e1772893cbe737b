// Until the comment part writers are in place, a save whose comments changed
// is refused with a write error instead of a package that loses them.
#include "pptx/write/comment_parts.h"

namespace vmq::pptx::write {

PackageStatus write_comment_parts(SaveState& state, const CommentSaveSet&) {
  return opc::PackageError::write(state.presentation_path(), "writing comment changes is not supported yet");
}

}  // namespace vmq::pptx::write
