// Creation of objects by class identifier. `CoCreateInstance` looks for a factory registered in the
// process (`RegisterClassFactory`, used by tests and tools), else for the in-process server that the
// registry names: HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32's default value, the absolute path
// of a shared library exporting `DllGetClassObject`; else REGDB_E_CLASSNOTREG.
#pragma once

#include "platform/com/ComTypes.h"

// Counted per process: the first call gives S_OK, further ones S_FALSE.
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Puts the object into its running state (IRunnableObject::Run when it has that interface).
HRESULT OleRun(IUnknown* object);

namespace tvx::com {

// How many CoInitialize calls are not yet undone.
int InitializeCount();
// A factory for the class, in place of the registry, until unregistered (null factory: removes it).
void RegisterClassFactory(REFCLSID clsid, IClassFactory* factory);

} // namespace tvx::com
