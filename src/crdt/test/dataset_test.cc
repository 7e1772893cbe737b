// Replays every case of the shared conformance dataset: a list of updates and
// the text, map and array the document must hold after applying them.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "crdt/crdt.h"
#include "crdt/encoding/any_codec.h"
#include "crdt/encoding/reader.h"

namespace vmq::crdt {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Case {
  std::vector<std::string> updates;
  std::string text;
  Any map;
  Any array;
};

std::vector<Case> load_cases(const std::string& bytes) {
  Reader in(bytes);
  std::vector<Case> cases;
  const uint64_t count = in.read_var_uint();
  for (uint64_t i = 0; i < count && in.ok(); ++i) {
    Case c;
    const uint64_t updates = in.read_var_uint();
    for (uint64_t u = 0; u < updates && in.ok(); ++u) c.updates.emplace_back(in.read_buffer());
    c.text = std::string(in.read_string());
    c.map = read_any(in);
    c.array = read_any(in);
    cases.push_back(std::move(c));
  }
  EXPECT_TRUE(in.ok()) << in.error();
  return cases;
}

TEST(Dataset, EveryCaseReproducesTextMapAndArray) {
  const std::string path = std::string(VMQ_REPO_ROOT) + "/../shared/crdt/small-test-dataset.bin";
  const std::string bytes = read_file(path);
  if (bytes.empty()) GTEST_SKIP() << "dataset not found at " << path;
  const std::vector<Case> cases = load_cases(bytes);
  ASSERT_EQ(cases.size(), 5320u);
  size_t failures = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Doc doc(1);
    for (const std::string& update : c.updates) {
      const std::string error = apply_update_bytes(doc, update);
      ASSERT_EQ(error, "") << "case " << i;
    }
    const std::string text = doc.get_or_create_text("text").to_string();
    const Any map = doc.get_or_create_map("map").to_any();
    const Any array = doc.get_or_create_array("array").to_any();
    const bool ok = text == c.text && map == c.map && array == c.array;
    if (!ok && ++failures <= 5) {
      ADD_FAILURE() << "case " << i << "\n text " << text << "\n want " << c.text << "\n map " << any_to_json(map)
                    << "\n want " << any_to_json(c.map) << "\n array " << any_to_json(array) << "\n want "
                    << any_to_json(c.array);
    }
  }
  EXPECT_EQ(failures, 0u);
}

}  // namespace
}  // namespace vmq::crdt
