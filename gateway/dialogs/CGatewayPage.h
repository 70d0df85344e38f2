// What the four pages of the gateway sheet share: the gateway object and the apply flags they are
// built with, their filling when the page is first shown (with the wait cursor, then the cursor shown
// before), their apply when the sheet is confirmed, and the clamping of number edits that lose the
// focus.
#pragma once

#include "gateway/IEthernet.h"
#include "geometry/system/user/CPropertyPage.h"

#include <optional>
#include <span>

namespace Quorix::Gateway::Ethernet {

// A number edit and the range its value is kept in.
struct NumberField {
    int id;
    DWORD lowest;
    DWORD highest;
};

class CGatewayPage : public System::User::CPropertyPage {
public:
    CGatewayPage(IEthernet* gateway, DWORD* flags, HINSTANCE module, WORD templateId, LANGID language);

    BOOL OnInitDialog(HWND focus) override;
    LRESULT OnCommand(WORD id, WORD code, HWND control) override;
    // PSN_APPLY: Apply, then the answer that lets the sheet close.
    LRESULT OnNotify(WPARAM id, NMHDR* header) override;

protected:
    // Reads the device's values and shows them.
    virtual void Fill() = 0;
    virtual void Apply() = 0;
    // The page's number edits that are clamped when they lose the focus and when applied.
    virtual std::span<const NumberField> Fields() const { return {}; }

    // The field's edit as a number within its range (the edit shows it so), or nothing when the edit
    // holds no number.
    std::optional<DWORD> ClampedNumber(const NumberField& field);
    bool MayWrite() const;

    IEthernet* m_gateway;
    DWORD* m_flags;
};

} // namespace Quorix::Gateway::Ethernet
