/*
 * Finds projectors on a port, opens them and creates the library's model objects. Detect and Open
 * share one path: a temporary projector is built for an address, identified over the bus and
 * released when it goes out of scope. Detect copies its identification into the caller's record,
 * while Open hands it to a second, lasting projector. Failures come back as null or 0, mostly with
 * a last error set here.
 */
#include "projector/control/CControl.h"

#include "geometry/cad/CadFormatSet.h"
#include "geometry/model/CObject3D.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinError.h"
#include "platform/win32/WinVersion.h"
#include "projector/calibration/CObject3D.h"
#include "projector/device/CProjector.h"
#include "projector/projection/CProjection.h"

#include <cstring>
#include <memory>
#include <new>

namespace Quorix::Device::Projector {

namespace {

// Bus addresses have seven bits, because CProjector sets the top one itself: address 1 goes out as
// 0x81.
constexpr DWORD kAddressCount = 128;

struct ReleaseProjector {
    // Release deletes the projector, and its destructor still talks to devices of firmware 213 and
    // up, so the port must outlive the Temporary.
    void operator()(CProjector* projector) const { projector->Release(); }
};
using Temporary = std::unique_ptr<CProjector, ReleaseProjector>;

// A projector identified at address; null when memory is short or no device answers.
Temporary Identified(Port::IPort& port, BYTE address) {
    Temporary projector(new (std::nothrow) CProjector(port, address));
    if (!projector) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A candidate that fails dies here without bus traffic: its cached firmware version is still
    // 0, below the 213 its destructor asks for.
    return projector->Identify() ? std::move(projector) : nullptr;
}

void Store(const CProjector& projector, DeviceRecord& record) {
    constexpr DWORD kSerialCharacters = 10;
    const CInfo& info = projector.CachedInfo();
    record.address = projector.GetAddress();
    record.firmwareVersion = static_cast<WORD>(info.GetFirmwareVersion());
    // The packed record's text is not aligned: the serial number goes through an aligned copy.
    WCHAR serial[kSerialCharacters];
    // The record's old text is copied in first, so that characters GetSerialNumber does not write
    // keep their value when all ten are copied back.
    std::memcpy(serial, record.serialNumber, sizeof serial);
    info.GetSerialNumber(serial, kSerialCharacters);
    std::memcpy(record.serialNumber, serial, sizeof serial);
}

} // namespace

BYTE CControl::Detect(BYTE first, BYTE count, Port::IPort* port, DeviceRecord* records, DWORD capacity) {
    // The sum is the end of the range, exclusive: 1 + 127 = 128 passes, 1 + 128 is refused.
    if (port == nullptr || count == 0 || DWORD{first} + count > kAddressCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BYTE found = 0;
    for (DWORD address = first; address < DWORD{first} + count; ++address) {
        // Lives for one pass, so the destructor's exchange with this device is over before the
        // next address is tried.
        const Temporary projector = Identified(*port, static_cast<BYTE>(address));
        if (!projector) {
            continue;
        }
        if (records != nullptr && found < capacity) {
            Store(*projector, records[found]);
        }
        // Counted even when nothing was stored; a result above capacity tells the caller that
        // records are missing.
        ++found;
    }
    return found;
}

IProjector* CControl::Open(BYTE address, Port::IPort* port) {
    if (port == nullptr || address >= kAddressCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Temporary temporary = Identified(*port, address);
    if (!temporary) {
        // Replaces whatever the attempt left as last error, such as a wait result from the bus
        // mutex.
        SetLastError(ERROR_NOT_READY);
        return nullptr;
    }
    // Takes over the known identification, so the device is not asked twice. The temporary is
    // released on return, after this object exists but before the caller can use it.
    CProjector* projector = new (std::nothrow) CProjector(*port, address, temporary->CachedInfo());
    if (projector == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return projector;
}

Geometry::Model::IObject3D* CControl::CreateObject3D(const WCHAR* name) {
    try {
        // The format list is built before the object, and may run out of memory itself.
        auto* object =
            new (std::nothrow) Geometry::Model::CObject3D(name, Geometry::Cad::DefaultCadFormats());
        if (object == nullptr) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        }
        return object;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

Calibration::IObject3D* CControl::CreateCalibrationObject() {
    try {
        // A plain new, so that running out of memory inside the constructor ends in the same
        // handler as a failed allocation of the object.
        return new Calibration::CObject3D();
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

IProjection* CControl::CreateProjection() {
    IProjection* projection = new (std::nothrow) CProjection();
    if (projection == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return projection;
}

DWORD CControl::GetVersion(DWORD* low) {
    const VS_FIXEDFILEINFO* version = GetFixedVersion();
    if (low != nullptr) {
        *low = version != nullptr ? version->dwFileVersionLS : 0;
    }
    return version != nullptr ? version->dwFileVersionMS : 0;
}

} // namespace Quorix::Device::Projector
