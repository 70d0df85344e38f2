#include "platform/hostlink/LoadLedger.h"

#include "platform/mfc/CArchive.h"
#include "platform/mfc/CException.h"

#include <algorithm>
#include <vector>

namespace tvx::hostlink {

namespace {

struct Ledger {
    int depth = 0;
    std::vector<const CObject*> loading; // nested: the innermost last
};

thread_local Ledger ledger;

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

void EnterLoaded(CArchive& ar, const CObject* object) {
    // Who owns what is kept in the archive's own entries: an object the stream refers to again is
    // found there without a search.
    if (ledger.depth > 0 &&
        (std::find(ledger.loading.begin(), ledger.loading.end(), object) != ledger.loading.end() ||
         !ar.ClaimLastObject())) {
        throw CArchiveException(CArchiveException::badIndex, "an object owned twice");
    }
}

} // namespace tvx::hostlink
