#include "engine/runner/Recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Trace.h"
#include "engine/runner/Session.h"

namespace engine {

std::unique_ptr<Recorder> Recorder::open(const std::string& path, const ScriptHeader& header, std::string* error) {
    std::unique_ptr<Recorder> r(new Recorder());
    r->path_ = path;
    r->file_ = std::fopen(path.c_str(), "w");
    if (!r->file_) {
        if (error) *error = std::string("cannot write the file (") + std::strerror(errno) + ")";
        return nullptr;
    }
    // The session's trace from here on is summed up in the recording's end line.
    Trace::instance().setDigesting(true);
    r->write(formatHeader(header));
    return r;
}

Recorder::~Recorder() {
    if (session_) session_->setInputObserver(nullptr);
    if (file_) std::fclose(file_);
}

void Recorder::attach(Session& session) {
    session_ = &session;
    session.setInputObserver([this](const ScriptCommand& c) { record(c); });
}

void Recorder::write(const std::string& text) {
    if (!file_) return;
    errno = 0;
    // Flushed line by line: a session that ends badly keeps what it recorded.
    if (std::fputs(text.c_str(), file_) >= 0 && std::fflush(file_) == 0) return;
    // Said when it happens, and the recording stops: what follows a lost line would not replay.
    error_ = errno ? errno : EIO;
    std::fprintf(stderr, "corvalis: --record %s: the recording could not be written (%s); it stops here\n",
                 path_.c_str(), std::strerror(error_));
    reported_ = true;
    std::fclose(file_);
    file_ = nullptr;
}

void Recorder::record(const ScriptCommand& c) {
    if (!file_) return;
    last_ = std::max(last_, c.t);
    write(formatCommand(c) + "\n");
}

bool Recorder::finish(double t, std::string* error) {
    if (session_) session_->setInputObserver(nullptr);
    session_ = nullptr;
    if (file_) {
        ScriptCommand quit;
        quit.t = std::max(t, last_);
        quit.verb = ScriptCommand::Verb::Quit;
        record(quit);
        const Trace::Digest& digest = Trace::instance().digest();
        write(formatRecordingEnd(RecordingEnd{digest.events, digest.hash}));
    }
    if (file_) {
        errno = 0;
        if (std::fclose(file_) != 0 && !error_) error_ = errno ? errno : EIO;
        file_ = nullptr;
    }
    if (error_ && error) *error = std::strerror(error_);
    return error_ == 0;
}

}  // namespace engine
