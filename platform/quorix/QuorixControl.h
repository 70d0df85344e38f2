// The device framework's control, adapter and gateway objects. Every call is a virtual call on the
// object; results come back in the return value, and null results and zero counts are the only
// failure signs.
#pragma once

#include "platform/quorix/QuorixPort.h"
#include "platform/quorix/QuorixRecords.h"

namespace Quorix {

inline constexpr DWORD kEthernetAdapter = 2;

class IGateway {
public:
    // Fills up to max records; returns the count filled.
    virtual DWORD EnumeratePorts(PortRecord* records, DWORD max) = 0;
    // The port of a port record's id at that baud rate; null when it cannot be opened. The port stays
    // usable after the gateway's release.
    virtual Port::IPort* OpenPort(DWORD portId, DWORD baudRate) = 0;
    virtual void Release() = 0;

protected:
    ~IGateway() = default;
};

// The adapter's parameter interface: numbered parameters of one gateway on the adapter. Numbers
// travel big-endian (the caller converts). A write without data (null, 0) is a command. A read
// fills at most size bytes, tells the bytes it filled through outLength when that is given, and
// reads entry *tableIndex of a table parameter when the index is given.
class IParameters {
public:
    virtual BOOL ReadParameter(DWORD addressLow, DWORD addressHigh, DWORD id, BYTE* buffer, DWORD size,
                               DWORD* outLength, DWORD* tableIndex) = 0;
    virtual BOOL WriteParameter(DWORD addressLow, DWORD addressHigh, DWORD id, const BYTE* buffer,
                                DWORD size) = 0;

protected:
    ~IParameters() = default;
};

// The adapter's own operations, in the order of its table.
class IAdapterOperations {
public:
    virtual DWORD EnumerateGateways(Record* records, DWORD max) = 0;
    virtual IGateway* OpenGateway(DWORD addressLow, DWORD addressHigh) = 0;
    virtual DWORD GetType() = 0;
    virtual void Release() = 0;

protected:
    ~IAdapterOperations() = default;
};

// An adapter: one object with its operations first and its parameter interface second; a caller
// reaches the parameter interface from the adapter pointer by conversion to IParameters*.
class IAdapter : public IAdapterOperations, public IParameters {
protected:
    ~IAdapter() = default;
};

class IControl {
public:
    // Fills up to max records of adapters of that type (2: Ethernet); returns the count filled.
    virtual DWORD EnumerateAdapters(DWORD type, Record* records, DWORD max) = 0;
    virtual IAdapter* OpenAdapter(DWORD type, DWORD idLow, DWORD idHigh) = 0;

protected:
    ~IControl() = default;
};

// The framework's control object of this process; null when none is installed. Never released.
IControl* OpenControl();
// Installs the control OpenControl hands out (null removes it); returns the one it replaces. The
// framework, or a simulation of it, installs itself before its users run.
IControl* InstallControl(IControl* control);

} // namespace Quorix
