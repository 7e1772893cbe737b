// Package-level records: media bytes as strict Base64, relationships
// sorted by source part, comment authors and comments.
#include <gtest/gtest.h>

#include <string>

#include "json/codec.h"
#include "pptx/model/package/base64.h"
#include "pptx/model/package/package_parts_json.h"

namespace vmq::pptx {
namespace {

struct Case {
  std::string input;
  std::string result;  // written back, or the error text
};

// Reads a list with `read` and writes it back element by element.
template <typename Read, typename Write>
std::string reread_list(const std::string& text, Read read, Write write) {
  auto list = read(text);
  if (!list.ok()) return list.error().text();
  std::string out = "[";
  for (size_t i = 0; i < list->size(); ++i) {
    if (i) out += ",";
    write((*list)[i], out);
  }
  return out + "]";
}

TEST(ModelPackageParts, Base64RoundTripsEveryLength) {
  std::string bytes;
  for (int n = 0; n < 300; ++n) {
    std::string encoded = base64_encode(bytes);
    EXPECT_EQ(encoded.size(), (bytes.size() + 2) / 3 * 4);
    std::string decoded, error;
    ASSERT_TRUE(base64_decode(encoded, decoded, error)) << error;
    EXPECT_EQ(decoded, bytes);
    bytes.push_back(static_cast<char>(n * 37));
  }
  EXPECT_EQ(base64_encode(std::string("\x00\xff", 2)), "AP8=");
}

TEST(ModelPackageParts, MediaParts) {
  const std::string head = R"([{"partPath":"ppt/media/a.png","contentType":"image/png","bytes":)";
  const std::string untagged = "data did not match any variant of untagged enum Bytes";
  const Case cases[] = {
      {head + R"(""}])", head + R"(""}])"},
      {head + "[]}]", head + R"(""}])"},
      {head + R"("AP8="}])", head + R"("AP8="}])"},
      {head + "[0, 255]}]", head + R"("AP8="}])"},
      {head + R"("AAECAw=="}])", head + R"("AAECAw=="}])"},
      {R"([["p","t","AQID"]])", R"([{"partPath":"p","contentType":"t","bytes":"AQID"}])"},
      {head + R"("AP8"}])", "Invalid padding at line 1 column 70"},
      {head + R"("AP=8"}])", "Invalid symbol 61, offset 2. at line 1 column 71"},
      {head + R"("AP\n8="}])", "Invalid symbol 10, offset 2. at line 1 column 73"},
      {head + R"("A"}])", "Invalid input length: 1 at line 1 column 68"},
      {head + R"("AP9="}])", "Invalid last symbol 57, offset 2. at line 1 column 71"},
      {head + R"("A==="}])", "Invalid symbol 61, offset 1. at line 1 column 71"},
      {head + "[0, 256]}]", untagged + " at line 1 column 72"},
      {head + "[1.0]}]", untagged + " at line 1 column 69"},
      {head + R"(["a"]}])", untagged + " at line 1 column 69"},
      {head + "null}]", untagged + " at line 1 column 69"},
      {R"([{"partPath":"p"}])", "missing field `contentType` at line 1 column 17"},
      {R"([{"partPath":"p","contentType":"t","bytes":"","partPath":"q"}])", "duplicate field `partPath` at line 1 column 56"},
      {R"([["p","t"]])", "invalid length 2, expected struct MediaPart with 3 elements at line 1 column 10"},
      {R"([5])", "invalid type: integer `5`, expected struct MediaPart at line 1 column 2"},
      {R"({})", "invalid type: map, expected a sequence at line 1 column 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(reread_list(c.input, read_media_parts_json_bytes, write_media_part), c.result);
  }
}

TEST(ModelPackageParts, Relationships) {
  const std::string rel = R"({"id":"rId1","relationshipType":"t","target":"slides/slide1.xml","targetMode":"internal"})";
  const std::string written =
      R"({"id":"rId1","relationshipType":"t","target":"slides/slide1.xml","targetMode":"internal","resolvedTarget":null})";
  const Case cases[] = {
      {"{}", "{}"},
      {R"({"ppt/slides/slide2.xml":[],"":[],"ppt/presentation.xml":[)" + rel + "]}",
       R"({"":[],"ppt/presentation.xml":[)" + written + R"(],"ppt/slides/slide2.xml":[]})"},
      {R"({"a":[)" + rel + R"(],"a":[]})", R"({"a":[]})"},
      {R"({"a":[["rId9","t","https://example.com/","external",null]]})",
       R"({"a":[{"id":"rId9","relationshipType":"t","target":"https://example.com/","targetMode":"external","resolvedTarget":null}]})"},
      {R"({"a":[{"id":"r","relationshipType":"t","target":"x","targetMode":{"external":null},"resolvedTarget":"ppt/x"}]})",
       R"({"a":[{"id":"r","relationshipType":"t","target":"x","targetMode":"external","resolvedTarget":"ppt/x"}]})"},
      {R"({"a":[["rId9","t","x","external"]]})", "invalid length 4, expected struct Relationship with 5 elements at line 1 column 33"},
      {R"({"a":[{"id":"r","relationshipType":"t","target":"x"}]})", "missing field `targetMode` at line 1 column 52"},
      {R"({"a":[{"id":"r","relationshipType":"t","target":"x","targetMode":"External"}]})",
       "unknown variant `External`, expected `internal` or `external` at line 1 column 75"},
      {R"([])", "invalid type: sequence, expected a map at line 1 column 0"},
      {R"({"a":{}})", "invalid type: map, expected a sequence at line 1 column 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    auto map = read_relationships_json_bytes(c.input);
    std::string out;
    if (map.ok()) {
      write_relationships(*map, out);
    } else {
      out = map.error().text();
    }
    EXPECT_EQ(out, c.result);
  }
}

TEST(ModelPackageParts, CommentAuthorsAndComments) {
  const Case authors[] = {
      {R"([{"id":"0","name":"A","x":[{"y":1}]}])", R"([{"id":"0","name":"A","initials":""}])"},
      {R"([{"id":"0","name":"A","lastIndex":null,"colorIndex":4294967295,"userId":"u","providerId":"AD"}])",
       R"([{"id":"0","name":"A","initials":"","colorIndex":4294967295,"userId":"u","providerId":"AD"}])"},
      {R"([{"id":"0","name":"A","lastIndex":-1}])", "invalid value: integer `-1`, expected u32 at line 1 column 36"},
      {R"([{"id":"0","name":"A","lastIndex":4294967296}])", "invalid value: integer `4294967296`, expected u32 at line 1 column 44"},
      {R"([["0","A","",null,null,null]])", "invalid length 6, expected struct CommentAuthor with 7 elements at line 1 column 28"},
      {R"([["0","A"]])", "invalid length 3, expected struct CommentAuthor with 7 elements at line 1 column 10"},
  };
  for (const Case& c : authors) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(reread_list(c.input, read_comment_authors_json_bytes, write_comment_author), c.result);
  }
  const std::string base = R"("id":"1:1","authorId":"1","slidePartPath":"ppt/slides/slide1.xml","text":"Hi")";
  const Case comments[] = {
      {"[{" + base + R"(,"xEmu":-12700,"yEmu":0,"flavor":{"legacy":null}}])",
       "[{" + base + R"(,"xEmu":-12700,"yEmu":0,"flavor":"legacy"}])"},
      {"[{" + base + R"(,"created":"2024-01-01T00:00:00Z","xEmu":1,"yEmu":2,"parentId":"p","status":"resolved","flavor":"modern"}])",
       "[{" + base + R"(,"created":"2024-01-01T00:00:00Z","xEmu":1,"yEmu":2,"parentId":"p","status":"resolved","flavor":"modern"}])"},
      {"[{" + base + R"(,"yEmu":0,"flavor":"modern"}])", "missing field `xEmu` at line 1 column 107"},
      {"[{" + base + R"(,"xEmu":1.5,"yEmu":0,"flavor":"modern"}])",
       "invalid type: floating point `1.5`, expected i64 at line 1 column 90"},
      {"[{" + base + R"(,"xEmu":1,"yEmu":0,"flavor":"Legacy"}])",
       "unknown variant `Legacy`, expected `legacy` or `modern` at line 1 column 115"},
      {"[{" + base + R"(,"text":"again"}])", "duplicate field `text` at line 1 column 86"},
  };
  for (const Case& c : comments) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(reread_list(c.input, read_comments_json_bytes, write_comment), c.result);
  }
}

}  // namespace
}  // namespace vmq::pptx
