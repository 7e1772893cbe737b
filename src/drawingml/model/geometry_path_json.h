// JSON form of GeometryPathCommand: an object tagged by "type" ("move",
// "line", "quad", "cubic", "close") with the variant's numbers beside it,
// e.g. {"type":"quad","cpx":0.5,"cpy":0.0,"x":1.0,"y":1.0}.
#pragma once

#include <string>

#include "drawingml/geometry/path_command.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::drawingml::GeometryPathCommand)

namespace vmq::drawingml {

// Appends the compact object: "type", then the kind's points (a close
// command has none); never fails.
void write_path_command_json(const GeometryPathCommand& command, std::string& out);

}  // namespace vmq::drawingml
