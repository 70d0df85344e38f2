// Turns the remote-control reports of the perform dialog's timer into key codes. A report names the
// remote (its focus value) and a key byte: 0 no key, 254 a released key, else a key code; the
// dialog acts on codes 1 to 42. Held keys act on every report; release keys once, when released.
#pragma once

#include "platform/win32/WinTypes.h"

namespace Quorix::Device::Projector::Calibration {

// What the projector's own local remote did, which the dialog only follows.
enum class LocalRemote { None, LaserOff, LaserOn, LaserOnTracking };

struct RemoteKey {
    BYTE code = 0;     // the key code to act on, 0 for none
    bool home = false; // key 5: the aim goes to 0, 0 first
    LocalRemote local = LocalRemote::None;
};

class RemoteKeyDecoder {
public:
    // The projector's own remote address and whether it is active (from its parameter set).
    RemoteKeyDecoder(DWORD projectorAddress, bool projectorLocal)
        : m_projectorAddress(projectorAddress), m_projectorLocal(projectorLocal) {}

    // A report from the remote with this focus value; `steering` is the address chosen in the dialog.
    RemoteKey Decode(DWORD focus, BYTE key, DWORD steering);

    BYTE LastKey() const { return m_lastKey; }
    // The on-screen keys set the last key as a remote key would.
    void SetLastKey(BYTE key) { m_lastKey = key; }

private:
    DWORD m_projectorAddress;
    bool m_projectorLocal;
    BYTE m_lastKey = 0;
};

} // namespace Quorix::Device::Projector::Calibration
