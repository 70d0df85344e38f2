#include "platform/hostlink/LoadLedger.h"

#include "platform/mfc/CException.h"

#include <unordered_set>

namespace tvx::hostlink {

namespace {

struct Ledger {
    int depth = 0;
    std::unordered_set<const CObject*> owned;
    std::unordered_set<const CObject*> loading;
};

thread_local Ledger ledger;

} // namespace

LoadLedger::LoadLedger() {
    ++ledger.depth;
}

LoadLedger::~LoadLedger() {
    if (--ledger.depth == 0) {
        ledger.owned.clear();
        ledger.loading.clear();
    }
}

LoadingContainer::LoadingContainer(const CObject* container) : m_container(container) {
    if (ledger.depth > 0) {
        ledger.loading.insert(container);
    }
}

LoadingContainer::~LoadingContainer() {
    if (ledger.depth > 0) {
        ledger.loading.erase(m_container);
    }
}

void EnterLoaded(const CObject* object) {
    if (ledger.depth > 0 && (ledger.loading.count(object) > 0 || !ledger.owned.insert(object).second)) {
        throw CArchiveException(CArchiveException::badIndex, "an object owned twice");
    }
}

} // namespace tvx::hostlink
