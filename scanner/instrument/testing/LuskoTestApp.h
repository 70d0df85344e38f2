// An application object for tests of the scanner program's parts: it names the instrument and
// answers ConnectToHdw as told.
#pragma once

#include "platform/mfc/CWinApp.h"
#include "scanner/instrument/ILuskoApp.h"

#include <functional>

namespace tvx::lusko {

class LuskoTestApp : public CWinApp, public ILuskoApp {
public:
    OVLusko* GetInstrument() override { return instrument; }
    bool ConnectToHdw() override {
        ++connects;
        return connect ? connect() : true;
    }

    OVLusko* instrument = nullptr;
    std::function<bool()> connect;
    int connects = 0;
};

} // namespace tvx::lusko
