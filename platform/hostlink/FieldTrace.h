// The fields of a packet as JSON, taken while it loads. While a FieldTrace is open on the thread,
// every record field read (PacketFields.h) is noted as one object naming its type:
//
//   {"CString":"text"} {"BYTE":n} {"WORD":n} {"DWORD":n} {"int":n} {"double":x}
//   {"Vector":[x,y,z]} {"Transform":[16 numbers, row by row]} {"CStringArray":["text",...]}
//   {"objects":[{"class":"NAME","fields":[...]},...]}   a counted list of objects, each its record
//   {"bytes":"HEX"}                                      raw bytes (the points of a cloud)
//
// The version byte of a record is no field. Json() is the array of the outermost record's fields.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class CObject;

namespace tvx::hostlink {

class FieldTrace {
public:
    FieldTrace();
    ~FieldTrace();
    FieldTrace(const FieldTrace&) = delete;
    FieldTrace& operator=(const FieldTrace&) = delete;

    std::string Json() const;

    // Whether a trace is open on the thread (the notes below do nothing without one). While none
    // is open in the whole process, which is the rule, this costs no thread-local lookup.
    static bool Active() { return s_open.load(std::memory_order_relaxed) != 0 && activeOnThread(); }
    // A field already written as {"TYPE":value}.
    static void Note(std::string field);
    static void NoteBytes(const void* data, std::size_t size);
    // Around a counted list of objects, and around each object's record.
    static void BeginObjects();
    static void BeginObject();
    static void EndObject(const CObject* object);
    static void EndObjects();

private:
    struct Level {
        std::vector<std::string> items;
        std::string hex; // raw bytes not closed into an item yet
    };
    static bool activeOnThread();
    static FieldTrace* current();
    void closeBytes();

    static std::atomic<int> s_open; // traces open in the process

    std::vector<Level> m_levels;
    FieldTrace* m_outer;
};

} // namespace tvx::hostlink
