// Snapshot records of a loaded package: the deck as the Python records see
// it, with the ids the deck document gives its rows ("slide:{}:{}",
// "{}:shape:{}", "story:{}:0", "story:{}:table:{}:{}", "para:{}:{}").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "pptx/model/package/pptx_package.h"
#include "python/records/snapshot.h"

namespace vmq::python {

struct PackageSnapshot {
  DeckRecord deck;                      // texts composed
  std::vector<std::string> slide_ids;   // deck order
  std::map<std::string, StoryRecord, std::less<>> stories;  // every story by id
};

PackageSnapshot snapshot_package(const pptx::PptxPackage& package);

}  // namespace vmq::python
