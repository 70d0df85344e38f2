/*
 * Forwards the static API calls to the one installed backend, whose pointer is shared by all
 * threads under a mutex. Connect and GetVXelements raise without a backend, while IsConnected just
 * answers false.
 */
#include "platform/vxelements/ApiManager.h"

#include "platform/vxelements/VXelementsException.h"

#include <mutex>

namespace VXelementsApi {
namespace {

std::mutex g_mutex;
IApiBackend* g_backend = nullptr;

IApiBackend& backend() {
    const std::lock_guard lock(g_mutex);
    if (g_backend == nullptr) {
        throw VXelementsException("VXelements is not running.");
    }
    return *g_backend;
}

} // namespace

bool ApiManager::IsConnected() {
    IApiBackend* current = nullptr;
    {
        // The lock covers only the copying of the pointer, so a slow backend call does not hold up
        // SetBackend.
        const std::lock_guard lock(g_mutex);
        current = g_backend;
    }
    return current != nullptr && current->IsConnected();
}

void ApiManager::Connect() {
    backend().Connect();
}

IVXelements& ApiManager::GetVXelements() {
    return backend().GetVXelements();
}

VXevent<>& ApiManager::Disconnected() {
    // Created on the first call and shared by all callers, whatever backend is installed.
    static VXevent<> event;
    return event;
}

void ApiManager::SetBackend(IApiBackend* backend) {
    const std::lock_guard lock(g_mutex);
    g_backend = backend;
}

} // namespace VXelementsApi
