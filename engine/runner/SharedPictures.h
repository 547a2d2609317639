// The desktop host's keeping of shared pictures. The game writes its capture as "ScreenShot.png"
// in the writable folder, one file that every share replaces; on a phone the host shares it on
// at once. The desktop has no one to share it with, so it keeps a copy of each shared picture in
// the player's pictures folder, under a name of its own that never replaces an earlier one.
#pragma once

#include <ctime>
#include <string>

namespace engine {

// Where the window keeps shared pictures: "Corvalis" in the player's pictures folder, which is
// XDG_PICTURES_DIR as `xdg-user-dir PICTURES` gives it (from the user-dirs.dirs file of
// $XDG_CONFIG_HOME or ~/.config, else the variable itself), else ~/Pictures. Empty without an
// absolute home folder.
std::string defaultPicturesFolder();

// "Corvalis-2027-01-04-02-19-18.png" for that local time.
std::string keptPictureName(std::time_t when);

// Copies the picture at `source` into `folder` (made if missing) under keptPictureName(now), or
// with "-2", "-3", … before ".png" when that name is taken: an existing file is never replaced.
// The copy is whole before it takes its name. Its full path, or empty and why in `why`.
std::string keepSharedPicture(const std::string& source, const std::string& folder, std::string* why);

}  // namespace engine
