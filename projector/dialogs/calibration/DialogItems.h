// Dialog-item helpers the calibration dialogs share: texts of edits and groups, and the report list
// of targets with its right-aligned columns, one row per target, rows found by the name in column 0.
#pragma once

#include "geometry/system/user/CDialogBase.h"
#include "geometry/system/user/CWindowListView.h"

#include <string>
#include <string_view>

namespace Quorix::Device::Projector::Calibration {

// The item's text, read into a buffer of `capacity` characters.
std::u16string ItemText(System::User::CDialogBase& dialog, int id, int capacity = 128);
void SetItemText(System::User::CDialogBase& dialog, int id, std::u16string_view text);
void EnableItem(System::User::CDialogBase& dialog, int id, bool enable);

struct ListColumn {
    const char16_t* header;
    int width;
};

class TargetList : public System::User::CWindowListView {
public:
    // A cell holds a whole target name and its terminator.
    static constexpr int kCellCapacity = 256;

    using CWindowListView::CWindowListView;

    // Full-row selection and the columns, all right-aligned.
    void Prepare(std::initializer_list<ListColumn> columns);
    int Count() const;
    // Appends a row with the name; its index.
    int Append(std::u16string_view name);
    void SetCell(int row, int column, std::u16string_view text);
    std::u16string Cell(int row, int column);
    // The selected row, -1 for none.
    int Selected() const;
    // Selects and focuses the row.
    void Select(int row);
    void Delete(int row);
    void EnsureVisible(int row);
    // Scrolls by rows (down when positive).
    void ScrollRows(int rows);
    // The row whose name is exactly the text, -1 for none.
    int Find(std::u16string_view name);
};

} // namespace Quorix::Device::Projector::Calibration
