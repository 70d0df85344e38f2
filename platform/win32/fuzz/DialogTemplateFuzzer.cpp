/*
 * Feeds arbitrary bytes to the dialog template parser and discards the result.
 */
#include "platform/win32/DialogTemplate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)tvx::ParseDialogTemplate(std::as_bytes(std::span(data, size)));
    return 0;
}
