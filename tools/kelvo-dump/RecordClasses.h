// The record classes kelvo-dump restores, by class name, with their comparison where they have one.
#pragma once

#include "platform/vurav/ZSerializable.h"

#include <memory>
#include <ostream>
#include <string_view>

namespace KelvoDump {

struct RecordClass {
    const char* name;
    std::unique_ptr<ZSerializable> (*make)();
    // Compares a with b (both made by make) and prints the result lines; null for records without comparison.
    void (*compare)(ZSerializable& a, ZSerializable& b, std::ostream& out);
};

// The class of that exact name, or null.
const RecordClass* FindRecordClass(std::string_view name);

} // namespace KelvoDump
