// The process as the program finds it: inherited descriptors and signal dispositions that would
// otherwise decide what a run's writes do.
#pragma once

namespace engine {

// Once at the start of the program:
// - descriptors 0, 1 and 2 that are not open are opened on /dev/null, so that the first file the
//   run opens never becomes standard error (error lines would land inside it);
// - SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe or past the file-size limit fails
//   with EPIPE or EFBIG and is reported like any write error, rather than killing the run;
// - SIGTERM, SIGHUP and SIGINT end the run as `quit` does (StopSignal.h);
// - large buffers are given back to the system when freed (returnLargeBuffersWhenFreed).
void prepareProcess();

// Every allocation of a megabyte or more (image pixels: a scaled copy of a full-window image is
// 11 MB in a 1440 x 1920 window, a turning image's pose 2.8 MB, a shot's frame as large) gets
// pages of its own from the system and gives them back when freed. glibc's default serves such
// a buffer from its heap once one of that size has been freed (its threshold rises to the largest
// buffer freed, up to 32 MiB), and a heap keeps what was freed: a scene's copies, gone with the
// scene, stayed resident through the next ones. Only with glibc (the browser's and other
// libraries' allocators are left as they are). Calling it again changes nothing.
void returnLargeBuffersWhenFreed();

// Standard output was not open when the program started (what the program writes there, the
// monkey's summary or `--trace -`, cannot reach anyone).
bool standardOutputWasClosed();

}  // namespace engine
