// The items of a list box or a combo box: texts with a pointer-sized value each, and a selection.
#pragma once

#include "platform/win32/WinTypes.h"

#include <string>
#include <vector>

namespace tvx::detail {

class ItemList {
public:
    // The index where the text went (sorted lists keep ASCII case-insensitive order), or -1.
    int Insert(int index, std::u16string text, bool sorted);
    bool Erase(int index);
    void Clear();
    int Count() const { return static_cast<int>(m_items.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    const std::u16string& Text(int index) const { return m_items[static_cast<std::size_t>(index)].text; }
    LPARAM Data(int index) const { return m_items[static_cast<std::size_t>(index)].data; }
    void SetData(int index, LPARAM data) { m_items[static_cast<std::size_t>(index)].data = data; }
    // The first item after `after` (cyclic, -1 from the start) that begins with (or, exact, equals)
    // the text without regard to ASCII case; -1 when none.
    int Find(int after, std::u16string_view text, bool exact) const;

    int selection = -1;

private:
    struct Item {
        std::u16string text;
        LPARAM data = 0;
    };
    std::vector<Item> m_items;
};

// Handles the messages that list boxes and combo boxes share, given their message numbers; the
// result of the message, or nothing for a message of another kind.
struct ItemMessages {
    UINT add, insert, erase, reset, count, getText, getTextLength, find, findExact, getData, setData;
    LRESULT error;
};
bool HandleItemMessage(ItemList& items, const ItemMessages& ids, bool sorted, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT& result);

} // namespace tvx::detail
