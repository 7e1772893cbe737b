#include "pptx/xml/element.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vmq::pptx {

// ---- attributes ----------------------------------------------------------

XmlAttribute* XmlAttributes::lower_bound(std::string_view name) {
  return std::lower_bound(items_.begin(), items_.end(), name,
                          [](const XmlAttribute& a, std::string_view n) { return std::string_view(a.name) < n; });
}

const XmlString* XmlAttributes::find(std::string_view name) const {
  auto it = const_cast<XmlAttributes*>(this)->lower_bound(name);
  return it != items_.end() && it->name == name ? &it->value : nullptr;
}

XmlString* XmlAttributes::find(std::string_view name) {
  auto it = lower_bound(name);
  return it != items_.end() && it->name == name ? &it->value : nullptr;
}

namespace {

// Byte order of names; most names differ in their first byte.
bool name_less(const XmlString& a, const XmlString& b) {
  if (!a.empty() && !b.empty() && a[0] != b[0])
    return static_cast<unsigned char>(a[0]) < static_cast<unsigned char>(b[0]);
  return a < b;
}

}  // namespace

void XmlAttributes::sort_items() {
  const auto less = [](const XmlAttribute& a, const XmlAttribute& b) { return name_less(a.name, b.name); };
  // Sources often list attributes in order already, and lists are short.
  if (std::is_sorted(items_.begin(), items_.end(), less)) return;
  constexpr size_t kInsertionSort = 16;
  if (items_.size() > kInsertionSort) {
    std::sort(items_.begin(), items_.end(), less);
    return;
  }
  for (size_t i = 1; i < items_.size(); ++i) {
    if (!less(items_[i], items_[i - 1])) continue;
    // Shallow moves: borrowed bytes stay in the tree that holds them.
    XmlAttribute moving;
    moving.name.relocate_from(items_[i].name);
    moving.value.relocate_from(items_[i].value);
    size_t j = i;
    for (; j > 0 && less(moving, items_[j - 1]); --j) {
      items_[j].name.relocate_from(items_[j - 1].name);
      items_[j].value.relocate_from(items_[j - 1].value);
    }
    items_[j].name.relocate_from(moving.name);
    items_[j].value.relocate_from(moving.value);
  }
}

bool XmlAttributes::insert_new(XmlString&& name, XmlString&& value) {
  // Sources usually list few attributes, often already sorted: try the end first.
  if (items_.empty() || items_.back().name < name) {
    items_.push_back({std::move(name), std::move(value)});
    return true;
  }
  auto it = lower_bound(name);
  if (it != items_.end() && it->name == name) return false;
  items_.insert(it, {std::move(name), std::move(value)});
  return true;
}

void XmlAttributes::set(std::string_view name, XmlString value) {
  auto it = lower_bound(name);
  if (it != items_.end() && it->name == name) {
    it->value = std::move(value);
    return;
  }
  items_.insert(it, {XmlString(name), std::move(value)});
}

bool XmlAttributes::remove(std::string_view name) {
  auto it = lower_bound(name);
  if (it == items_.end() || it->name != name) return false;
  items_.erase(it);
  return true;
}

// ---- element: iterative copy, move, compare and destruction -------------

XmlElement::XmlElement(const XmlElement& other) : name(other.name), attributes(other.attributes) {
  // Copy level by level with an explicit stack. Each destination's children
  // are reserved before any is added, so pointers into them stay valid.
  std::vector<std::pair<const XmlElement*, XmlElement*>> pending{{&other, this}};
  while (!pending.empty()) {
    auto [source, target] = pending.back();
    pending.pop_back();
    target->children.reserve(source->children.size());
    for (const XmlNode& child : source->children) {
      if (const XmlElement* element = child.as_element()) {
        XmlElement shallow(element->name);
        shallow.attributes = element->attributes;
        target->children.emplace_back(std::move(shallow));
        if (!element->children.empty()) pending.emplace_back(element, target->children.back().as_element());
      } else {
        target->children.emplace_back(*child.as_text());
      }
    }
  }
}

XmlElement::XmlElement(XmlElement&& other) noexcept {
  if (!other.in_arena_tree_) {
    take(other);
    return;
  }
  // Its arrays belong to the tree it leaves, which may die first.
  XmlElement copy(other);
  take(copy);
  other.clear_contents();
}

XmlElement& XmlElement::operator=(const XmlElement& other) {
  if (this != &other) {
    XmlElement copy(other);
    *this = std::move(copy);
  }
  return *this;
}

XmlElement& XmlElement::operator=(XmlElement&& other) noexcept {
  if (this != &other) {
    // Taken out first: `other` may be one of our own descendants.
    XmlElement moved(std::move(other));
    release_children();
    attributes.items_ = XmlList<XmlAttribute>();
    children = XmlNodes();
    take(moved);  // drops our old arena last, once nothing refers to it
  }
  return *this;
}

void XmlElement::clear_contents() noexcept {
  release_children();
  name.clear();
  attributes.items_.clear();
}

void XmlElement::release_children() noexcept {
  // Destroy the nodes level by level with an explicit stack: each element's
  // children are detached (their storage as it is, owned or borrowed) before
  // the element dies, so destruction never recurses. Arenas of parsed trees
  // met on the way are kept until every array they hold is gone.
  bool deep = false;
  for (const XmlNode& child : children) {
    const XmlElement* element = child.as_element();
    if (element && (!element->children.empty() || element->arena_)) {
      deep = true;
      break;
    }
  }
  if (!deep) {
    children.clear();
    return;
  }
  XmlList<XmlNodes> pending;  // moves its lists shallowly when it grows
  std::vector<std::unique_ptr<XmlArena>> arenas;
  pending.emplace_back().take(children);
  while (!pending.empty()) {
    XmlNodes nodes;
    nodes.take(pending.back());
    pending.pop_back();
    for (XmlNode& node : nodes) {
      XmlElement* element = node.as_element();
      if (element == nullptr) continue;
      if (element->arena_) arenas.push_back(std::move(element->arena_));
      if (!element->children.empty()) pending.emplace_back().take(element->children);
    }
  }
}

bool operator==(const XmlElement& a, const XmlElement& b) {
  std::vector<std::pair<const XmlElement*, const XmlElement*>> pending{{&a, &b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    if (x->name != y->name || !(x->attributes == y->attributes) || x->children.size() != y->children.size())
      return false;
    for (size_t i = 0; i < x->children.size(); ++i) {
      const XmlNode& cx = x->children[i];
      const XmlNode& cy = y->children[i];
      if (cx.is_element() != cy.is_element()) return false;
      if (cx.is_text()) {
        if (*cx.as_text() != *cy.as_text()) return false;
      } else {
        pending.emplace_back(cx.as_element(), cy.as_element());
      }
    }
  }
  return true;
}

}  // namespace vmq::pptx
