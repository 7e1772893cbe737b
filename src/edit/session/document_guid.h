// Fresh random GUIDs for new deck documents (scratch and session alike).
#pragma once

#include <string>

namespace vmq::edit {

// A version-4 UUID in its usual 36-character text, from the system's
// random source.
std::string fresh_document_guid();

}  // namespace vmq::edit
