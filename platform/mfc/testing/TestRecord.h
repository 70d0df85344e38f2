// A registered record with one field ("TestRecord", schema 0), for tests of object framing.
#pragma once

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CObject.h"

namespace tvx::test {

class TestRecord : public CObject {
    DECLARE_SERIAL(TestRecord)
public:
    LONG value = 0;
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << value;
        } else {
            ar >> value;
        }
    }
};

} // namespace tvx::test
