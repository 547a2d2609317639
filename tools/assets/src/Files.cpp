// The font and small file helpers.
#include "Pack.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace assets {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

void addFont(Pack& pack, const Tools& tools) {
    // The game's label font: a free TrueType font from the distribution under the name the game loads,
    // with the font's licence beside it.
    pack.file("BD_Cartoon_Shout_0.ttf", [path = tools.font] { return readFile(path); });
    if (!tools.fontLicence.empty())
        pack.file("BD_Cartoon_Shout_0.LICENSE.txt", [path = tools.fontLicence] {
            const std::string head =
                "BD_Cartoon_Shout_0.ttf in this pack is DejaVu Sans Bold from the Debian package fonts-dejavu-core,\n"
                "copied under the name the game loads. Its licence follows.\n\n";
            std::vector<uint8_t> out(head.begin(), head.end());
            const auto body = readFile(path);
            out.insert(out.end(), body.begin(), body.end());
            return out;
        });
}

}  // namespace assets
