/*
 * Turns C++ source text into the concrete asset file names it mentions. stringLiterals splits the
 * text into literals with their offsets; collectAssetNames keeps those with an asset extension,
 * rejoins names glued from pieces, and hands names containing a '%' to expandPattern, which fills
 * in the numbers from a fixed table. What cannot be resolved becomes an error in the same Found
 * that gathers the names, so several sources can add to one result.
 */
#include "AssetNames.h"

#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <utility>

namespace assettest {

// A single pass with i as the cursor. Comments and literals are consumed whole, so a quote inside
// a comment or a // inside a string is not misread.
std::vector<Literal> stringLiterals(const std::string& s) {
    std::vector<Literal> out;
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const char c = s[i];
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const size_t e = s.find("*/", i + 2);
            i = e == std::string::npos ? n : e + 2;
        } else if (c == '\'') {
            // A character literal ('"' must not start a string); skip escapes.
            ++i;
            while (i < n && s[i] != '\'') i += (s[i] == '\\') ? 2 : 1;
            ++i;
        } else if (c == 'R' && i + 1 < n && s[i + 1] == '"' && (i == 0 || !(std::isalnum(s[i - 1]) || s[i - 1] == '_'))) {
            const size_t open = s.find('(', i + 2);
            if (open == std::string::npos) break;
            // A raw string closes with its own delimiter: R"src( needs )src", and a plain R"(
            // needs )". Its text is copied with backslashes untouched.
            const std::string close = ")" + s.substr(i + 2, open - i - 2) + "\"";
            const size_t e = s.find(close, open + 1);
            const size_t end = e == std::string::npos ? n : e + close.size();
            out.push_back({s.substr(open + 1, (e == std::string::npos ? n : e) - open - 1), i, end});
            i = end;
        } else if (c == '"') {
            std::string text;
            const size_t begin = i++;
            while (i < n && s[i] != '"') {
                if (s[i] == '\\' && i + 1 < n) {
                    const char e = s[i + 1];
                    // Only \n and \t are translated; otherwise the character after the backslash
                    // is kept, which gives the right text for \" and \\.
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    i += 2;
                } else {
                    text += s[i++];
                }
            }
            out.push_back({text, begin, ++i});
        } else {
            ++i;
        }
    }
    return out;
}

namespace {

// The length test comes first, or the subtraction would wrap for short strings. A bare ".png"
// passes too, which collectAssetNames relies on to spot glued names.
bool hasAssetExtension(const std::string& t) {
    for (const char* ext : {".png", ".plist", ".mp3", ".ttf"}) {
        const std::string e = ext;
        if (t.size() >= e.size() && t.compare(t.size() - e.size(), e.size(), e) == 0) return true;
    }
    return false;
}

// Files the game writes rather than loads.
const std::set<std::string> kWrittenNotLoaded = {"ScreenShot.png"};

// Both ends are included: {1, 3} yields 1, 2 and 3.
struct Range {
    int first, last;
};

// Every pattern the game formats, with the ranges of its fields.
const std::map<std::string, std::vector<Range>>& patternTable() {
    // Built on the first call and then kept, so the returned reference and iterators into the
    // table stay valid.
    static const std::map<std::string, std::vector<Range>> table = [] {
        std::map<std::string, std::vector<Range>> t = {
            {"LS_Level_%d.png", {{1, 3}}},
            {"IEyeBro_Cut_L%d.png", {{1, 6}}},
            {"MV_PanalTool_%d.png", {{0, 9}}},
            {"MV_Thumb_%d_%d.png", {{1, 10}, {1, 10}}},
            {"DV_Thumb_%d_%d.png", {{1, 4}, {1, 10}}},
            // Dress-up shows the eyelash file one above the makeup choice.
            {"DV_EyeLash_Use_%d.png", {{1, 11}}},
        };
        // Item images: 0 (the bare look) to 10.
        for (const char* p : {"MV_Eyeball_Use_%d.png", "MV_Eyelash_Use_%d.png", "MV_Eyeshadow_Use_%d.png",
                              "MV_Blash_Use_%d.png", "MV_Lips_Use_%d.png", "MV_Earing_Use_%d.png",
                              "MV_Neclash_Use_%d.png", "MV_Hair_Use_%d.png", "MV_Tika_Use_%d.png",
                              "MV_Nuth_Use_%d.png", "DV_EyeBall_Use_%d.png", "DV_EyeShadow_Use_%d.png",
                              "DV_Blash_Use_%d.png", "DV_Lips_Use_%d.png", "DV_Naclash_Use_%d.png",
                              "DV_Tika_Use_%d.png", "DV_Shose_Use_%d.png", "DV_Dress_Use_%d.png",
                              "DV_Hair_Use_%d.png", "DV_Earing_Use_%d.png", "DV_Nath_Use_%d.png",
                              "DV_Breslate_Use_%d.png"})
            t[p] = {{0, 10}};
        return t;
    }();
    return table;
}

// "%i" reads as "%d": both are formatted the same.
std::string canonical(std::string p) {
    for (size_t i = p.find("%i"); i != std::string::npos; i = p.find("%i", i)) p.replace(i, 2, "%d");
    return p;
}

}  // namespace

