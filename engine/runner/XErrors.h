// X errors under the window. Xlib's own handler prints the error and ends the process, so one
// asynchronous error from the X server (a BadDrawable on the shared-memory put of a frame,
// which a busy server gave once) would end the game. The handler installed here logs the first
// error (an "error" trace line) and counts them all; the window then presents again.
#pragma once

namespace engine::xerrors {

// When SDL's video runs on X11 and the build has Xlib: installs the handler for the process
// (once) and returns true. Otherwise does nothing and returns false.
bool install();
// X errors seen since the last call.
int take();

}  // namespace engine::xerrors
