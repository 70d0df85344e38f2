/*
 * Fills a gateway page and keeps edited numbers within their range. OnInitDialog lets the derived
 * page's Fill show its values and then records the text of each edit listed by Fields.
 * ClampedNumber compares with that record, both when an edit loses the focus and when a page calls
 * it during Apply, so the recording must come after Fill.
 */
#include "gateway/dialogs/CGatewayPage.h"

#include "gateway/dialogs/ApplyFlags.h"
#include "gateway/dialogs/Cursors.h"
#include "platform/win32/CommCtrl.h"

#include <algorithm>

namespace Quorix::Gateway::Ethernet {

CGatewayPage::CGatewayPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, WORD templateId,
                           LANGID language)
    : CPropertyPage(module, templateId, language), m_gateway(gateway), m_flags(flags) {}

BOOL CGatewayPage::OnInitDialog(HWND focus) {
    CPropertyPage::OnInitDialog(focus);
    const WaitCursor wait;
    Fill();
    for (const NumberField& field : Fields()) {
        m_filledTexts[field.id] = textOf(field.id);
    }
    return TRUE;
}

LRESULT CGatewayPage::OnCommand(WORD id, WORD code, HWND control) {
    if (code == EN_KILLFOCUS) {
        const std::span<const NumberField> fields = Fields();
        const auto field =
            std::find_if(fields.begin(), fields.end(), [id](const NumberField& f) { return f.id == id; });
        if (field != fields.end()) {
            ClampedNumber(*field);
        }
    }
    return CPropertyPage::OnCommand(id, code, control);
}

LRESULT CGatewayPage::OnNotify(WPARAM id, NMHDR* header) {
    if (header != nullptr && header->code == PSN_APPLY) {
        Apply();
        // The sheet reads its answer from DWLP_MSGRESULT; the TRUE returned only says that the
        // message was handled.
        SetWindowLongPtrW(GetHwnd(), DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
    }
    return CPropertyPage::OnNotify(id, header);
}

std::string CGatewayPage::textOf(int id) {
    char text[64] = {};
    GetDlgItemText(id, text, sizeof text);
    return text;
}

std::optional<DWORD> CGatewayPage::ClampedNumber(const NumberField& field) {
    if (textOf(field.id) == m_filledTexts[field.id]) {
        return std::nullopt;
    }
    BOOL translated = FALSE;
    const UINT value = GetDlgItemInt(field.id, &translated, FALSE);
    // An empty edit, or a number too large for a UINT, does not translate and keeps its text.
    if (!translated) {
        return std::nullopt;
    }
    // With a highest of 10000, a typed 20000 becomes 10000 and is shown so.
    const DWORD clamped = std::clamp<DWORD>(value, field.lowest, field.highest);
    if (clamped != value) {
        SetDlgItemInt(field.id, clamped, FALSE);
    }
    return clamped;
}

bool CGatewayPage::MayWrite() const {
    return (*m_flags & ApplyFlags::kMayWrite) != 0;
}

} // namespace Quorix::Gateway::Ethernet
