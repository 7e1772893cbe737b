#include "opc/package/entries_ahead.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>

#include "opc/package/entry_reads.h"
#include "opc/zip/entry_reader.h"
#include "opc/zip/zip_format.h"

namespace vmq::opc::detail {
namespace {

// Large stored entries are checked in pieces of this size on several
// threads, their CRCs joined afterwards.
constexpr uint64_t kStoredPiece = 256 * 1024;
// Inflating a byte costs several times what checking a stored one does.
constexpr uint64_t kInflatedByteCost = 4;

}  // namespace

struct EntriesAhead::Piece {
  size_t entry = 0;
  // For a stored entry: the bytes checked, and which CRC slot they fill.
  uint64_t begin = 0;
  uint64_t end = 0;
  size_t slot = 0;
  uint64_t cost = 0;
};

struct EntriesAhead::Entry {
  bool tried = false;
  bool ok = false;
  SharedBytes bytes;
  // Stored entries: the data in the archive, a private copy when the
  // source cannot be shared, and one CRC per piece.
  std::span<const uint8_t> stored;
  std::shared_ptr<uint8_t[]> copy;
  std::vector<uint32_t> piece_crcs;
};

EntriesAhead::EntriesAhead(const zip::ZipArchive& archive, const std::vector<const zip::ZipEntry*>& reads,
                           uint64_t max_inflated_bytes, std::shared_ptr<const void> source_owner)
    : archive_(archive), reads_(reads), source_owner_(std::move(source_owner)), entries_(reads.size()) {
  plan(max_inflated_bytes);
}

EntriesAhead::~EntriesAhead() = default;

void EntriesAhead::plan(uint64_t max_inflated_bytes) {
  uint64_t honest_total = 0;
  for (size_t index = 0; index < reads_.size(); ++index) {
    const zip::ZipEntry& entry = *reads_[index];
    const uint64_t declared = entry.uncompressed_size;
    // Entries that cannot pass end the planning: the in-turn read stops at
    // them, so nothing after them is ever taken.
    if (declared > max_inflated_bytes - honest_total) return;
    honest_total += declared;
    Entry& planned = entries_[index];
    if (entry.method == zip::kMethodStored) {
      auto data = zip::stored_entry_data(archive_, entry);
      if (!std::holds_alternative<std::span<const uint8_t>>(data)) return;
      planned.stored = std::get<std::span<const uint8_t>>(data);
      if (planned.stored.size() != declared) return;
      const uint64_t size = planned.stored.size();
      const size_t count = size < 2 * kStoredPiece ? 1 : static_cast<size_t>((size + kStoredPiece - 1) / kStoredPiece);
      planned.piece_crcs.assign(count, 0);
      for (size_t slot = 0; slot < count; ++slot) {
        const uint64_t begin = count == 1 ? 0 : slot * kStoredPiece;
        const uint64_t end = count == 1 ? size : std::min(size, begin + kStoredPiece);
        pieces_.push_back(Piece{index, begin, end, slot, end - begin});
      }
      cost_ += size;
    } else {
      pieces_.push_back(Piece{index, 0, 0, 0, declared * kInflatedByteCost});
      cost_ += declared * kInflatedByteCost;
    }
    planned.tried = true;
  }
}

void EntriesAhead::read_piece(const Piece& piece) {
  Entry& entry = entries_[piece.entry];
  const zip::ZipEntry& zip_entry = *reads_[piece.entry];
  if (zip_entry.method == zip::kMethodStored) {
    const std::span<const uint8_t> bytes = entry.stored.subspan(piece.begin, piece.end - piece.begin);
    entry.piece_crcs[piece.slot] = crc32_of(0, bytes);
    if (entry.copy && !bytes.empty()) std::memcpy(entry.copy.get() + piece.begin, bytes.data(), bytes.size());
    return;
  }
  // Capped at the declared size: an entry yielding more is doomed anyway,
  // and its error is the in-turn read's to find.
  std::vector<uint8_t> scratch;
  auto read = inflate_capped(archive_, zip_entry, zip_entry.uncompressed_size, scratch);
  if (auto* bytes = std::get_if<EntryBytes>(&read); bytes && !bytes->over_cap) {
    entry.bytes = std::move(bytes->bytes);
    entry.ok = true;
  }
}

void EntriesAhead::finish_stored(Entry& entry) {
  const zip::ZipEntry& zip_entry = *reads_[&entry - entries_.data()];
  uint32_t crc = entry.piece_crcs.empty() ? 0 : entry.piece_crcs[0];
  for (size_t slot = 1; slot < entry.piece_crcs.size(); ++slot) {
    const uint64_t begin = slot * kStoredPiece;
    const uint64_t size = std::min<uint64_t>(entry.stored.size(), begin + kStoredPiece) - begin;
    crc = crc32_combine(crc, entry.piece_crcs[slot], size);
  }
  if (crc != zip_entry.crc32) return;
  const uint8_t* data = entry.copy ? entry.copy.get() : entry.stored.data();
  std::shared_ptr<const void> owner = entry.copy ? std::shared_ptr<const void>(std::move(entry.copy)) : source_owner_;
  entry.bytes = SharedBytes(std::move(owner), data, entry.stored.size());
  entry.ok = true;
}

void EntriesAhead::read(TaskRunner& runner) {
  if (pieces_.size() < 2 || !runner.worth_threads(pieces_.size(), cost_)) {
    for (Entry& entry : entries_) entry.tried = false;
    return;
  }
  for (Entry& entry : entries_) {
    if (entry.tried && !source_owner_ && !entry.stored.empty())
      entry.copy = std::make_shared_for_overwrite<uint8_t[]>(entry.stored.size());
  }
  // Longest first, so a big entry does not start last and hold up the rest.
  std::vector<size_t> order(pieces_.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pieces_[a].cost > pieces_[b].cost; });
  runner.run(order.size(), [&](size_t task) {
    try {
      read_piece(pieces_[order[task]]);
    } catch (...) {
      // Out of memory ahead: the in-turn read meets it again where it
      // always did.
    }
  });
  for (size_t index = 0; index < entries_.size(); ++index) {
    Entry& entry = entries_[index];
    if (entry.tried && reads_[index]->method == zip::kMethodStored) finish_stored(entry);
  }
}

const SharedBytes* EntriesAhead::result(size_t index) const {
  const Entry& entry = entries_[index];
  return entry.tried && entry.ok ? &entry.bytes : nullptr;
}

}  // namespace vmq::opc::detail
