// Greedy word wrap, shared by labels and the window's dialogs. The caller measures a line in
// its own font, so the wrap itself knows nothing about fonts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The lines of `text` at most `width` wide as `measure` sees them. Paragraphs break at '\n';
// a paragraph wider than `width` breaks between words at single spaces (so runs of spaces
// are kept), and a word wider than `width` keeps a line of its own. A width of 0 or less
// breaks paragraphs only. An empty text is one empty line.
std::vector<std::string> wrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure);

}  // namespace engine
