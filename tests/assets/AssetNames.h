// The asset names a C++ source loads, read from its string literals: "Btn_Home.png" as it stands,
// "MV_Thumb_%d_%d.png" expanded over the ranges the game uses, and "LS_Level_" + i + ".png" read as
// the pattern "LS_Level_%d.png".
#pragma once

#include <set>
#include <string>
#include <vector>

namespace assettest {

struct Literal {
    std::string text;
    size_t begin, end;  // offsets of the opening and just past the closing quote
};

// The string literals of C++ source, outside comments and character literals.
std::vector<Literal> stringLiterals(const std::string& source);

struct Found {
    std::set<std::string> names;      // concrete file names
    std::vector<std::string> errors;  // names that cannot be checked (unknown pattern, odd construction)
};

// Asset names (ending in .png, .plist, .mp3 or .ttf) in `source`; `where` labels errors.
void collectAssetNames(const std::string& source, const std::string& where, Found& found);

// Expands a pattern with %d fields over its ranges; false when the pattern is not in the table.
bool expandPattern(const std::string& pattern, std::set<std::string>& out);

}  // namespace assettest
