// The entry of the scanner API: the connection to the scanner software and its root object. What
// stands behind it is a backend (the simulated scanner in tests and tools); without one, the
// software counts as not running.
#pragma once

#include "platform/vxelements/VXelements.h"

namespace VXelementsApi {

class IApiBackend {
public:
    virtual ~IApiBackend() = default;
    // Raises VXelementsException when the software cannot be reached.
    virtual void Connect() = 0;
    virtual bool IsConnected() = 0;
    virtual IVXelements& GetVXelements() = 0;
};

class ApiManager {
public:
    using EventHandler = VXeventInvoker;

    static bool IsConnected();
    // Raises VXelementsException ("VXelements is not running." without a backend).
    static void Connect();
    // The root object; raises VXelementsException without a backend.
    static IVXelements& GetVXelements();
    // Raised by the backend when the connection is lost.
    static VXevent<>& Disconnected();

    // Installs the backend (nullptr: none). The backend outlives every use of what it hands out.
    static void SetBackend(IApiBackend* backend);
};

// Installs a backend for the lifetime of this object.
class ScopedApiBackend {
public:
    explicit ScopedApiBackend(IApiBackend& backend) { ApiManager::SetBackend(&backend); }
    ~ScopedApiBackend() { ApiManager::SetBackend(nullptr); }
    ScopedApiBackend(const ScopedApiBackend&) = delete;
    ScopedApiBackend& operator=(const ScopedApiBackend&) = delete;
};

} // namespace VXelementsApi
