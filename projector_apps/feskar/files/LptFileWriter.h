// Writing an LPT file whole, so that a failed write keeps the old file.
#pragma once

#include "platform/mfc/CString.h"

#include <optional>
#include <string>

namespace feskar {

enum class WriteFailures { silent, shownInBox };

// Writes the bytes at the path (as the system writes it; drive letters are mapped). Tries in turn:
// 1. a temporary file in the target's folder, renamed over the target when complete;
// 2. the existing file opened without creating it, written and cut to the new length;
// 3. the same as 1 with the base name of the path (StringHelper::ExtractBasenameFromPath) in the
//    working folder.
// With shownInBox, the system's text of the failure follows each failed try but the last in a
// message box with the error icon (when there is a text). Gives the local path of the file written,
// none when no try succeeded.
std::optional<std::string> WriteLptFile(const CString& path, const std::string& bytes,
                                        WriteFailures failures);

} // namespace feskar
