// Unicode properties the quoted form of texts needs.
#pragma once

namespace vmq::python {

// False for the general categories Cc, Cf, Cs, Co, Cn, Zl, Zp and Zs, except
// U+0020 SPACE itself.
bool is_printable(char32_t code_point);

// The Unicode property Grapheme_Extend.
bool is_grapheme_extend(char32_t code_point);

}  // namespace vmq::python
