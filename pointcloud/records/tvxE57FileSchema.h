// First record of a converted file: the file's own format name and the source's format and version.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class tvxE57FileSchema : public CObject {
    DECLARE_SERIAL(tvxE57FileSchema)

public:
    static constexpr const char* kFormatName = "TVX E57 Binary Converted Format";

    LONG m_reserved = 0; // always 0 as written; carried
    CString m_formatName = kFormatName;
    CString m_sourceFormat;
    LONG m_sourceMajorVersion = 0;
    LONG m_sourceMinorVersion = 0;

    // No version byte: the int32, the format name, the source format, major and minor version.
    void Serialize(CArchive& ar) override;
};
