// Slide comments and their authors as read from either comment form: the
// model's own records.
#pragma once

#include "pptx/model/package/package_parts.h"
