// The browser page's side of the platform that the page's own script shares with the engine:
// the share (Web Share where the browser can, else a download; the writable folder stored in
// IndexedDB, with the game's dialog saying when that failed), the sound opened on the first
// touch, and the asset files that arrive while the game already plays.
#pragma once

#ifdef __EMSCRIPTEN__

namespace engine {

class Session;
class Window;

// The share handler and the waiting for asset files, with `window` for the dialogs.
void installBrowserPage(Session& h, Window& window);

// Whether the page opens the sound on the player's first touch (the browsers let an audio
// context start only then; made earlier it stays suspended and the console warns).
void setBrowserSoundWanted(bool wanted);

}  // namespace engine

#endif
