/*
 * Turns the harness's input callbacks into script lines on disk. After open has written the
 * header, attach subscribes record to the harness; finish unsubscribes, appends the quit and
 * closes. The first write error, even one from the header, stays in error_ until finish reports
 * it, and recording carries on meanwhile.
 */
#include "engine/runner/Recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/runner/Harness.h"

namespace engine {

std::unique_ptr<Recorder> Recorder::open(const std::string& path, const ScriptHeader& header, std::string* error) {
    std::unique_ptr<Recorder> r(new Recorder());
    r->file_ = std::fopen(path.c_str(), "w");
    if (!r->file_) {
        if (error) *error = std::string("cannot write the file (") + std::strerror(errno) + ")";
        return nullptr;
    }
    const std::string head = formatHeader(header);
    if (std::fputs(head.c_str(), r->file_) < 0 || std::fflush(r->file_) != 0) r->error_ = errno ? errno : EIO;
    return r;
}

Recorder::~Recorder() {
    // The observer holds this, so it must go first; the harness has to outlive an attached
    // recorder.
    if (harness_) harness_->setInputObserver(nullptr);
    if (file_) std::fclose(file_);
}

void Recorder::attach(Harness& harness) {
    harness_ = &harness;
    harness.setInputObserver([this](const ScriptCommand& c) { record(c); });
}

void Recorder::record(const ScriptCommand& c) {
    if (!file_) return;
    last_ = std::max(last_, c.t);
    const std::string line = formatCommand(c) + "\n";
    // Flushed line by line: a session that ends badly keeps what it recorded.
    if ((std::fputs(line.c_str(), file_) < 0 || std::fflush(file_) != 0) && !error_) error_ = errno ? errno : EIO;
}

bool Recorder::finish(double t, std::string* error) {
    if (!file_) return error_ == 0;
    if (harness_) harness_->setInputObserver(nullptr);
    harness_ = nullptr;
    ScriptCommand quit;
    // If the last input came at 5.02 and t is 5.00, quit is stamped 5.02.
    quit.t = std::max(t, last_);
    quit.verb = ScriptCommand::Verb::Quit;
    record(quit);
    errno = 0;
    if (std::fclose(file_) != 0 && !error_) error_ = errno ? errno : EIO;
    file_ = nullptr;
    if (error_ && error) *error = std::strerror(error_);
    return error_ == 0;
}

}  // namespace engine
