// The staged writer's growable block. Blocks are malloc'd, so that a text
// written again and again reuses heap memory that is already faulted in.
// From 32 MiB on, where malloc maps every block afresh anyway, the block is
// a mapping of its own, asked for in huge pages, that grows by remapping its
// pages instead of copying them and is faulted in only where written: a few
// faults instead of one per 4 KiB page.
#pragma once

#include <cstddef>

namespace vmq::json::detail {

struct TextBlock {
  char* data = nullptr;
  size_t capacity = 0;
  bool mapped = false;
};

// Makes room for at least `want` bytes, keeping the first `used`; false
// (block unchanged) when memory is refused.
bool grow_text_block(TextBlock& block, size_t used, size_t want);
void free_text_block(TextBlock& block);

}  // namespace vmq::json::detail
