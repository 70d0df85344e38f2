// A scratch folder for one test, with its files read and written as wide paths and byte strings.
#pragma once

#include "platform/win32/TextConversion.h"
#include "testing/TempFolder.h"

#include <fstream>
#include <iterator>
#include <string>

class ScratchFolder : public tvx::test::TempFolder {
public:
    std::u16string widePath(const std::string& name) const { return tvx::Utf8ToUtf16(path(name)); }

    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string read(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};
