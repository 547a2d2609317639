// The state dump: the game's globals and the node tree on screen, as JSON. Every node gives its
// name, type, image, transform, opacity, visibility, order, tag, running actions and world box;
// the node types that have more to show add it (a sprite's flip and blending, a label's text, a
// bar's percentage, an emitter's state and particle count, a list's offset, a button group's
// switch).
#pragma once

#include <string>

#include "engine/base/Trace.h"

namespace engine {

class Node;

// NODE: the node and its subtree.
Json dumpNode(const Node& node);
// {"t": …, "globals": {…}, "scene": NODE}: the scene on screen (null without one) at time t.
Json dumpState(double t);
// Writes a dump as indented JSON; false (and one error line) when the file cannot be written.
bool writeDumpFile(const Json& dump, const std::string& path);

}  // namespace engine
