// What the maker's library gives its dialogs: a dialog run from the templates of the module that
// owns them, the dialog font, and the data exchange of numbers and texts.
#pragma once

#include "platform/mfc/CDialog.h"
#include "platform/mfc/CString.h"

class CDataExchange;

// A dialog whose template lives in a given module (a library's own resources).
class TVXModuleDialog : public CDialog {
public:
    using CDialog::CDialog;

    void UseTemplate(HINSTANCE module, UINT templateId);
    // Runs the template of the module; -1 when it is not there.
    INT_PTR DoModal() override;
    // The data exchange; false when a field was refused (the dialog stays open).
    bool Exchange(bool saveAndValidate);

protected:
    // Takes the controls; closes with IDOK only when every field was taken.
    void OnOK() override;

private:
    HINSTANCE m_module = nullptr;
};

class DlgFontCode {
public:
    // Records the font and prepares the dialog to run the module's template as it stands.
    static void PreModalWithFont(TVXModuleDialog& dialog, UINT templateId, WORD size, const CString& face,
                                 HINSTANCE module);
    static WORD lastFontSize;
    static CString lastFontFace;
};

class TVXDDXFunctions {
public:
    // A double shows as the shortest text that reads back to the same value. An edit that holds no
    // number gets "Please enter a number." and stops the exchange (Exchange returns false).
    static void DDX_TextTVX(CDataExchange* dx, int id, double& value);
    static void DDX_TextTVX(CDataExchange* dx, int id, int& value);
    static void DDX_TextTVX(CDataExchange* dx, int id, CString& value);
};
