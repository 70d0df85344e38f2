/*
 * Builds and runs the two modal device sheets. Each function gets an object from the projector
 * first and gives up with 0 if there is none, then creates the title, the sheet and the pages as
 * locals, so they all live until the modal loop has ended. The status sheet chooses its pages by
 * firmware version; the properties sheet lets its parameter page work on a copy and hands that
 * copy back to the projector when the sheet is confirmed.
 */
#include "projector/dialogs/device/DeviceSheets.h"

#include "geometry/system/CExecutable.h"
#include "geometry/system/user/CPropertySheet.h"
#include "geometry/system/user/LoadString.h"
#include "projector/dialogs/device/CDialogParameterPage.h"
#include "projector/dialogs/device/StatusPages.h"
#include "projector/dialogs/device/TablePages.h"

#include <array>

namespace Quorix::Device::Projector {

namespace {

constexpr UINT kStatusTitle = 102;
constexpr UINT kPropertiesTitle = 103;
constexpr DWORD kFirstExtendedFirmware = 213;

// Read when a properties sheet is built, so a change does not affect a sheet that is already open.
bool g_editParameters = false;

// The sheet's title: the string in the caller's language, else the built-in title.
class SheetTitle {
public:
    SheetTitle(UINT id, LANGID language, const WCHAR* builtIn) {
        if (!System::User::LoadString(id, m_text.data(), language)) {
            // Copies at most one character less than the array holds, so the zero in its last
            // element still ends a text that had to be cut.
            std::u16string_view(builtIn).copy(m_text.data(), m_text.size() - 1);
        }
    }
    const WCHAR* Text() const { return m_text.data(); }

private:
    std::array<WCHAR, System::User::kStringCapacity> m_text{};
};

// A sheet without Apply and context-help buttons; the title must outlive the sheet.
class DeviceSheet : public System::User::CPropertySheet {
public:
    DeviceSheet(HWND parent, const SheetTitle& title) : CPropertySheet(parent, title.Text()) {
        // Adds to the flags the base class has set; this has to happen before DoModal uses the
        // header.
        GetHeader().dwFlags |= PSH_NOAPPLYNOW | PSH_NOCONTEXTHELP;
    }
};

} // namespace

namespace Status {
class CPropertySheet : public DeviceSheet {
public:
    using DeviceSheet::DeviceSheet;
};
} // namespace Status

namespace Properties {
class CPropertySheet : public DeviceSheet {
public:
    using DeviceSheet::DeviceSheet;
};
} // namespace Properties

int RunStatusSheet(IProjector* projector, LANGID language, HWND parent) {
    if (projector == nullptr) {
        return 0;
    }
    IInfo* info = projector->GetInfo(TRUE);
    if (info == nullptr) {
        return 0;
    }
    const HINSTANCE module = System::CExecutable::LibraryModule();
    const SheetTitle title(kStatusTitle, language, u"Projector Device Status");
    // The title is declared before the sheet and so is destroyed after it, which keeps the text
    // valid for as long as the sheet may use it.
    Status::CPropertySheet sheet(parent, title);
    Status::CDialogInfoPage common(module, language, projector);
    Status::CDialogRemotePage remote(module, language, projector);
    Status::CDialogTrackingPage tracking(module, language, projector);
    Status::CDialogProjectionPage projection(module, language, projector);
    Status::CDialogMainboardPage mainboard(module, language, projector);
    Status::CDialogChecksumPage checksums(module, language, projector);
    bool all = sheet.AddPage(common) && sheet.AddPage(remote) && sheet.AddPage(tracking);
    if (info->GetFirmwareVersion() >= kFirstExtendedFirmware) {
        // The additions stand before "all", so these pages are tried even if one of the first
        // three failed. Within the chain, the first failure skips the pages after it.
        all = sheet.AddPage(projection) && sheet.AddPage(mainboard) && sheet.AddPage(checksums) && all;
    }
    // The sheet runs even if a page could not be added; the return value reports the failure
    // afterwards.
    sheet.DoModal();
    info->Release();
    return all ? 1 : 0;
}

void SetParameterPageEditMode(bool edit) {
    g_editParameters = edit;
}

int RunPropertiesSheet(IProjector* projector, LANGID language, HWND parent) {
    if (projector == nullptr) {
        return 0;
    }
    IParameter* parameter = projector->GetParameter();
    if (parameter == nullptr) {
        return 0;
    }
    const HINSTANCE module = System::CExecutable::LibraryModule();
    const SheetTitle title(kPropertiesTitle, language, u"Projector Device Properties");
    Properties::CPropertySheet sheet(parent, title);
    // The page borrows the copy, so this function must keep its reference until the sheet has
    // closed.
    Properties::CDialogParameterPage parameters(module, language, projector, parameter, g_editParameters);
    Properties::CDialogLinearizationPage linearization(module, language, projector);
    Properties::CDialogGeoCorrectionPage geoCorrection(module, language, projector);
    Properties::CDialogStateSpacePage stateSpace(module, language, projector);
    const bool all = sheet.AddPage(parameters) && sheet.AddPage(linearization) &&
                     sheet.AddPage(geoCorrection) && sheet.AddPage(stateSpace);
    // A result of 0 discards the edits, because they exist in the copy alone. The return value
    // tells whether the pages were added, not whether the parameters were stored.
    if (sheet.DoModal() != 0) {
        projector->SetParameter(parameter);
    }
    parameter->Release();
    return all ? 1 : 0;
}

} // namespace Quorix::Device::Projector
