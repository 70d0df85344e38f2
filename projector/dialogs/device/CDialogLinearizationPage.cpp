/*
 * Shows the two linearization tables of a projector, each with a caption and a drawn curve, and
 * saves either one to a file. showAxis() fetches a table, writes its caption, renders it into a
 * bitmap and hands that to a picture control. Tables and bitmaps stay in members until the
 * destructor, because the save buttons and the picture controls go on using them.
 */
#include "geometry/system/user/FileDialogs.h"
#include "platform/win32/CommCtrl.h"
#include "projector/dialogs/calibration/DialogItems.h"
#include "projector/dialogs/device/LinearizationDrawing.h"
#include "projector/dialogs/device/TablePages.h"

#include <cstdio>
#include <cstring>

namespace Quorix::Device::Projector::Properties {
namespace {

// One row per table: its control ids and its texts. The caption is a printf format that must take
// six unsigned values and then a double, the order in which captionOf() passes them.
struct Axis {
    int group;
    int frame;
    int picture;
    int save;
    const char* caption;
    const char16_t* saveTitle;
};

// The row number is also the index into m_tables and m_drawings and the number passed to
// GetLinearizationTable: 0 for PHI, 1 for THETA.
constexpr std::array<Axis, 2> kAxes{{
    {1021, 1022, 1023, 1031, "PHI (%u/%02u/%02u %02u:%02u:%02u) Slope: %.4f", u"Save Lin table PHI"},
    {1026, 1024, 1025, 1032, "THETA (%u/%02u/%02u %02u:%02u:%02u) Slope: %.4f", u"Save Lin table THETA"},
}};

std::u16string captionOf(const Axis& axis, const ILinearizationTable& table) {
    // Zeroed first, so a time that is not filled in prints as zeros.
    SYSTEMTIME t{};
    table.GetModificationTime(&t);
    char text[128];
    const int n = std::snprintf(text, sizeof text, axis.caption, unsigned{t.wYear}, unsigned{t.wMonth},
                                unsigned{t.wDay}, unsigned{t.wHour}, unsigned{t.wMinute}, unsigned{t.wSecond},
                                static_cast<double>(table.GetSlope()));
    // snprintf returns the length it wanted, not what fitted. A result of 200 is cut to the 127
    // characters present, and a negative one gives an empty caption.
    return std::u16string(text, text + (n < 0 ? 0 : std::min<int>(n, sizeof text - 1)));
}

} // namespace

CDialogLinearizationPage::~CDialogLinearizationPage() {
    for (ILinearizationTable* table : m_tables) {
        if (table != nullptr) {
            table->Release();
        }
    }
    // A static control does not free a bitmap set with STM_SETIMAGE, so the page deletes its own
    // drawings.
    for (const HBITMAP drawing : m_drawings) {
        if (drawing != nullptr) {
            DeleteObject(drawing);
        }
    }
}

BOOL CDialogLinearizationPage::OnInitDialog(HWND) {
    showAxis(0);
    showAxis(1);
    return TRUE;
}

void CDialogLinearizationPage::showAxis(int index) {
    const Axis& axis = kAxes[static_cast<std::size_t>(index)];
    // A reference to the member, so the fetched table is kept for saving and release even if no
    // bitmap can be made.
    ILinearizationTable*& table = m_tables[static_cast<std::size_t>(index)];
    table = m_projector != nullptr ? m_projector->GetLinearizationTable(static_cast<DWORD>(index)) : nullptr;
    if (table == nullptr) {
        return;
    }
    Calibration::SetItemText(*this, axis.group, captionOf(axis, *table));
    RECT frame{};
    GetClientRect(GetDlgItem(axis.frame).GetHwnd(), &frame);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
    const int w = frame.right;
    const int h = frame.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height makes the bitmap bottom-up: the first row in memory is the lowest on
    // screen.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const HDC dc = GetDC(GetHwnd());
    void* bits = nullptr;
    const HBITMAP drawing = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ReleaseDC(GetHwnd(), dc);
    if (drawing == nullptr) {
        return;
    }
    // The copy relies on getting no more than w times h pixels, the size of the section. At 32
    // bits a row needs no padding, so one memcpy covers the picture: a width of 101 takes 404
    // bytes, already a multiple of four.
    const std::vector<std::uint32_t> pixels =
        DrawLinearization([table](long i) { return table->GetValue(i); }, table->GetCount(), w, h);
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(std::uint32_t));
    m_drawings[static_cast<std::size_t>(index)] = drawing;
    const auto previous = reinterpret_cast<HBITMAP>(
        SendDlgItemMessage(axis.picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(drawing)));
    if (previous != nullptr && previous != drawing) {
        DeleteObject(previous); // an image the static held before is the page's to free
    }
}

LRESULT CDialogLinearizationPage::OnCommand(WORD id, WORD code, HWND control) {
    for (std::size_t i = 0; i < kAxes.size(); ++i) {
        if (id == kAxes[i].save && code == BN_CLICKED) {
            std::array<WCHAR, System::User::kPathCapacity> path{};
            if (m_tables[i] != nullptr && System::User::SaveFileDialog(kAxes[i].saveTitle, path.data())) {
                m_tables[i]->Save(path.data());
            }
            return 0;
        }
    }
    return CDevicePage::OnCommand(id, code, control);
}

} // namespace Quorix::Device::Projector::Properties
