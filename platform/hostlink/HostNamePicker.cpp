/*
 * Refills a combo box with names asked from the host. The two pickers differ only in the list they
 * request; WindowProc calls Fill on a press, and Fill blocks until the reply or the timeout. The
 * list is touched only after a reply of the right type has arrived.
 */
#include "platform/hostlink/HostNamePicker.h"

#include "platform/hostlink/LinkPackets.h"
#include "platform/hostlink/OVInstBase.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"

#include <string>

CollectionNamePicker::CollectionNamePicker(OVInstBase* instrument)
    : HostNamePicker(instrument, OVIPNameListRequest::collections) {}

GroupNamePicker::GroupNamePicker(OVInstBase* instrument)
    : HostNamePicker(instrument, OVIPNameListRequest::groups) {}

bool HostNamePicker::Fill() {
    if (m_hWnd == nullptr || m_instrument == nullptr) {
        return false;
    }
    OVIPNameListRequest request;
    request.list = m_list;
    request.collection = m_collection;
    const std::unique_ptr<CObject> reply =
        tvx::hostlink::AskHost(m_instrument->m_chosen.host, m_instrument->m_commandLine.port, request,
                               RUNTIME_CLASS(OVIPNameListReply), m_timeoutMs);
    const auto* names = dynamic_cast<const OVIPNameListReply*>(reply.get());
    if (names == nullptr) {
        return false;
    }
    // Read before the reset, because CB_RESETCONTENT also clears the text in the box.
    CString text;
    GetWindowText(text);
    SendMessageW(m_hWnd, CB_RESETCONTENT, 0, 0);
    for (std::size_t i = 0; i < names->names.GetSize(); ++i) {
        const std::u16string name = tvx::Utf8ToUtf16(names->names[i].GetString());
        SendMessageW(m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    const std::u16string kept = tvx::Utf8ToUtf16(text.GetString());
    // A start index of -1 searches the list from its first entry.
    const LRESULT found = SendMessageW(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(kept.c_str()));
    // A text that is still listed is selected again; one the host does not know is put back as
    // typed.
    if (found != CB_ERR) {
        SendMessageW(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    } else {
        SetWindowText(text.GetString());
    }
    return true;
}

LRESULT HostNamePicker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A press below the box's own line falls in the open list and must not refill it. Fill runs
    // before the base class handles the press, so the new names are there when the list opens.
    if (message == WM_LBUTTONDOWN && static_cast<SHORT>(HIWORD(lParam)) < kComboBoxLineHeight) {
        Fill(); // the press on the box drops the list
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
