// Helpers for the model records' JSON tests: every read goes through the
// three sources (JSON bytes, JSON text, a buffered value) so that one table
// row checks all of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/codec.h"
#include "json/describe.h"  // codecs of lists and optionals

namespace vmq::model_test {

enum class Source { Bytes, Text, Buffered };

inline const char* source_name(Source s) {
  switch (s) {
    case Source::Bytes: return "bytes";
    case Source::Text: return "text";
    case Source::Buffered: return "buffered value";
  }
  return "?";
}

template <typename T>
json::Result<T> read_from(Source source, std::string_view input) {
  switch (source) {
    case Source::Bytes: return json::from_bytes<T>(input);
    case Source::Text: return json::from_text<T>(input);
    case Source::Buffered: {
      auto value = json::from_bytes<json::Value>(input);
      if (!value.ok()) return value.error();
      return json::from_value<T>(*value);
    }
  }
  return json::Error{"unreachable"};
}

constexpr Source kAllSources[] = {Source::Bytes, Source::Text, Source::Buffered};

// `input` reads from every source and is written as `written`, which in turn
// reads back to an equal record written byte for byte the same.
template <typename T>
void expect_reads_as(std::string_view input, std::string_view written) {
  for (Source source : kAllSources) {
    SCOPED_TRACE(std::string(source_name(source)) + ": " + std::string(input));
    auto read = read_from<T>(source, input);
    ASSERT_TRUE(read.ok()) << read.error().text();
    EXPECT_EQ(json::to_json(*read), written);
    auto again = read_from<T>(source, written);
    ASSERT_TRUE(again.ok()) << again.error().text();
    EXPECT_EQ(json::to_json(*again), written);
  }
}

template <typename T>
void expect_round_trip(std::string_view text) {
  expect_reads_as<T>(text, text);
}

// `input` is refused from the given sources with a message holding `part`.
template <typename T>
void expect_refused(std::string_view input, std::string_view part,
                    std::initializer_list<Source> sources = {Source::Bytes, Source::Text, Source::Buffered}) {
  for (Source source : sources) {
    SCOPED_TRACE(std::string(source_name(source)) + ": " + std::string(input));
    auto read = read_from<T>(source, input);
    ASSERT_FALSE(read.ok()) << "read as " << json::to_json(*read);
    EXPECT_NE(read.error().message.find(part), std::string::npos) << read.error().text();
  }
}

// A budget of exactly the compact length is used up; one byte less fails
// with "over budget".
template <typename T>
void expect_budget_is_compact_length(const T& value) {
  std::string compact = json::to_json(value);
  json::BudgetedWriter exact(compact.size());
  EXPECT_FALSE(json::write_budgeted(exact, value).has_value());
  EXPECT_EQ(exact.remaining(), 0u);
  ASSERT_GT(compact.size(), 0u);
  json::BudgetedWriter short_one(compact.size() - 1);
  auto error = json::write_budgeted(short_one, value);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->message, json::kOverBudget);
}

struct Written {
  const char* input;
  const char* output;
};

struct Refused {
  const char* input;
  const char* message_part;
};

}  // namespace vmq::model_test
