// A run's stored text worked out directly is what the document's UTF-16
// round trip gives, for well-formed text (taken as it is) and for every
// kind of malformed UTF-8 (repaired as the document repairs it).
#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

#include "crdt/doc/engine.h"
#include "edit/stories/stored_text.h"

namespace vmq::edit {
namespace {

TEST(StoredText, MatchesTheDocumentsRoundTrip) {
  const std::string cases[] = {
      "",
      "plain ascii with \t and \n and a NUL \0 inside"s,
      "caf\xc3\xa9 \xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\xa2 bullet",
      "\xf0\x9f\x98\x80 and \xf4\x8f\xbf\xbf (the last code point)",
      "\xef\xbf\xbf\xee\x80\x80",                // U+FFFF and U+E000
      "\xc0\x80 overlong NUL",                    // overlong two-byte form
      "\xe0\x80\xaf overlong slash",              // overlong three-byte form
      "\xf0\x80\x80\xaf overlong four",           // overlong four-byte form
      "\xed\xa0\x80 surrogate",                   // U+D800 encoded
      "\xed\xbf\xbf surrogate",                   // U+DFFF encoded
      "\xf4\x90\x80\x80 above the last",          // U+110000
      "\x80 lone continuation",
      "\xf8\x88\x80\x80\x80 five-byte lead",
      "\xff\xfe",
      "truncated \xe2\x80",
      "truncated \xf0\x9f\x98",
      "truncated \xc3",
      "\xe2\x28\xa1 bad continuation",
      "mixed \xc3\xa9\xff\xc3\xa9",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const std::u16string units = crdt::utf8_to_utf16(text);
    const StoredText stored = stored_text(text);
    EXPECT_EQ(stored.text, crdt::utf16_to_utf8(units));
    EXPECT_EQ(stored.units, units.size());
  }
}

}  // namespace
}  // namespace vmq::edit
