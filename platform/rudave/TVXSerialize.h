// Whole-file archive helpers: the object's own record, nothing around it. Paths as the system
// writes them ("C:\\models\\r.robot") are mapped onto the local file system.
#pragma once

#include "platform/mfc/CString.h"

#include <cstddef>
#include <vector>

class CObject;

class TVXSerialize {
public:
    // 1 on success. The file is written beside the target and renamed over it on success, so a
    // failed write leaves the old file as it was.
    static int WriteUsingSerialize(const CString& path, CObject& object);
    // 1 on success; else the object holds whatever its Serialize left after the failure.
    static int ReadUsingSerialize(const CString& path, CObject* object);
    // The same over bytes in memory.
    static int ReadFromBytes(const std::vector<std::byte>& bytes, CObject& object);
    static std::vector<std::byte> WriteToBytes(CObject& object);
};
