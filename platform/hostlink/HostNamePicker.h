// Combo boxes (bound with DDX_Control) that list names the host knows: its collections, or the
// groups of a collection. The list is filled from the host when it drops down (a press on the box),
// asked with OVIPNameListRequest on a short connection to the instrument's host, 2 s at most; when
// the host does not answer, the list stays as it was. The text in the box stays too.
#pragma once

#include "platform/hostlink/HostQuery.h"
#include "platform/mfc/CWnd.h"

class OVInstBase;

class HostNamePicker : public CWnd {
public:
    // Asks the host now and refills the list; false when the host did not answer.
    bool Fill();
    // How long a fill waits for the host, in milliseconds.
    void SetReplyTimeout(DWORD ms) { m_timeoutMs = ms; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    HostNamePicker(OVInstBase* instrument, int list) : m_instrument(instrument), m_list(list) {}
    // The collection whose groups are asked (empty for collections, and for the host's active one).
    CString m_collection;

private:
    OVInstBase* m_instrument;
    int m_list;
    DWORD m_timeoutMs = tvx::hostlink::kQueryTimeoutMs;
};

class CollectionNamePicker : public HostNamePicker {
public:
    explicit CollectionNamePicker(OVInstBase* instrument);
};

class GroupNamePicker : public HostNamePicker {
public:
    explicit GroupNamePicker(OVInstBase* instrument);
    // The collection whose groups are listed; empty (at first): the host's active collection.
    void SetCollectionName(const CString& collection) { m_collection = collection; }
};
