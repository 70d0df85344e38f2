/*
 * Parses arbitrary bytes as a resource file and passes the data of each entry with type ordinal 5
 * on to the dialog template parser.
 */
#include "platform/win32/ResourceFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto entries = tvx::ParseResourceFile(std::as_bytes(std::span(data, size)))) {
        for (const tvx::ResourceEntry& entry : *entries) {
            if (entry.type.isOrdinal && entry.type.ordinal == 5) {
                (void)tvx::ParseDialogTemplate(entry.data);
            }
        }
    }
    return 0;
}
