// The host browse tree: a tree control (bound with DDX_Control) that shows the instruments of the
// pick's host, asked with OVIPBrowseRequest on a short connection at each refresh (2 s at most).
// The first row is the host's address, the instruments ("NAME (INDEX)") under it.
//
// Filters: the broadcast filter (kind, type) says which of the host's network components are
// listed at all; the return filter set holds the (kind, type) pairs the dialog may return. A type
// or kind of 0 matches any. RefreshAll lists every component the broadcast filter lets through,
// RefreshFiltered only those in the return set; GetResult returns only an instrument of the set.
#pragma once

#include "platform/hostlink/HostQuery.h"
#include "platform/hostlink/LinkPackets.h"
#include "platform/mfc/CWnd.h"

#include <utility>
#include <vector>

class OVBrowseTree : public CWnd {
public:
    // The host to browse ("HOST[:PORT]", empty: this computer) and the instrument to select when
    // the host lists it.
    void SetPickInfo(const CString& host, const CString& instrumentName);
    // Empties the tree without asking the host.
    void InitializeNoRefresh();
    void ClearReturnFilterSet();
    void AddItemToReturnFilterSet(int kind, int type);
    void SetBroadcastFilters(int kind, int type);
    void RefreshFiltered();
    void RefreshAll();
    // Nonzero when the selected row is an instrument of the return set: its host address, index
    // and name are filled in; otherwise nothing changes.
    int GetResult(CString& host, int& index, CString& instrumentName) const;
    int GetResult(CString& host, UINT& index, CString& instrumentName) const;

    // How long a refresh waits for the host, in milliseconds.
    void SetReplyTimeout(DWORD ms) { m_timeoutMs = ms; }

private:
    void refresh(bool all);
    void clear();
    bool returnable(const OVIPBrowseReply::Instrument& instrument) const;
    const OVIPBrowseReply::Instrument* selected() const;

    CString m_pickHost;
    CString m_pickName;
    std::vector<std::pair<int, int>> m_returnSet;
    std::pair<int, int> m_broadcast{0, 0};
    std::vector<OVIPBrowseReply::Instrument> m_listed; // a row's value is its place here
    DWORD m_timeoutMs = tvx::hostlink::kQueryTimeoutMs;
};
