/*
 * Builds the JSON of a trace on a stack of levels: level 0 is the outermost record, and each
 * counted list or object pushes one more, which its end call pops and adds to the level below as a
 * single item. The static calls write to the innermost trace of the calling thread. Begin and end
 * calls have to pair up, an object inside its list.
 */
#include "platform/hostlink/FieldTrace.h"

#include "platform/json/JsonObject.h"
#include "platform/mfc/CObject.h"
#include "platform/text/HexText.h"
#include "platform/win32/TextConversion.h"

namespace tvx::hostlink {

namespace {

thread_local FieldTrace* t_trace = nullptr;

std::string bytesItem(const std::string& hex) {
    std::string item = "{\"bytes\":\"";
    item += hex;
    item += "\"}";
    return item;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += items[i];
    }
    return out + ']';
}

} // namespace

std::atomic<int> FieldTrace::s_open{0};

// Without a trace open in the process, no thread looks up its own.
FieldTrace* FieldTrace::current() {
    // Relaxed order is enough: a thread sees its own increment, so it cannot miss a trace it
    // opened itself.
    return s_open.load(std::memory_order_relaxed) == 0 ? nullptr : t_trace;
}

// Traces nest: the new one takes over until it is destroyed and the outer one returns. They must
// therefore be destroyed on their own thread, in reverse order.
FieldTrace::FieldTrace() : m_levels(1), m_outer(t_trace) {
    t_trace = this;
    s_open.fetch_add(1, std::memory_order_relaxed);
}

FieldTrace::~FieldTrace() {
    t_trace = m_outer;
    s_open.fetch_sub(1, std::memory_order_relaxed);
}

std::string FieldTrace::Json() const {
    std::vector<std::string> items = m_levels.front().items;
    // Bytes still pending are added to the copy only, so the trace can go on growing afterwards.
    if (m_levels.size() == 1 && !m_levels.front().hex.empty()) {
        items.push_back(bytesItem(m_levels.front().hex));
    }
    return joined(items);
}

bool FieldTrace::activeOnThread() {
    return t_trace != nullptr;
}

void FieldTrace::closeBytes() {
    Level& top = m_levels.back();
    if (!top.hex.empty()) {
        top.items.push_back(bytesItem(top.hex));
        top.hex.clear();
    }
}

void FieldTrace::Note(std::string field) {
    if (FieldTrace* trace = current()) {
        // Closing the pending bytes first keeps the items in reading order.
        trace->closeBytes();
        trace->m_levels.back().items.push_back(std::move(field));
    }
}

void FieldTrace::NoteBytes(const void* data, std::size_t size) {
    FieldTrace* trace = current();
    if (trace == nullptr) {
        return;
    }
    // Consecutive calls add to the same text, so bytes read in pieces become one item.
    trace->m_levels.back().hex += tvx::HexText(std::span(static_cast<const unsigned char*>(data), size));
}

void FieldTrace::BeginObjects() {
    if (FieldTrace* trace = current()) {
        trace->closeBytes();
        trace->m_levels.emplace_back();
    }
}

void FieldTrace::BeginObject() {
    BeginObjects();
}

void FieldTrace::EndObject(const CObject* object) {
    FieldTrace* trace = current();
    // The outermost level has to stay, so an end call without its begin is ignored.
    if (trace == nullptr || trace->m_levels.size() < 2) {
        return;
    }
    trace->closeBytes();
    const std::string fields = joined(trace->m_levels.back().items);
    trace->m_levels.pop_back();
    std::string name;
    AppendJsonText(name, Utf8ToUtf16(object->GetRuntimeClass()->m_lpszClassName));
    trace->m_levels.back().items.push_back("{\"class\":" + name + ",\"fields\":" + fields + '}');
}

void FieldTrace::EndObjects() {
    FieldTrace* trace = current();
    if (trace == nullptr || trace->m_levels.size() < 2) {
        return;
    }
    const std::string objects = joined(trace->m_levels.back().items);
    trace->m_levels.pop_back();
    trace->m_levels.back().items.push_back("{\"objects\":" + objects + '}');
}

} // namespace tvx::hostlink
