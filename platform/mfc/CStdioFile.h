// A text file read and written by lines. In text mode (without typeBinary) a written "\n" becomes
// "\r\n", as on the platform; a read line loses its "\n" or "\r\n" either way.
#pragma once

#include "platform/mfc/CFile.h"

#include <string>

class CStdioFile : public CFile {
public:
    enum : UINT { typeText = 0x4000 };

    BOOL Open(const char* path, UINT flags, CFileException* error = nullptr) override;

    // The next line without its line end; FALSE at the end of the file when nothing is left.
    BOOL ReadString(CString& line);
    void WriteString(LPCTSTR text);

    UINT Read(void* buffer, UINT count) override;
    ULONGLONG Seek(LONGLONG offset, UINT from) override;

private:
    std::string m_pending; // read from the file, not yet handed out
    bool m_text = true;
};
