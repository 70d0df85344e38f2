/*
 * Moves one object's archive record between the object, memory and disk. The file functions build
 * on the byte functions: reading loads the whole file before ReadFromBytes parses it, and writing
 * has all bytes from WriteToBytes before it opens a file. A CException becomes the result 0,
 * except in WriteToBytes, which lets it through to its caller.
 */
#include "platform/rudave/TVXSerialize.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CFile.h"
#include "platform/win32/DrivePath.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int TVXSerialize::ReadFromBytes(const std::vector<std::byte>& bytes, CObject& object) {
    try {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        object.Serialize(ar);
        // Success means that Serialize did not throw; bytes left over after the record are not
        // looked at.
        return 1;
    } catch (const CException&) {
        return 0;
    }
}

std::vector<std::byte> TVXSerialize::WriteToBytes(CObject& object) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        // The archive is closed and destroyed before Detach takes the buffer, so that everything
        // it held back has reached the file.
        ar.Close();
    }
    return file.Detach();
}

int TVXSerialize::ReadUsingSerialize(const CString& path, CObject* object) {
    if (object == nullptr) {
        return 0;
    }
    std::vector<std::byte> bytes;
    try {
        // A folder opens as a stream too; its read throws (std::ios_base::failure).
        std::ifstream in(tvx::MapToLocalPath(path.str()), std::ios::binary);
        if (!in) {
            return 0;
        }
        // The stream buffer iterator hands over raw bytes; formatted reading with >> would skip
        // those that look like white space.
        for (std::istreambuf_iterator<char> it(in), end; it != end; ++it) {
            bytes.push_back(static_cast<std::byte>(*it));
        }
        if (in.bad()) {
            return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
    return ReadFromBytes(bytes, *object);
}

int TVXSerialize::WriteUsingSerialize(const CString& path, CObject& object) {
    std::vector<std::byte> bytes;
    try {
        bytes = WriteToBytes(object);
    } catch (const CException&) {
        return 0;
    }
    const std::string target = tvx::MapToLocalPath(path.str());
    const std::string temporary = target + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        // Tested after the flush, so that errors of buffered output count too. The stream is
        // closed before the removal because Windows does not normally delete an open file.
        if (!out) {
            out.close();
            std::remove(temporary.c_str());
            return 0;
        }
    }
    std::error_code error;
    // The block above has closed the stream by now. The error_code overload reports a failed
    // rename as a value instead of throwing.
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::remove(temporary.c_str());
        return 0;
    }
    return 1;
}
