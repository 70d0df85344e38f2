// Modules and their resources. A program or shared library carries its compiled resources (see
// tvx_add_resources in cmake/TvxTargets.cmake); a module handle is the load address of the module,
// so a library finds its own resources and file name from any address inside it.
#pragma once

#include "platform/win32/WinUser.h"

#include <string>
#include <string_view>

#define RT_CURSOR MAKEINTRESOURCEW(1)
#define RT_BITMAP MAKEINTRESOURCEW(2)
#define RT_ICON MAKEINTRESOURCEW(3)
#define RT_MENU MAKEINTRESOURCEW(4)
#define RT_DIALOG MAKEINTRESOURCEW(5)
#define RT_STRING MAKEINTRESOURCEW(6)
#define RT_RCDATA MAKEINTRESOURCEW(10)
#define RT_GROUP_ICON MAKEINTRESOURCEW(14)
#define RT_VERSION MAKEINTRESOURCEW(16)

#define IDI_APPLICATION MAKEINTRESOURCEW(32512)

inline constexpr WORD LANG_NEUTRAL = 0x00;
inline constexpr WORD LANG_GERMAN = 0x07;
inline constexpr WORD LANG_ENGLISH = 0x09;
inline constexpr WORD SUBLANG_NEUTRAL = 0x00;
inline constexpr WORD SUBLANG_DEFAULT = 0x01;
inline constexpr DWORD MAX_PATH = 260;

// Exact language match: a resource in another language is not found (ERROR_RESOURCE_LANG_NOT_FOUND).
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, LANGID language);
// The language-neutral resource, else the English one, else the first in any language.
HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
LPVOID LockResource(HGLOBAL data);
DWORD SizeofResource(HMODULE module, HRSRC resource);
BOOL FreeResource(HGLOBAL data);
// A string of the module's string table, in the language order of FindResourceW. With capacity 0,
// buffer receives a pointer to the read-only string itself.
int LoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer, int capacity);
HICON LoadIconW(HINSTANCE instance, LPCWSTR name);

// Cursors. Nothing is drawn: the cursor shown is kept per process, so that tests can read it.
#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
// A system cursor (instance null) stands for its id; a module's cursor is its resource.
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
// Shows the cursor; the one shown before (null at the start).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// nullptr gives the program's own module.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD capacity);
BOOL FreeLibrary(HMODULE module);

namespace tvx {

// The module (program or shared library) that holds the given address.
HMODULE ModuleFromAddress(const void* address);
// The file `name` in the folder of the module that holds the address (a library loaded at run
// time from beside the one that loads it); just `name` when that folder is unknown.
std::string FileBesideModule(const void* address, std::string_view name);

// The compiled resources of one module, registered before main by the file that tvx_add_resources
// generates. Malformed bytes are reported on standard error and registered as far as they go.
class ResourceRegistration {
public:
    ResourceRegistration(const unsigned char* bytes, std::size_t size);
};

} // namespace tvx
