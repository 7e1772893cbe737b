// One exported run as Markdown (or as HTML inside a table written as HTML):
// escaped text, the marks the syntax can show, and a link only to web and
// mail addresses outside the deck. What cannot be shown becomes a lossy
// note, never an error.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "edit/structured/content/content_records.h"

namespace vmq::edit {

// The texts of the info notes about losses, each once, in byte order.
using LossyNotes = std::set<std::string, std::less<>>;

std::string render_markdown_run(LossyNotes& notes, const ExportRun& run, bool html);

// Safe inside an HTML comment: no "--", no "<" or ">", no line break.
std::string encode_comment_text(std::string_view text);
std::string encode_link_destination(std::string_view target, bool html);
// Whether `target`, decoded (character references, then percent-escapes,
// up to eight passes), names the http, https or mailto scheme.
bool link_scheme_allowed(std::string_view target);

}  // namespace vmq::edit
