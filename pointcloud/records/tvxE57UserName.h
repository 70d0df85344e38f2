// The client kind a reader announces ("E57" or "PTX").
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"

class tvxE57UserName : public CObject {
    DECLARE_SERIAL(tvxE57UserName)

public:
    CString m_name;

    // BYTE 0, the name; loading ignores the byte.
    void Serialize(CArchive& ar) override;
};
