/*
 * Gives the shared host link Mirra's identity and creates its heartbeat and packet socket, which
 * the caller then owns.
 */
#include "ptx/mirra/tvxMirraBase.h"

#include "ptx/mirra/tvxMirraHeartbeat.h"
#include "ptx/mirra/tvxMirraQuickSock.h"

using tvx::ReaderHostLink;
// The macro pastes the base's name into an identifier, so it needs the unqualified name that the
// using declaration provides.
IMPLEMENT_DYNAMIC(tvxMirraBase, ReaderHostLink)

namespace {

constexpr tvx::ReaderIdentity kMirra{"Mirra", "PTX", false};

} // namespace

tvxMirraBase::tvxMirraBase(tvx::ReaderHostDialog& dialog) : ReaderHostLink(kMirra, dialog) {}

std::unique_ptr<tvx::ReaderHeartbeat> tvxMirraBase::NewHeartbeat() {
    return std::make_unique<tvxMirraHeartbeat>(*this);
}

std::unique_ptr<tvx::ReaderQuickSock> tvxMirraBase::NewQuickSock(tvx::ReaderHostDialog& dialog) {
    return std::make_unique<tvxMirraQuickSock>(dialog);
}
