/*
 * Fits the shared host link to this program: the constructor hands over a fixed identity, and two
 * factory overrides supply the program's own types, the heartbeat built on this link and the
 * transport on the dialog.
 */
#include "pointcloud/brivo/tvxBrivoBase.h"

#include "pointcloud/brivo/tvxBrivoHeartbeat.h"
#include "pointcloud/brivo/tvxBrivoQuickSock.h"

using tvx::ReaderHostLink;
IMPLEMENT_DYNAMIC(tvxBrivoBase, ReaderHostLink)

namespace {

constexpr tvx::ReaderIdentity kBrivo{"Brivo", "E57", true};

} // namespace

tvxBrivoBase::tvxBrivoBase(tvx::ReaderHostDialog& dialog) : ReaderHostLink(kBrivo, dialog) {}

std::unique_ptr<tvx::ReaderHeartbeat> tvxBrivoBase::NewHeartbeat() {
    return std::make_unique<tvxBrivoHeartbeat>(*this);
}

std::unique_ptr<tvx::ReaderQuickSock> tvxBrivoBase::NewQuickSock(tvx::ReaderHostDialog& dialog) {
    return std::make_unique<tvxBrivoQuickSock>(dialog);
}
