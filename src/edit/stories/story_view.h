// StoryView: a story read back as plain records (owned copies; callers copy
// and compare them freely). They are the read-out view records, so the
// read-out JSON writers take a story view as it is.
#pragma once

#include "edit/style/text_style.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

using StoryRun = pptx::RunView;          // text, style
using StoryParagraph = pptx::ParagraphView;  // id ("paraId", empty when none), alignment, level, bullet_json, runs
using StoryView = pptx::StoryView;       // id, length (UTF-16 units, one per mark), paragraphs

}  // namespace vmq::edit
