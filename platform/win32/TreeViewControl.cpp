// The "SysTreeView32" class: items under items, each with a text and a value, all shown expanded;
// one selected item. A person selects with the mouse (CommCtrl.h says how rows are counted).
#include "platform/win32/CommCtrl.h"
#include "platform/win32/detail/ControlState.h"
#include "platform/win32/detail/WindowClass.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tvx::detail {
namespace {

// One item and its links in both directions: its id stands in its parent's children, or in the
// roots when parent is 0.
struct TreeItem {
    ULONG_PTR parent = 0; // 0: a root
    std::u16string text;
    LPARAM data = 0;
    std::vector<ULONG_PTR> children;
};

// An item is held in two places, the map and one sibling list, and insert and erase keep the two
// in step. Ids count up from 1 and are not reused, so 0 can mean "no item" and an old handle does
// not come to name a newer item.
struct TreeViewState : ControlState {
    std::map<ULONG_PTR, TreeItem> items; // by handle value, from 1
    std::vector<ULONG_PTR> roots;
    ULONG_PTR next = 1;
    ULONG_PTR selected = 0;

    // A nonzero parent must already exist, because items[parent] would otherwise create an empty
    // item. The reference stays good while other items are added, as std::map does not move its
    // elements.
    std::vector<ULONG_PTR>& siblingsOf(ULONG_PTR parent) {
        return parent == 0 ? roots : items[parent].children;
    }

    // The rows as shown: a parent before its children.
    void rows(const std::vector<ULONG_PTR>& level, std::vector<ULONG_PTR>& out) const {
        for (const ULONG_PTR id : level) {
            out.push_back(id);
            rows(items.at(id).children, out);
        }
    }

    // Removes an item with its whole subtree, children first, so that a child's parent is still in
    // the map when the child takes itself off the list. An unknown id is ignored.
    void erase(ULONG_PTR id) {
        const auto found = items.find(id);
        if (found == items.end()) {
            return;
        }
        // A copy, since the nested erase removes the child from the very list being walked.
        const std::vector<ULONG_PTR> children = found->second.children;
        for (const ULONG_PTR child : children) {
            erase(child);
        }
        std::erase(siblingsOf(found->second.parent), id);
        // Runs for descendants as well, so the selection is dropped wherever in the subtree it
        // was.
        if (selected == id) {
            selected = 0;
        }
        items.erase(id);
    }
};

ULONG_PTR idOf(HTREEITEM item) {
    return reinterpret_cast<ULONG_PTR>(item);
}

HTREEITEM handleOf(ULONG_PTR id) {
    return reinterpret_cast<HTREEITEM>(id);
}

// Adds an item and returns its handle, or 0 when the named parent does not exist. The place among
// the siblings is settled first; the list and the map change together at the end.
LRESULT insert(TreeViewState& state, const TVINSERTSTRUCTW& request) {
    const ULONG_PTR parent =
        request.hParent == nullptr || request.hParent == TVI_ROOT ? 0 : idOf(request.hParent);
    if (parent != 0 && !state.items.contains(parent)) {
        return 0;
    }
    std::vector<ULONG_PTR>& siblings = state.siblingsOf(parent);
    auto at = siblings.end();
    if (request.hInsertAfter == TVI_FIRST) {
        at = siblings.begin();
    } else if (request.hInsertAfter != TVI_LAST && request.hInsertAfter != nullptr) {
        // The new item goes right behind the named sibling. A handle not found among these
        // siblings puts it at the end.
        at = std::find(siblings.begin(), siblings.end(), idOf(request.hInsertAfter));
        at = at == siblings.end() ? at : at + 1;
    }
    const ULONG_PTR id = state.next++;
    TreeItem item;
    item.parent = parent;
    if ((request.item.mask & TVIF_TEXT) != 0 && request.item.pszText != nullptr) {
        item.text = request.item.pszText;
    }
    item.data = (request.item.mask & TVIF_PARAM) != 0 ? request.item.lParam : 0;
    siblings.insert(at, id);
    state.items.emplace(id, std::move(item));
    return reinterpret_cast<LRESULT>(handleOf(id));
}

// Answers one step of a walk through the tree, with 0 for "none". The root and caret relations
// come first because they do not depend on id; the others need a known item.
ULONG_PTR nextItem(TreeViewState& state, UINT relation, ULONG_PTR id) {
    if (relation == TVGN_ROOT) {
        return state.roots.empty() ? 0 : state.roots.front();
    }
    if (relation == TVGN_CARET) {
        return state.selected;
    }
    const auto found = state.items.find(id);
    if (found == state.items.end()) {
        return 0;
    }
    const TreeItem& item = found->second;
    if (relation == TVGN_PARENT) {
        return item.parent;
    }
    if (relation == TVGN_CHILD) {
        return item.children.empty() ? 0 : item.children.front();
    }
    const std::vector<ULONG_PTR>& siblings = state.siblingsOf(item.parent);
    // The search finds id, since an item in the map also stands in its parent's list, so at can be
    // read on both sides once the ends are checked.
    const auto at = std::find(siblings.begin(), siblings.end(), id);
    if (relation == TVGN_NEXT) {
        return at + 1 == siblings.end() ? 0 : *(at + 1);
    }
    if (relation == TVGN_PREVIOUS) {
        return at == siblings.begin() ? 0 : *(at - 1);
    }
    return 0;
}

LRESULT getItem(TreeViewState& state, TVITEMW& request) {
    const auto found = state.items.find(idOf(request.hItem));
    if (found == state.items.end()) {
        return FALSE;
    }
    if ((request.mask & TVIF_TEXT) != 0 && request.pszText != nullptr && request.cchTextMax > 0) {
        // cchTextMax counts the terminator too: with room for 4, "Hello" is copied as "Hel" and a
        // zero.
        const std::size_t n =
            std::min(found->second.text.size(), static_cast<std::size_t>(request.cchTextMax - 1));
        std::copy_n(found->second.text.begin(), n, request.pszText);
        request.pszText[n] = u'\0';
    }
    if ((request.mask & TVIF_PARAM) != 0) {
        request.lParam = found->second.data;
    }
    return TRUE;
}

// Sends WM_NOTIFY and hands back the parent's answer. The structure can live on the stack because
// SendMessageW returns after the parent has handled it.
LRESULT notify(HWND hwnd, UINT code, UINT action, ULONG_PTR oldItem, ULONG_PTR newItem) {
    NMTREEVIEWW info;
    info.hdr = NMHDR{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), code};
    info.action = action;
    info.itemOld.hItem = handleOf(oldItem);
    info.itemNew.hItem = handleOf(newItem);
    return SendMessageW(GetParent(hwnd), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
}

// A press at height y: the row under it becomes the selection, then the click is told.
void press(HWND hwnd, TreeViewState& state, LPARAM point, UINT clickCode) {
    SetFocus(hwnd);
    std::vector<ULONG_PTR> shown;
    state.rows(state.roots, shown);
    const int y = static_cast<SHORT>(HIWORD(point));
    // Negative heights are sorted out before the division, which rounds towards zero and would
    // otherwise count a press just above the control as row 0. If a row were 16 high, y = 40 would
    // give row 2.
    const int row = y < 0 ? -1 : y / kTreeViewRowHeight;
    if (row >= 0 && row < static_cast<int>(shown.size()) &&
        shown[static_cast<std::size_t>(row)] != state.selected) {
        // The selection changes before the parent hears of it, so a handler asking for the caret
        // item gets the new one. A press on the selected row, or below the last row, leads
        // straight to the click notice.
        const ULONG_PTR old = state.selected;
        state.selected = shown[static_cast<std::size_t>(row)];
        notify(hwnd, TVN_SELCHANGEDW, TVC_BYMOUSE, old, state.selected);
    }
    notify(hwnd, clickCode, 0, 0, 0);
}

} // namespace

