// The rehearsal's comparison of its slides with the fork's, spared the
// graphic-frame payloads that cannot differ. A payload is the parse of its
// row's "graphicJson" text, a pure function of that text: where the
// rehearsal's row holds byte for byte the fork's text (or neither holds
// one), the two payloads are one value, and comparing them proves nothing
// the texts do not. The rehearsal's read leaves those payloads out, and the
// comparison sets the fork's aside while it runs.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "crdt/doc/doc.h"
#include "crdt/types/types.h"
#include "edit/shapes/earlier_reads.h"
#include "edit/snapshot/deck_snapshot.h"

namespace vmq::edit {

class RehearsalGraphics {
 public:
  // Without a shapes root on either side nothing is passed over (and the
  // rehearsal's read fails as it would).
  RehearsalGraphics(crdt::Doc& rehearsal, crdt::Doc& fork);
  RehearsalGraphics(const RehearsalGraphics&) = delete;
  RehearsalGraphics& operator=(const RehearsalGraphics&) = delete;

  // For the rehearsal's read: no payload where the texts are the same.
  const EarlierReads& reads() const { return reads_; }

  // Whether the rehearsed slides read as the fork's, place by place, the
  // payloads the read left out left out on both sides. `fork` holds all
  // its payloads again on return.
  bool same_slides(const SlideList& rehearsed, SlideList& fork) const;

 private:
  std::optional<pptx::GraphicFrameData>* pass_over(std::string_view shape_id);

  crdt::MapRef rehearsal_shapes_;
  crdt::MapRef fork_shapes_;
  std::set<std::string, std::less<>> passed_;  // shape ids
  std::optional<pptx::GraphicFrameData> none_;
  EarlierReads reads_;
};

}  // namespace vmq::edit
