#include "python/presentation/engine_session.h"

#include <utility>

#include "python/engine/package_snapshot.h"
#include "python/engine/session_id.h"

namespace vmq::python {

namespace {

class PackageSession final : public DeckSession {
 public:
  PackageSession(pptx::PptxPackage package, std::uint64_t client_id)
      : package_(std::move(package)),
        records_(snapshot_package(package_)),
        client_id_(client_id),
        session_id_(next_session_id(client_id)) {}

  std::uint64_t client_id() const override { return client_id_; }

  Result<std::vector<std::string>> slide_ids() const override { return records_.slide_ids; }

  Result<DeckRecord> snapshot() const override { return records_.deck; }

  Result<StoryRecord> story(std::string_view story_id) const override {
    auto found = records_.stories.find(story_id);
    if (found == records_.stories.end()) {
      return BindingError(EngineFailure{EditErrorKind::kStoryNotFound,
                                        "story " + std::string(story_id) + " was not found"});
    }
    return found->second;
  }

  std::vector<MediaRecord> media() const override {
    std::vector<MediaRecord> out;
    out.reserve(package_.media.size());
    for (const pptx::MediaPart& part : package_.media) {
      out.push_back(MediaRecord{part.part_path, part.content_type,
                                std::vector<std::uint8_t>(part.bytes.begin(), part.bytes.end())});
    }
    return out;
  }

  std::vector<std::string> layouts() const override {
    std::vector<std::string> out;
    out.reserve(package_.layouts.size());
    for (const pptx::SlideLayout& layout : package_.layouts) out.push_back(layout.part_path);
    return out;
  }

  // No transaction can run yet, so the counter stays at 0.
  std::string version_token() const override { return format_version_token(session_id_, 0); }

 private:
  pptx::PptxPackage package_;
  PackageSnapshot records_;
  std::uint64_t client_id_;
  std::uint64_t session_id_;
};

}  // namespace

std::unique_ptr<DeckSession> make_engine_session(pptx::PptxPackage package,
                                                 std::uint64_t client_id) {
  return std::make_unique<PackageSession>(std::move(package), client_id);
}

}  // namespace vmq::python
