// The inheritance chain of a slide (slide, layout, master); it lives with
// the package model, where the package writer needs it too.
#pragma once

#include "pptx/model/package/layout_chain.h"

namespace vmq::edit {

using pptx::LayoutChain;
using pptx::resolve_layout_chain;

}  // namespace vmq::edit
