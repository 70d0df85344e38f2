/*
 * Turns system error codes into English text from a fixed table. The wide function does the lookup
 * and appends a line break; the narrow one calls it for an allocated wide text, converts that to
 * code page 1252 and delivers it in its own way. In both, the caller either supplies a buffer or
 * asks for an allocated one, which has to be released with LocalFree because both sides use the C
 * heap. Failures return 0.
 */
#include "platform/win32/LastError.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinBase.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

// The text is a view, so it has to refer to storage that lasts as long as the table, as the string
// literals do.
struct SystemText {
    DWORD code;
    std::u16string_view text;
};

// The platform's texts of the codes that the stand-ins report.
constexpr SystemText kTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command."},
    {ERROR_SHARING_VIOLATION,
     u"The process cannot access the file because it is being used by another process."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_DISK_FULL, u"There is not enough space on the disk."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {static_cast<DWORD>(WSAEWOULDBLOCK),
     u"A non-blocking socket operation could not be completed immediately."},
    {static_cast<DWORD>(WSAEADDRINUSE),
     u"Only one usage of each socket address (protocol/network address/port) is normally permitted."},
    {static_cast<DWORD>(WSAECONNRESET), u"An existing connection was forcibly closed by the remote host."},
    {static_cast<DWORD>(WSAENOTCONN), u"A request to send or receive data was disallowed because the socket "
                                      u"is not connected and (when sending on a "
                                      u"datagram socket using a sendto call) no address was supplied."},
    {static_cast<DWORD>(WSAETIMEDOUT),
     u"A connection attempt failed because the connected party did not properly respond after a period of "
     u"time, or "
     u"established connection failed because connected host has failed to respond."},
    {static_cast<DWORD>(WSAECONNREFUSED),
     u"No connection could be made because the target machine actively refused it."},
    {static_cast<DWORD>(WSANOTINITIALISED),
     u"Either the application has not called WSAStartup, or WSAStartup failed."},
    {static_cast<DWORD>(WSAHOST_NOT_FOUND), u"No such host is known."},
};

} // namespace

// The source, language and insertion arguments are ignored: the text is the same English sentence
// whatever language is asked for.
DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*) {
    const auto found = std::find_if(std::begin(kTexts), std::end(kTexts),
                                    [&](const SystemText& t) { return t.code == messageId; });
    // Only system messages are supported, so a request without that flag fails just like an
    // unknown code. Code 0 has an entry of its own and therefore succeeds.
    if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 || found == std::end(kTexts) || buffer == nullptr) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::u16string text(found->text);
    // The line break is part of the message and of the returned length; callers that want the bare
    // sentence have to strip it.
    text += u"\r\n";
    // In this mode buffer is really the address of a pointer, which receives the new block; size
    // is not consulted.
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
        // Must stay malloc, since LocalFree hands the block to std::free.
        auto* allocated = static_cast<WCHAR*>(std::malloc((text.size() + 1) * sizeof(WCHAR)));
        if (allocated == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        std::copy(text.begin(), text.end(), allocated);
        allocated[text.size()] = u'\0';
        *reinterpret_cast<WCHAR**>(buffer) = allocated;
        return static_cast<DWORD>(text.size());
    }
    // The size is in characters and includes the terminator, while the result excludes it. "Access
    // is denied." has 17 characters, 19 with the line break, so it needs a size of 20 and returns
    // 19.
    if (text.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = u'\0';
    return static_cast<DWORD>(text.size());
}

DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                     void* arguments) {
    WCHAR* wide = nullptr;
    // The allocate flag is forced here whatever the caller chose, so the wide text always fits and
    // a size of 0 does no harm. On failure the last error set by the wide function remains.
    const DWORD length = FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER, source, messageId, languageId,
                                        reinterpret_cast<LPWSTR>(&wide), 0, arguments);
    if (length == 0 || buffer == nullptr) {
        return 0;
    }
    // The view takes its length from the result, which leaves out the terminator; the copy is made
    // before the wide block is released.
    const std::string narrow = tvx::Utf16ToCp1252(std::u16string_view(wide, length));
    LocalFree(wide);
    char* target = buffer;
    // The caller's own flag decides the delivery, separately from the one forced on the wide call.
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
        target = static_cast<char*>(std::malloc(narrow.size() + 1));
        if (target == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *reinterpret_cast<char**>(buffer) = target;
    } else if (narrow.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(narrow.begin(), narrow.end(), target);
    target[narrow.size()] = '\0';
    // The wide length equals the narrow one, because the table's texts are plain ASCII and take
    // one byte per character.
    return length;
}

// Accepts null, as std::free does, and returns null, which is how the platform reports success.
HLOCAL LocalFree(HLOCAL memory) {
    std::free(memory);
    return nullptr;
}
