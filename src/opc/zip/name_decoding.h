// Entry names as UTF-8 text.
#pragma once

#include <string>
#include <string_view>

namespace vmq::opc::zip {

// Names flagged as UTF-8 are taken as they are; unflagged names are code page
// 437 by the format's rule, which leaves ASCII names unchanged.
std::string decode_entry_name(std::string_view stored, bool utf8_flag);

}  // namespace vmq::opc::zip
