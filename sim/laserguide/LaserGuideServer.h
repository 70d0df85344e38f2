// The simulated component as a COM server: its class factory, registered in the process for tests
// and tools (RegisterInProcess), or reached through the exported DllGetClassObject when a program
// loads libtvx_laserguide_sim.so from the registry.
#pragma once

#include "platform/com/ComTypes.h"

namespace tvx::sim::laserguide {

inline constexpr char kClassText[] = "{0617A6CE-FD3C-40A7-8877-3196169ED599}";

// Registers (or with false removes) the factory with the process's COM stand-in.
void RegisterInProcess(bool registered = true);
IClassFactory& Factory();

} // namespace tvx::sim::laserguide

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
