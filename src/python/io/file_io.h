// Reading and writing whole files by path. Plain C++: callers run these with
// the interpreter lock released.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace vmq::python {

struct FileError {
  std::optional<int> code;  // errno, when the operating system reported one
  std::string message;      // "No such file or directory (os error 2)"
};

std::variant<std::vector<std::uint8_t>, FileError> read_whole_file(const std::string& path);

// Replaces the file at `path` with `payload`: writes a temporary file in the
// same directory and renames it over the target, so a failed write leaves an
// existing file untouched. An existing file's permission bits are kept.
std::optional<FileError> write_file_replacing(const std::string& path,
                                              std::span<const std::uint8_t> payload);

}  // namespace vmq::python
