// JSON form of LineEnd: {"type","width","length"}, unset sizes written as
// null; also the array [type, width, length].
#pragma once

#include "drawingml/model/line_end.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::LineEnd)
