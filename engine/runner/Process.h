// The process as the program finds it: inherited descriptors and signal dispositions that would
// otherwise decide what a run's writes do.
#pragma once

namespace engine {

// Once at the start of the program:
// - descriptors 0, 1 and 2 that are not open are opened on /dev/null, so that the first file the
//   run opens never becomes standard error (error lines would land inside it);
// - SIGPIPE and SIGXFSZ are ignored: a write to a closed pipe or past the file-size limit fails
//   with EPIPE or EFBIG and is reported like any write error, rather than killing the run;
// - SIGTERM, SIGHUP and SIGINT end the run as `quit` does (StopSignal.h).
void prepareProcess();

// Standard output was not open when the program started (what the program writes there, the
// monkey's summary or `--trace -`, cannot reach anyone).
bool standardOutputWasClosed();

}  // namespace engine
