#include "pptx/xml/staged_start_tag.h"

#include <algorithm>
#include <utility>

#include "pptx/xml/references.h"

namespace vmq::pptx::xml {
namespace {

using opc::PackageError;

// Whether a decoded value holds what normalisation changes.
bool contains_attribute_specials(std::string_view value) {
  for (char c : value)
    if (kValueBytes.kind[static_cast<unsigned char>(c)] & kSpecialBytes) return true;
  return false;
}

// The index of the first attribute whose raw name repeats an earlier one, or
// `count`. Raw names are compared: every decoder maps distinct byte strings
// to distinct texts.
size_t first_duplicate(const RawAttribute* items, size_t count, AttributeScratch& scratch) {
  constexpr size_t kFilterScan = 64;
  if (count <= kFilterScan) {
    // A one-word filter on length and end bytes; only a hit compares names.
    uint64_t seen_bits = 0;
    for (size_t i = 0; i < count; ++i) {
      const std::string_view name = items[i].name;
      const auto bit = uint64_t{1} << ((name.size() * 7 + static_cast<unsigned char>(name.front()) * 3 +
                                        static_cast<unsigned char>(name.back())) & 63);
      if (seen_bits & bit) {
        for (size_t j = 0; j < i; ++j)
          if (items[j].name == name) return i;
      }
      seen_bits |= bit;
    }
    return count;
  }
  scratch.seen.clear();
  for (size_t i = 0; i < count; ++i)
    if (!scratch.seen.insert(items[i].name).second) return i;
  return count;
}

// Decodes a name that is not known to be ASCII. Valid UTF-8 decodes to
// itself in UTF-8 and stays a view of the input.
[[gnu::noinline]] bool stage_other_name(std::string_view bytes, const TextDecoder& decoder, StagedTree& tree,
                                        std::string_view& out, std::string& message) {
  if (decoder.is_utf8()) {
    if (!is_valid_utf8(bytes)) {
      message = kInvalidUtf8;
      return false;
    }
    out = bytes;
    return true;
  }
  std::string decoded;
  if (!decoder.append(bytes, decoded, message)) return false;
  out = tree.keep(std::move(decoded));
  return true;
}

// Decodes a name. ASCII decodes to itself in every encoding.
inline bool stage_name(std::string_view bytes, bool ascii, const TextDecoder& decoder, StagedTree& tree,
                       std::string_view& out, std::string& message) {
  if (ascii) {
    out = bytes;
    return true;
  }
  return stage_other_name(bytes, decoder, tree, out, message);
}

// Decodes one attribute, normalising the value.
[[gnu::noinline]] bool stage_attribute(const RawAttribute& raw, const TextDecoder& decoder, AttributeScratch& scratch,
                     StagedTree& tree, StagedAttribute& out) {
  if (!stage_name(raw.name, raw.ascii_name, decoder, tree, out.name, scratch.message)) return false;
  if (decoder.is_utf8() || !(raw.value_bytes & kNonAsciiBytes)) {
    // The decoded value is the raw one: check and normalise straight from it.
    if ((raw.value_bytes & kNonAsciiBytes) && !is_valid_utf8(raw.value)) {
      scratch.message = kInvalidUtf8;
      return false;
    }
    if (!(raw.value_bytes & kSpecialBytes)) {
      out.value = raw.value;
      return true;
    }
    std::string normalized;
    if (!normalize_attribute_value(raw.value, normalized, scratch.message)) return false;
    out.value = tree.keep(std::move(normalized));
    return true;
  }
  std::string decoded;
  if (!decoder.append(raw.value, decoded, scratch.message)) return false;
  if (!contains_attribute_specials(decoded)) {
    out.value = tree.keep(std::move(decoded));
    return true;
  }
  std::string normalized;
  if (!normalize_attribute_value(decoded, normalized, scratch.message)) return false;
  out.value = tree.keep(std::move(normalized));
  return true;
}

// Byte order of names; most names differ in their first byte.
bool name_less(const StagedAttribute& a, const StagedAttribute& b) {
  if (!a.name.empty() && !b.name.empty() && a.name[0] != b.name[0])
    return static_cast<unsigned char>(a.name[0]) < static_cast<unsigned char>(b.name[0]);
  return a.name < b.name;
}

}  // namespace

bool has_repeated_name(const RawAttribute* items, size_t count, AttributeScratch& scratch) {
  return first_duplicate(items, count, scratch) != count;
}

void sort_by_name(StagedAttribute* first, StagedAttribute* last) {
  if (!std::is_sorted(first, last, name_less)) sort_unordered_by_name(first, last);
}

// Names are unique, so any sort gives the one order.
void sort_unordered_by_name(StagedAttribute* first, StagedAttribute* last) {
  constexpr ptrdiff_t kInsertionSort = 16;
  if (last - first > kInsertionSort) {
    std::sort(first, last, name_less);
    return;
  }
  for (StagedAttribute* i = first + 1; i < last; ++i) {
    const StagedAttribute moving = *i;
    StagedAttribute* j = i;
    for (; j > first && name_less(moving, j[-1]); --j) *j = j[-1];
    *j = moving;
  }
}

PackageStatus stage_start_tag(const Event& tag, const TextDecoder& decoder, uint64_t position,
                              std::string_view part, ParseBudget& budget, AttributeScratch& scratch,
                              StagedTree& tree, StagedNode& node) {
  const ParseLimits& limits = *budget.limits;
  node.first_attribute = tree.attributes.size();
  if (!stage_name(tag.name, tag.ascii_name, decoder, tree, node.text, scratch.message))
    return PackageError::malformed_xml(part, position, std::move(scratch.message));

  // The attributes as written, then what ends the list: its end, a syntax
  // fault or one attribute too many. Each is reported only once the
  // attributes before it are read, as a scan attribute by attribute would.
  enum class Ending { End, Fault, Limit };
  Ending ending = Ending::End;
  std::string fault;
  const RawAttribute* items = tag.attributes;
  size_t count = tag.attribute_count;
  if (tag.split) {
    if (count > limits.max_attributes_per_element) {
      count = static_cast<size_t>(limits.max_attributes_per_element);
      ending = Ending::Limit;
    }
  } else {
    scratch.raw.clear();
    AttributeScanner scanner(tag.body);
    for (;;) {
      RawAttribute raw;
      const auto step = scanner.next(raw.name, raw.value, fault);
      if (step == AttributeScanner::Step::End) break;
      if (scratch.raw.size() == limits.max_attributes_per_element) {
        ending = Ending::Limit;
        break;
      }
      if (step == AttributeScanner::Step::Error) {
        ending = Ending::Fault;
        break;
      }
      scratch.raw.push_back(raw);
    }
    items = scratch.raw.data();
    count = scratch.raw.size();
  }
  if (count == 0 && ending == Ending::End) return std::nullopt;
  if (count > kMaxStagedItems) refuse_long_list();

  const size_t duplicate = first_duplicate(items, count, scratch);
  const size_t first = tree.attributes.size();
  // Plain attributes decode to themselves: they stay views of the input.
  const bool plain = tag.split && tag.plain_attributes;
  uint64_t element_bytes = 0;
  for (size_t i = 0; i < count; ++i) {
    StagedAttribute& attribute = tree.attributes.emplace_back();
    if (plain) {
      attribute = {items[i].name, items[i].value};
    } else if (!stage_attribute(items[i], decoder, scratch, tree, attribute)) {
      return PackageError::malformed_xml(part, position, std::move(scratch.message));
    }
    const uint64_t bytes = attribute.name.size() + attribute.value.size();
    if (__builtin_add_overflow(element_bytes, bytes, &element_bytes) || element_bytes > limits.max_attribute_bytes)
      return PackageError::resource_limit(part, limit_name::kAttributeBytes);
    if (auto error = charge(budget.xml_text_bytes, bytes, limits.max_xml_text_bytes, limit_name::kXmlTextBytes, part))
      return error;
    if (i == duplicate)
      return PackageError::malformed_xml(part, position, "duplicate attribute " + std::string(attribute.name));
  }
  switch (ending) {
    case Ending::End: break;
    case Ending::Fault: return PackageError::malformed_xml(part, position, std::move(fault));
    case Ending::Limit: return PackageError::resource_limit(part, limit_name::kAttributesPerElement);
  }
  StagedAttribute* const staged = tree.attributes.data() + first;
  sort_by_name(staged, staged + count);
  node.attribute_count = static_cast<uint32_t>(count);
  return std::nullopt;
}

}  // namespace vmq::pptx::xml
