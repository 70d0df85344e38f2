#include "pointcloud/hostlink/ReaderQuickSock.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace tvx {

void ReaderQuickSock::ProcessPacket(CObArray& packet) {
    // The packet's objects, each distinct one once (an archive may reference one twice), are
    // deleted when the request has been handled.
    std::vector<std::unique_ptr<CObject>> objects;
    std::unordered_set<CObject*> seen;
    const tvxE57FileNames* request = nullptr;
    for (CObject* object : packet) {
        if (object == nullptr || !seen.insert(object).second) {
            continue;
        }
        objects.emplace_back(object);
        if (request == nullptr) {
            request = DYNAMIC_DOWNCAST(tvxE57FileNames, object);
        }
    }
    packet.RemoveAll();
    if (request == nullptr || m_requestTaken || m_dialog.IsEnding()) {
        return;
    }
    m_requestTaken = true;
    m_dialog.ConvertRequest(*request);
}

} // namespace tvx
