/*
 * Keeps the items of a list-like control, each a text with a pointer-sized value, together with
 * one selected index, and answers the item messages for it. A control's window procedure passes a
 * message to HandleItemMessage with its own set of message ids; a false return means the message
 * is still the caller's to handle. Insert, Erase and Clear adjust the selection so that it stays
 * with the same item, or becomes -1 when that item goes.
 */
#include "platform/win32/detail/ItemList.h"

#include "platform/win32/detail/WindowClass.h"

#include <algorithm>

namespace tvx::detail {
namespace {

// Folds A to Z alone; other letters sort by their code unit.
char16_t folded(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool lessFolded(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return folded(x) < folded(y); });
}

} // namespace

int ItemList::Insert(int index, std::u16string text, bool sorted) {
    if (sorted) {
        // Relies on the items being in folded order already. A text equal to existing ones goes
        // after them: "B" put into a, b, c lands at index 2.
        const auto it = std::upper_bound(
            m_items.begin(), m_items.end(), text,
            [](const std::u16string& t, const Item& item) { return lessFolded(t, item.text); });
        index = static_cast<int>(it - m_items.begin());
    } else if (index < 0 || index > Count()) {
        index = Count();
    }
    m_items.insert(m_items.begin() + index, Item{std::move(text), 0});
    // An item at or behind the new one moves down by one. With no selection, -1 is below every
    // index and stays.
    if (selection >= index) {
        ++selection;
    }
    return index;
}

bool ItemList::Erase(int index) {
    if (!Valid(index)) {
        return false;
    }
    m_items.erase(m_items.begin() + index);
    if (selection == index) {
        selection = -1;
    } else if (selection > index) {
        // With item 4 selected, erasing item 2 makes the selection 3.
        --selection;
    }
    return true;
}

void ItemList::Clear() {
    m_items.clear();
    selection = -1;
}

int ItemList::Find(int after, std::u16string_view text, bool exact) const {
    const int n = Count();
    for (int step = 1; step <= n; ++step) {
        // The search starts behind the given item, wraps round and tests that item last: with 3
        // items and after = 1 the order is 2, 0, 1. A negative start begins at item 0.
        const int i = ((after < 0 ? -1 : after) + step) % n;
        const std::u16string& candidate = Text(i);
        if (exact ? NamesEqual(candidate, text)
                  : candidate.size() >= text.size() &&
                        NamesEqual(std::u16string_view(candidate).substr(0, text.size()), text)) {
            return i;
        }
    }
    return -1;
}

bool HandleItemMessage(ItemList& items, const ItemMessages& ids, bool sorted, UINT message, WPARAM wParam,
                       LPARAM lParam, LRESULT& result) {
    const int index = static_cast<int>(wParam);
    // Called just in the branches where lParam is a string; elsewhere it may be a buffer or a
    // plain value.
    const auto text = [&] {
        return lParam != 0 ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
    };
    if (message == ids.add) {
        result = items.Insert(-1, text(), sorted);
    } else if (message == ids.insert) {
        // An insert at a given position is never sorted, whatever the list's style; -1 appends.
        result = items.Insert(index, text(), false);
    } else if (message == ids.erase) {
        result = items.Erase(index) ? items.Count() : ids.error;
    } else if (message == ids.reset) {
        items.Clear();
        result = 0;
    } else if (message == ids.count) {
        result = items.Count();
    } else if (message == ids.getText) {
        if (!items.Valid(index) || lParam == 0) {
            result = ids.error;
        } else {
            const std::u16string& t = items.Text(index);
            // The caller's buffer must hold the text and its terminator, one more than the length
            // getTextLength reports.
            std::copy(t.begin(), t.end(), reinterpret_cast<WCHAR*>(lParam));
            reinterpret_cast<WCHAR*>(lParam)[t.size()] = u'\0';
            result = static_cast<LRESULT>(t.size());
        }
    } else if (message == ids.getTextLength) {
        result = items.Valid(index) ? static_cast<LRESULT>(items.Text(index).size()) : ids.error;
    } else if (message == ids.find || message == ids.findExact) {
        const int found = items.Find(index, text(), message == ids.findExact);
        result = found >= 0 ? found : ids.error;
    } else if (message == ids.getData) {
        result = items.Valid(index) ? items.Data(index) : ids.error;
    } else if (message == ids.setData) {
        if (items.Valid(index)) {
            items.SetData(index, lParam);
            result = 0;
        } else {
            result = ids.error;
        }
    } else {
        return false;
    }
    return true;
}

} // namespace tvx::detail