bool expandPattern(const std::string& pattern, std::set<std::string>& out) {
    const auto& table = patternTable();
    const auto it = table.find(canonical(pattern));
    if (it == table.end()) return false;
    const std::vector<Range>& ranges = it->second;
    std::vector<int> v;
    for (const Range& r : ranges) v.push_back(r.first);
    // Counts like an odometer with the last field fastest: DV_Thumb_1_1, 1_2 up to 1_10, then 2_1,
    // and finally 4_10.
    for (;;) {
        std::string name = it->first;
        for (int x : v) {
            // Replaces the leftmost remaining field, so ranges apply from left to right. A table
            // entry needs exactly one range per %d: with too many, find returns npos and replace
            // throws.
            const size_t at = name.find("%d");
            name.replace(at, 2, std::to_string(x));
        }
        out.insert(name);
        size_t k = v.size();
        // Fields at their last value go back to their first and carry to the left. If the carry
        // runs past the leftmost field, k is 0 and the combinations are finished.
        while (k > 0 && v[k - 1] == ranges[k - 1].last) {
            v[k - 1] = ranges[k - 1].first;
            --k;
        }
        if (k == 0) return true;
        ++v[k - 1];
    }
}

void collectAssetNames(const std::string& source, const std::string& where, Found& found) {
    const std::vector<Literal> lits = stringLiterals(source);
    // Matches the code between two literals when it starts and ends with separate plus signs: + i
    // + fits, while a comma or a single + does not.
    static const std::regex concatenation(R"(^\s*\+[^;"{}]*\+\s*$)");
    for (size_t k = 0; k < lits.size(); ++k) {
        std::string name = lits[k].text;
        if (!hasAssetExtension(name)) continue;
        if (name.front() == '.') {
            // Only the extension: a name glued together, "Prefix" + number + ".png".
            const bool glued = k > 0 && std::regex_match(source.substr(lits[k - 1].end, lits[k].begin - lits[k - 1].end),
                                                         concatenation);
            if (!glued) {
                // Reported instead of dropped, so that a name the scan cannot work out fails the
                // test.
                found.errors.push_back(where + ": \"" + name + "\" ends a name built in a way this test cannot read; "
                                       "write the name as one literal or one %d pattern");
                continue;
            }
            // "IEyeBro_Cut_L" + std::to_string(i + 1) + ".png" becomes IEyeBro_Cut_L%d.png, which
            // then needs a table entry like a written pattern.
            name = lits[k - 1].text + "%d" + name;
        }
        if (kWrittenNotLoaded.count(name)) continue;
        if (name.find('%') != std::string::npos) {
            if (!expandPattern(name, found.names))
                found.errors.push_back(where + ": the pattern \"" + name +
                                       "\" has no ranges in the asset test's pattern table (tests/assets/AssetNames.cpp)");
        } else {
            found.names.insert(name);
        }
    }
}

}  // namespace assettest
