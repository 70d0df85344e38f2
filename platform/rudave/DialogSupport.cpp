/*
 * Runs dialogs from a chosen module's templates and moves numbers and texts between controls and
 * variables. OnOK goes through Exchange to UpdateData; a number field that cannot be taken shows a
 * message and throws FieldRefused, which Exchange turns into false, so the dialog stays open. The
 * template must be set, by UseTemplate or PreModalWithFont, before DoModal looks it up.
 */
#include "platform/rudave/DialogSupport.h"

#include "platform/mfc/Afx.h"
#include "platform/mfc/CDataExchange.h"
#include "platform/rudave/StringHelper.h"
#include "platform/win32/WinRes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

WORD DlgFontCode::lastFontSize = 0;
CString DlgFontCode::lastFontFace;

namespace {

// Thrown by a refused field; ends the exchange.
struct FieldRefused {};

// The fewest digits that read back as the value, written out in full where "%g" would switch to
// an exponent only for want of digits (10 as "10", not "1e+01"); tiny and huge values keep it.
CString shortest(double value) {
    char text[40];
    int precision = 1;
    // When no precision from 1 to 16 reads back equal, the loop ends at 17, which is enough for
    // every finite double. A NaN never compares equal and ends there too.
    for (; precision < 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*g", precision, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    const int exponent = value == 0.0 || !std::isfinite(value)
                             ? 0
                             : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // 1200 reads back from two digits as "1.2e+03"; its exponent 3 raises the precision to 4, and
    // "%g" then prints "1200".
    if (exponent >= precision && exponent < 17) {
        precision = exponent + 1;
    }
    std::snprintf(text, sizeof text, "%.*g", precision, value);
    return CString(text);
}

[[noreturn]] void refuse() {
    AfxMessageBox("Please enter a number.", MB_OK);
    throw FieldRefused{};
}

} // namespace

void TVXModuleDialog::UseTemplate(HINSTANCE module, UINT templateId) {
    m_module = module;
    m_nIDTemplate = templateId;
}

INT_PTR TVXModuleDialog::DoModal() {
    const HRSRC resource = FindResourceW(m_module, MAKEINTRESOURCEW(m_nIDTemplate), RT_DIALOG);
    const void* dialogTemplate =
        resource != nullptr ? LockResource(LoadResource(m_module, resource)) : nullptr;
    if (dialogTemplate == nullptr) {
        return -1;
    }
    return RunModalTemplate(m_module, dialogTemplate);
}

bool TVXModuleDialog::Exchange(bool saveAndValidate) {
    try {
        UpdateData(saveAndValidate ? TRUE : FALSE);
    } catch (const FieldRefused&) {
        // Fields taken before the refused one keep their new values; nothing here rolls them back.
        return false;
    }
    return true;
}

void TVXModuleDialog::OnOK() {
    if (Exchange(true)) {
        EndDialog(IDOK);
    }
}

void DlgFontCode::PreModalWithFont(TVXModuleDialog& dialog, UINT templateId, WORD size, const CString& face,
                                   HINSTANCE module) {
    // The font is only remembered, in statics that all dialogs share; it is not applied to the
    // template.
    lastFontSize = size;
    lastFontFace = face;
    dialog.UseTemplate(module, templateId);
}

void TVXDDXFunctions::DDX_TextTVX(CDataExchange* dx, int id, double& value) {
    CWnd& dialog = *dx->m_pDlgWnd;
    if (!dx->m_bSaveAndValidate) {
        dialog.SetDlgItemText(id, shortest(value));
        return;
    }
    CString text;
    dialog.GetDlgItemText(id, text);
    double read = 0.0;
    if (!StringHelper::ReadDouble(text, read)) {
        refuse();
    }
    // Assigned only after the text has parsed, so a refused field leaves the variable as it was.
    value = read;
}

void TVXDDXFunctions::DDX_TextTVX(CDataExchange* dx, int id, int& value) {
    if (!dx->m_bSaveAndValidate) {
        // In full digits: the shortest form of a double could show 20 as "2e+01".
        CString text;
        text.Format("%d", value);
        dx->m_pDlgWnd->SetDlgItemText(id, text);
        return;
    }
    // Read as a double first, so that "2.5" is refused below instead of being cut to 2.
    double number = value;
    DDX_TextTVX(dx, id, number);
    if (dx->m_bSaveAndValidate) {
        // Checked before the cast, which is undefined outside int's range. A NaN fails the first
        // test, an infinity the second.
        if (number != std::floor(number) || std::fabs(number) > 2147483647.0) {
            refuse();
        }
        value = static_cast<int>(number);
    }
}

void TVXDDXFunctions::DDX_TextTVX(CDataExchange* dx, int id, CString& value) {
    CWnd& dialog = *dx->m_pDlgWnd;
    if (dx->m_bSaveAndValidate) {
        dialog.GetDlgItemText(id, value);
    } else {
        dialog.SetDlgItemText(id, value);
    }
}
