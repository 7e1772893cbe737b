// The WMF headers' frame, the collection of the records up to the end record
// and their playback.
#include <cmath>
#include <vector>

#include "metafile/playback.h"
#include "metafile/wmf/wmf_records.h"

namespace vmq::metafile {

namespace {

struct RecordSpan {
  uint64_t offset = 0;
  uint64_t length = 0;  // bytes
  uint16_t function = 0;
};

bool usable(double extent) { return std::fabs(extent) >= kMinFrameExtent; }

}  // namespace

void play_wmf_stream(const ByteView& bytes, uint64_t header, Playback& out) {
  LogicalPoint origin{0, 0}, extent{1, 1};
  if (header != 0) {  // the placeable header's box
    const double left = bytes.i16(6), top = bytes.i16(8), right = bytes.i16(10), bottom = bytes.i16(12);
    origin = {left, top};
    extent = {right - left, bottom - top};
  }
  const size_t object_slots = bytes.u16(header + 10);

  // The whole list first: it must end with its end record, and its first
  // window origin and extent set the frame.
  std::vector<RecordSpan> records;
  uint64_t offset = header + 18;
  for (;;) {
    if (!bytes.holds(offset, 6)) {
      out.diagnosis.reason = records.empty() ? "record beyond the bytes" : "no end record";
      out.diagnosis.records = records.size();
      return;
    }
    const uint64_t length = uint64_t{bytes.u32(offset)} * 2;
    const uint16_t function = bytes.u16(offset + 4);
    if (length < 6 || !bytes.holds(offset, length)) {
      out.diagnosis.records = records.size();
      refuse_record(out, function, "bad record size");
      return;
    }
    if (records.size() == kMaxRecords) {
      out.diagnosis.records = records.size();
      out.diagnosis.reason = "too many records";
      return;
    }
    records.push_back({offset, length, function});
    if (function == kMetaEof) break;
    offset += length;
  }

  const RecordSpan* window_origin = nullptr;
  const RecordSpan* window_extent = nullptr;
  for (const RecordSpan& r : records) {
    if (r.length < 10) continue;
    if (r.function == kMetaSetWindowOrg && window_origin == nullptr) window_origin = &r;
    if (r.function == kMetaSetWindowExt && window_extent == nullptr) window_extent = &r;
  }
  if (window_origin != nullptr && window_extent != nullptr) {
    const LogicalPoint found{static_cast<double>(bytes.i16(window_extent->offset + 8)),
                             static_cast<double>(bytes.i16(window_extent->offset + 6))};
    if (found.x != 0 && found.y != 0) {
      origin = {static_cast<double>(bytes.i16(window_origin->offset + 8)),
                static_cast<double>(bytes.i16(window_origin->offset + 6))};
      extent = found;
    }
  }
  if (!usable(extent.x) || !usable(extent.y)) {
    out.diagnosis.reason = "empty frame";
    return;
  }

  MetafilePlayer player(MetafileFrame{0, 0, extent.x, extent.y}, object_slots);
  player.state.window_origin = origin;
  player.state.window_extent = extent;
  player.state.viewport_extent = extent;
  player.state.scaling = true;  // no WMF record turns it off
  uint64_t& played = out.diagnosis.records;
  for (const RecordSpan& r : records) {
    ++played;
    if (r.function == kMetaEof) break;
    const ByteView record = bytes.slice(r.offset, r.length);
    if (!play_wmf_records(player, record, r.function)) {
      refuse_record(out, r.function, "refused record");
      return;
    }
    if (!record.ok()) {
      refuse_record(out, r.function, "read past the record");
      return;
    }
    if (player.aborted) {
      refuse_record(out, r.function, abort_reason(player));
      return;
    }
  }
  finish_playback(player, out);
}

}  // namespace vmq::metafile
