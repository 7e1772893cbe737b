// The EMF header's frame and the walk over the records up to end-of-file.
#include <cmath>
#include <optional>

#include "metafile/emf/emf_records.h"
#include "metafile/emf/emf_types.h"
#include "metafile/playback.h"

namespace vmq::metafile {

namespace {

// Tests the size without its sign, so a mirrored frame passes. NaN fails the comparison.
bool usable(double extent) { return std::fabs(extent) >= kMinFrameExtent; }

// The picture frame in device units: the header's frame (0.01 mm) scaled by
// the reference device, else the inclusive bounds.
std::optional<MetafileFrame> emf_frame(const ByteView& bytes) {
  if (bytes.size() < 88) return std::nullopt;
  const double bounds_left = bytes.i32(8), bounds_top = bytes.i32(12);
  const double bounds_right = bytes.i32(16), bounds_bottom = bytes.i32(20);
  // Bounds include their last pixel: 0 to 99 is 100 wide.
  const MetafileFrame from_bounds{bounds_left, bounds_top, bounds_right + 1 - bounds_left,
                                  bounds_bottom + 1 - bounds_top};
  MetafileFrame frame = from_bounds;
  const double mm_x = bytes.i32(80), mm_y = bytes.i32(84);
  if (mm_x > 0 && mm_y > 0) {
    // Pixels per 0.01 mm. A device of 1920 pixels over 480 mm gives 0.04, so a frame 10000 units
    // wide becomes 400 pixels.
    const double sx = bytes.i32(72) / (mm_x * 100), sy = bytes.i32(76) / (mm_y * 100);
    const double left = bytes.i32(24) * sx, top = bytes.i32(28) * sy;
    frame = MetafileFrame{left, top, bytes.i32(32) * sx - left, bytes.i32(36) * sy - top};
  }
  // A frame too small in either direction falls back to the bounds as a whole; the two sources are
  // never mixed.
  if (!usable(frame.w) || !usable(frame.h)) frame = from_bounds;
  if (!usable(frame.w) || !usable(frame.h)) return std::nullopt;
  return frame;
}

}  // namespace

void play_emf_stream(const ByteView& bytes, Playback& out) {
  const std::optional<MetafileFrame> frame = emf_frame(bytes);
  if (!frame) {
    out.diagnosis.reason = "empty frame";
    return;
  }
  // The header's handle count sizes the table; it is capped before use.
  MetafilePlayer player(*frame, static_cast<size_t>(bytes.u16(56)) + 1);
  uint64_t offset = 0;
  // A reference into the diagnosis, so the count is right on every way out.
  uint64_t& records = out.diagnosis.records;
  for (;;) {
    if (records == kMaxRecords) {
      out.diagnosis.reason = "too many records";
      return;
    }
    if (!bytes.holds(offset, 8)) {
      out.diagnosis.reason = "record beyond the bytes";
      return;
    }
    const uint32_t type = bytes.u32(offset);
    const uint64_t size = bytes.u32(offset + 4);
    // The minimum of 8 also guarantees progress, as a size of 0 would leave the offset where it is
    // forever.
    if (size < 8 || size % 4 != 0 || !bytes.holds(offset, size)) {
      refuse_record(out, type, "bad record size");
      return;
    }
    // Counts the end-of-file record and refused ones too, but not one with a bad size.
    ++records;
    if (type == kEmrEof) {
      if (size < 20) {
        refuse_record(out, type, "short end-of-file record");
        return;
      }
      break;
    }
    const ByteView record = bytes.slice(offset, size);
    if (!play_emf_records(player, record, type)) {
      refuse_record(out, type, "refused record");
      return;
    }
    // Players may read fields without checking each one; the view remembers a read past its end
    // and the record is rejected here.
    if (!record.ok()) {
      refuse_record(out, type, "read past the record");
      return;
    }
    if (player.aborted) {
      refuse_record(out, type, abort_reason(player));
      return;
    }
    offset += size;
  }
  // Reached only through an end-of-file record; bytes after it are ignored.
  finish_playback(player, out);
}

}  // namespace vmq::metafile
