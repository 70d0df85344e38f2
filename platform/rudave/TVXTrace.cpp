/*
 * Passes trace lines to one process-wide callback, with one mutex guarding its replacement, its
 * test and its calls.
 */
#include "platform/rudave/TVXTrace.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

TVXTrace::Sink& sink() {
    static TVXTrace::Sink theSink;
    return theSink;
}

} // namespace

void TVXTrace::SetSink(Sink newSink) {
    const std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}

bool TVXTrace::HasSink() {
    const std::lock_guard lock(sinkMutex());
    return static_cast<bool>(sink());
}

void TVXTrace::Write(const std::string& line) {
    // The lock is held while the sink runs, so lines from several threads arrive one at a time. A
    // sink must not call TVXTrace itself, as this mutex cannot be locked twice by one thread.
    const std::lock_guard lock(sinkMutex());
    if (sink()) {
        sink()(line);
    }
}
