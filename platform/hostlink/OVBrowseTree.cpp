/*
 * Fills a tree control with the instruments a host reports and turns the selected row back into
 * one of them. A refresh empties the tree, adds the host row, asks the host and lists the entries
 * that pass the filters. Each instrument row carries its position in m_listed, so rows and list
 * must be emptied and filled together. The pick and the filters only take effect on the rows at
 * the next refresh, but the return set is also consulted whenever a result is read.
 */
#include "platform/hostlink/OVBrowseTree.h"

#include "platform/hostlink/WireProtocol.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"

#include <algorithm>
#include <string>

namespace {

// Only the wanted side has a wildcard: a filter of 0 accepts value 5, while a filter of 5 does not
// accept value 0.
bool matches(int wanted, int value) {
    return wanted == 0 || wanted == value;
}

// The row's value of the host row.
constexpr LPARAM kHostRow = -1;

// The control copies the text while it handles the message, so the local wide string need only
// live until SendMessageW returns. TVI_LAST keeps the rows in the order they are added.
HTREEITEM addRow(HWND tree, HTREEITEM parent, const std::string& text, LPARAM value) {
    std::u16string wide = tvx::Utf8ToUtf16(text);
    TVINSERTSTRUCTW insert;
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = wide.data();
    insert.item.lParam = value;
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

} // namespace

void OVBrowseTree::SetPickInfo(const CString& host, const CString& instrumentName) {
    m_pickHost = host;
    m_pickName = instrumentName;
}

void OVBrowseTree::InitializeNoRefresh() {
    clear();
}

void OVBrowseTree::ClearReturnFilterSet() {
    m_returnSet.clear();
}

void OVBrowseTree::AddItemToReturnFilterSet(int kind, int type) {
    m_returnSet.emplace_back(kind, type);
}

void OVBrowseTree::SetBroadcastFilters(int kind, int type) {
    m_broadcast = {kind, type};
}

void OVBrowseTree::RefreshFiltered() {
    refresh(false);
}

void OVBrowseTree::RefreshAll() {
    refresh(true);
}

// The list goes first, so a selection read while the rows are being deleted finds its value out of
// range instead of a stale entry. Without a window the list is still emptied.
void OVBrowseTree::clear() {
    m_listed.clear();
    if (m_hWnd != nullptr) {
        SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    }
}

// One matching pair is enough, and both halves of it must match. An empty set matches nothing, so
// RefreshFiltered then lists no instruments and GetResult returns 0; the pair (0, 0) lets every
// instrument through.
bool OVBrowseTree::returnable(const OVIPBrowseReply::Instrument& instrument) const {
    return std::any_of(m_returnSet.begin(), m_returnSet.end(), [&](const std::pair<int, int>& entry) {
        return matches(entry.first, instrument.kind) && matches(entry.second, instrument.type);
    });
}

// Does not ask the host while no window is bound. The question is synchronous, so the caller waits
// here for up to the reply timeout.
void OVBrowseTree::refresh(bool all) {
    clear();
    if (m_hWnd == nullptr) {
        return;
    }
    const CString address = m_pickHost.IsEmpty() ? CString("localhost") : m_pickHost;
    const HTREEITEM hostRow = addRow(m_hWnd, TVI_ROOT, address.GetString(), kHostRow);
    OVIPBrowseRequest request;
    const std::unique_ptr<CObject> reply = tvx::hostlink::AskHost(
        address, tvx::hostlink::kDefaultPort, request, RUNTIME_CLASS(OVIPBrowseReply), m_timeoutMs);
    const auto* browsed = dynamic_cast<const OVIPBrowseReply*>(reply.get());
    if (browsed == nullptr) {
        return; // the host row alone: nobody answered
    }
    HTREEITEM pick = nullptr;
    for (const OVIPBrowseReply::Instrument& instrument : browsed->instruments) {
        // The broadcast filter applies to both kinds of refresh; all only lifts the return set's
        // condition.
        if (!matches(m_broadcast.first, instrument.kind) || !matches(m_broadcast.second, instrument.type) ||
            (!all && !returnable(instrument))) {
            continue;
        }
        std::string text = instrument.name.GetString();
        text += " (";
        text += std::to_string(instrument.index);
        text += ')';
        // The row's value is the list size before the push, which is the place the entry then
        // takes: the first listed instrument gets 0, the next 1. Skipped entries use up no number.
        const HTREEITEM row = addRow(m_hWnd, hostRow, text, static_cast<LPARAM>(m_listed.size()));
        m_listed.push_back(instrument);
        // The first row with the wanted name wins when several share it.
        if (pick == nullptr && instrument.name == m_pickName) {
            pick = row;
        }
    }
    // Expanding comes after the children are added, since a row without children does not expand.
    SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(hostRow));
    if (pick != nullptr) {
        SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pick));
    }
}

// The pointer refers into m_listed and holds only until the next refresh or clear. The host row's
// value of -1 is refused by the range check, and a row shown by RefreshAll but outside the return
// set gives nullptr too.
const OVIPBrowseReply::Instrument* OVBrowseTree::selected() const {
    if (m_hWnd == nullptr) {
        return nullptr;
    }
    TVITEMW item;
    item.mask = TVIF_PARAM | TVIF_HANDLE;
    item.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(m_hWnd, TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item.hItem == nullptr ||
        SendMessageW(m_hWnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) == FALSE || item.lParam < 0 ||
        static_cast<std::size_t>(item.lParam) >= m_listed.size()) {
        return nullptr;
    }
    const OVIPBrowseReply::Instrument& instrument = m_listed[static_cast<std::size_t>(item.lParam)];
    return returnable(instrument) ? &instrument : nullptr;
}

int OVBrowseTree::GetResult(CString& host, int& index, CString& instrumentName) const {
    const OVIPBrowseReply::Instrument* instrument = selected();
    if (instrument == nullptr) {
        return 0;
    }
    // The host handed back is the address that was picked, not the host field of the reply's
    // entry.
    host = m_pickHost.IsEmpty() ? CString("localhost") : m_pickHost;
    index = instrument->index;
    instrumentName = instrument->name;
    return 1;
}

// Works on locals first, so a negative index, which a UINT cannot hold, returns 0 with the
// caller's variables untouched.
int OVBrowseTree::GetResult(CString& host, UINT& index, CString& instrumentName) const {
    CString foundHost;
    CString foundName;
    int signedIndex = 0;
    if (GetResult(foundHost, signedIndex, foundName) == 0 || signedIndex < 0) {
        return 0;
    }
    host = foundHost;
    index = static_cast<UINT>(signedIndex);
    instrumentName = foundName;
    return 1;
}