LRESULT TreeViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    TreeViewState* state = ControlStateOf<TreeViewState>(hwnd);
    if (state == nullptr) {
        return 0;
    }
    switch (message) {
    case TVM_INSERTITEMW:
        return lParam == 0 ? 0 : insert(*state, *reinterpret_cast<const TVINSERTSTRUCTW*>(lParam));
    case TVM_DELETEITEM: {
        const HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        if (item == TVI_ROOT || item == nullptr) {
            // Copied because erase takes entries out of state->roots during the loop.
            const std::vector<ULONG_PTR> roots = state->roots;
            for (const ULONG_PTR id : roots) {
                state->erase(id);
            }
            return TRUE;
        }
        // Looked up beforehand, as the item is gone after erase.
        const bool known = state->items.contains(idOf(item));
        state->erase(idOf(item));
        return known ? TRUE : FALSE;
    }
    case TVM_EXPAND:
        // Nothing is stored, since items are shown expanded at all times; the answer tells whether
        // the item exists.
        return state->items.contains(idOf(reinterpret_cast<HTREEITEM>(lParam))) ? TRUE : FALSE;
    case TVM_GETCOUNT:
        return static_cast<LRESULT>(state->items.size());
    case TVM_GETNEXTITEM:
        return reinterpret_cast<LRESULT>(
            handleOf(nextItem(*state, static_cast<UINT>(wParam), idOf(reinterpret_cast<HTREEITEM>(lParam)))));
    case TVM_SELECTITEM: {
        const ULONG_PTR id = idOf(reinterpret_cast<HTREEITEM>(lParam));
        // A null item clears the selection and an unknown one is refused. The parent is not
        // notified on this path, unlike after a press.
        if (wParam != TVGN_CARET || (id != 0 && !state->items.contains(id))) {
            return FALSE;
        }
        state->selected = id;
        return TRUE;
    }
    case TVM_GETITEMW:
        return lParam == 0 ? FALSE : getItem(*state, *reinterpret_cast<TVITEMW*>(lParam));
    case WM_LBUTTONDOWN:
        press(hwnd, *state, lParam, NM_CLICK);
        return 0;
    case WM_LBUTTONDBLCLK:
        press(hwnd, *state, lParam, NM_DBLCLK);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace tvx::detail
