// The one error value of JSON reading and writing. Its text reaches stored
// diagnostics and users word for word, so messages are fixed format texts.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace vmq::json {

struct Error {
  std::string message;
  // 1-based line and 0-based byte column of the point where reading stopped;
  // line 0 means "no position" (errors found while reading a buffered value).
  uint64_t line = 0;
  uint64_t column = 0;

  // "{message} at line {line} column {column}", or the message alone when the
  // error has no position.
  std::string text() const;

  bool has_position() const { return line != 0; }
  bool operator==(const Error&) const = default;
};

// The sink error of byte-budgeted writing.
inline constexpr const char* kOverBudget = "over budget";

// A value or the error that prevented it.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace vmq::json
