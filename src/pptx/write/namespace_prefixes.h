// The prefixes a part binds to the namespaces its new elements use.
#pragma once

#include <string>

namespace vmq::pptx::write {

// DrawingML main, PresentationML main and relationships; each possibly empty
// (a default namespace), in which case names are written bare.
struct NamespacePrefixes {
  std::string drawing;
  std::string presentation;
  std::string relationships;
};

}  // namespace vmq::pptx::write
