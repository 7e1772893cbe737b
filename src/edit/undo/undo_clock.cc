#include "edit/undo/undo_clock.h"

#include <chrono>
#include <limits>

#include "edit/schema/deck_schema.h"

namespace vmq::edit {

uint64_t system_clock_millis() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

UndoClock::UndoClock(BaseClock base) : base_(std::move(base)), last_reading_(base_()) {}

uint64_t UndoClock::now() {
  std::lock_guard<std::mutex> guard(lock_);
  const uint64_t reading = base_();
  if (reading >= last_reading_) {
    const uint64_t step = reading - last_reading_;
    const uint64_t max = std::numeric_limits<uint64_t>::max();
    value_ = step > max - value_ ? max : value_ + step;
  }
  last_reading_ = reading;
  return value_;
}

void UndoClock::set_base(BaseClock base) {
  std::lock_guard<std::mutex> guard(lock_);
  base_ = std::move(base);
  last_reading_ = base_();
}

std::string local_origin(uint64_t client_id) {
  std::string origin(8, '\0');
  for (int i = 0; i < 8; ++i) origin[i] = static_cast<char>((client_id >> (56 - 8 * i)) & 0xFF);
  return origin;
}

std::unique_ptr<crdt::UndoManager> make_deck_undo_manager(crdt::Doc& doc, uint64_t client_id,
                                                          std::shared_ptr<UndoClock> clock, std::string* error) {
  std::vector<crdt::Branch*> scope;
  for (auto name : {kSlideOrderRoot, kSlidesRoot, kShapesRoot, kStoriesRoot, kCommentsRoot, kMetaRoot}) {
    crdt::Branch* root = doc.find_root(name);
    if (root == nullptr) {
      if (error) *error = "missing " + std::string(name);
      return nullptr;
    }
    scope.push_back(root);
  }
  crdt::UndoManager::Options options;
  options.capture_timeout_ms = kUndoCaptureTimeoutMs;
  options.clock = [clock] { return clock->now(); };
  options.tracked_origins = {local_origin(client_id)};
  auto undo = std::make_unique<crdt::UndoManager>(doc, std::move(scope), std::move(options));
  if (!undo->valid()) {
    if (error) *error = undo->error();
    return nullptr;
  }
  return undo;
}

}  // namespace vmq::edit
