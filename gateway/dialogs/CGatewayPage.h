// What the four pages of the gateway sheet share: the gateway object and the apply flags they are
// built with, their filling when the page is first shown (with the wait cursor, then the cursor shown
// before), their apply when the sheet is confirmed, and the clamping of number edits that a person
// changed, when they lose the focus and at apply.
#pragma once

#include "gateway/IEthernet.h"
#include "geometry/system/user/CPropertyPage.h"

#include <map>
#include <optional>
#include <span>
#include <string>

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
    // holds no number or still shows what the page was filled with: a value read from the device is
    // never changed unasked, even outside the edit's range.
    std::optional<DWORD> ClampedNumber(const NumberField& field);
    bool MayWrite() const;

    IEthernet* m_gateway;
    DWORD* m_flags;

private:
    std::string textOf(int id);

    std::map<int, std::string> m_filledTexts; // of the number edits, as Fill showed them
};

} // namespace Quorix::Gateway::Ethernet
