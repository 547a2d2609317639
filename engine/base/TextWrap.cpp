/*
 * Cuts the text into paragraphs, then fills lines word by word. Each candidate line is measured as
 * a whole string, not as a sum of word widths.
 */
#include "engine/base/TextWrap.h"

namespace engine {

std::vector<std::string> wrapText(const std::string& text, double width,
                                  const std::function<double(const std::string&)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The <= gives empty text, or text ending in a newline, its last empty line: "a\n" becomes "a"
    // and "".
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        if (width <= 0 || measure(paragraph) <= width) {
            lines.push_back(paragraph);
        } else {
            std::string line;
            size_t p = 0;
            while (p < paragraph.size()) {
                size_t q = paragraph.find(' ', p);
                if (q == std::string::npos) q = paragraph.size();
                const std::string word = paragraph.substr(p, q - p);
                // A second space in a row yields an empty word, so "a" grows to "a " and the next
                // word lands after both spaces.
                const std::string candidate = line.empty() ? word : line + " " + word;
                // An empty line takes its word however wide, so no blank line comes before an
                // overlong word.
                if (!line.empty() && measure(candidate) > width) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                p = q + 1;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
