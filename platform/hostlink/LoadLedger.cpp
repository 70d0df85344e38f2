#include "platform/hostlink/LoadLedger.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

#include <algorithm>
#include <vector>

namespace tvx::hostlink {

struct LedgerState {
    int depth = 0;
    std::vector<const CObject*> loading; // nested: the innermost last
};

namespace {

thread_local LedgerState ledger;

} // namespace

LoadLedger::LoadLedger() {
    ++ledger.depth;
}

LoadLedger::~LoadLedger() {
    if (--ledger.depth == 0) {
        ledger.loading.clear();
    }
}

LoadingContainer::LoadingContainer(const CObject* container) : m_container(container) {
    if (ledger.depth > 0) {
        ledger.loading.push_back(container);
    }
}

LoadingContainer::~LoadingContainer() {
    if (ledger.depth > 0 && !ledger.loading.empty() && ledger.loading.back() == m_container) {
        ledger.loading.pop_back();
    }
}

LoadedElements::LoadedElements() : m_ledger(ledger.depth > 0 ? &ledger : nullptr) {}

void LoadedElements::Enter(CArchive& ar, const CObject* object) const {
    // Who owns what is kept in the archive's own entries: an object the stream refers to again is
    // found there without a search.
    if (m_ledger != nullptr &&
        (std::find(m_ledger->loading.begin(), m_ledger->loading.end(), object) != m_ledger->loading.end() ||
         !ar.ClaimLastObject())) {
        throw CArchiveException(CArchiveException::badIndex, "an object owned twice");
    }
}

} // namespace tvx::hostlink
