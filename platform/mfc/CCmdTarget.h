// The root of classes that handle messages, and the message maps that route window messages to
// their handlers by the framework's handler names (OnTimer, OnSysCommand, OnBnClickedCancel, ...).
// Each map entry holds a small adapter that unpacks the message parameters and calls the handler.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/win32/WinUser.h"

// Declared ahead because the adapter type below names it before the class is defined.
class CCmdTarget;

// Unpacks wParam/lParam and calls the handler; returns the message's result.
using AFX_PMSG_ADAPTER = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// One row of a map. It matches when message and code are equal and the id lies in nID..nLastID,
// both ends included: a row with ids 5 and 8 takes 5, 6, 7 and 8.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // the window message (WM_COMMAND and WM_NOTIFY for control notifications)
    UINT nCode;    // the notification code of WM_COMMAND or WM_NOTIFY, else 0
    UINT nID;      // the first control or command id of the entry, else 0
    UINT nLastID;  // the last id (the same as nID for a single one)
    // A null adapter marks the end of the table, so a real row must have one.
    AFX_PMSG_ADAPTER pfn;
};

// Links one class's rows to those of its base. The base is a function, not a pointer to a map, so
// the base map is built when the search first asks for it and needs no static initialization
// order. It is null at the root, which ends the search.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The adapters downcast the target with static_cast and no check, so an entry must be called with
// the object whose FindMessageEntry returned it, or one of the same class.
class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // The virtual function picks the map of the object's real class as the start of the search.
    // The links between maps use the static GetThisMessageMap instead; through the virtual one,
    // every step would lead back to the most derived map.
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

    // The first entry of this object's maps (most derived first) that handles the message, or nullptr.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message, WPARAM wParam, LPARAM lParam) const;

protected:
    // Protected rather than private, because END_MESSAGE_MAP in a derived class takes this
    // function's address.
    static const AFX_MSGMAP* GetThisMessageMap();
};

// Leaves the access level at protected, so members declared after it need their own label if they
// are to be public.
#define DECLARE_MESSAGE_MAP()                                                                                \
protected:                                                                                                   \
    static const AFX_MSGMAP* GetThisMessageMap();                                                            \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and a table that only END_MESSAGE_MAP closes, so the two are used as a
// pair with nothing but entry macros between them. The adapters are written inside a member
// function and can therefore call protected and private handlers. Naming a more distant class as
// baseClass would leave the handlers of the classes in between out of the search.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                               \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                                      \
        return GetThisMessageMap();                                                                          \
    }                                                                                                        \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                                        \
        using ThisClass [[maybe_unused]] = theClass;                                                         \
        using TheBaseClass = baseClass;                                                                      \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// The null row stops the search loop in FindMessageEntry. Each entry macro ends with its own
// comma, so this row can follow directly, also in a map with no entries.
#define END_MESSAGE_MAP()                                                                                    \
    { 0, 0, 0, 0, nullptr }                                                                                  \
    }                                                                                                        \
    ;                                                                                                        \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]};            \
    return &messageMap;                                                                                      \
    }

// Commands and control notifications (WM_COMMAND): handler `void ()`.
#define ON_COMMAND(id, memberFxn)                                                                            \
    {WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id),                                            \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                                                          \
         (static_cast<ThisClass*>(t)->*(memberFxn))();                                                       \
         return 0;                                                                                           \
     }},
// Like ON_COMMAND, but with a notification code that must match the high word of wParam. The
// control's window handle in lParam is not passed on.
#define ON_CONTROL(code, id, memberFxn)                                                                      \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                      \
     [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                                                          \
         (static_cast<ThisClass*>(t)->*(memberFxn))();                                                       \
         return 0;                                                                                           \
     }},
// Code 0 is also what ON_COMMAND stores, so both macros match the same messages for one id; in a
// table with both, the earlier row wins.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0 /* BN_CLICKED */, id, memberFxn)
// For control 1001, wParam 0x030003E9 splits into code 0x0300 and id 1001, which selects this row.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(0x0300 /* EN_CHANGE */, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(0x0200 /* EN_KILLFOCUS */, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(1 /* CBN_SELCHANGE */, id, memberFxn)

// WM_NOTIFY from a control: handler `void (NMHDR*, LRESULT*)`; the result is the message's result.
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id),                       \
     [](CCmdTarget* t, WPARAM, LPARAM l) -> LRESULT {                                                        \
         LRESULT result = 0;                                                                                 \
         (static_cast<ThisClass*>(t)->*(memberFxn))(reinterpret_cast<NMHDR*>(l), &result);                   \
         return result;                                                                                      \
     }},

// Any message: handler `LRESULT (WPARAM, LPARAM)`.
#define ON_MESSAGE(message, memberFxn)                                                                       \
    {static_cast<UINT>(message), 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                 \
         return (static_cast<ThisClass*>(t)->*(memberFxn))(w, l);                                            \
     }},

// Window messages with the framework's fixed handler names.
#define ON_WM_TIMER()                                                                                        \
    {WM_TIMER, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                                     \
         static_cast<ThisClass*>(t)->OnTimer(static_cast<UINT_PTR>(w));                                      \
         return 0;                                                                                           \
     }},
// The handler gets the whole wParam. The system uses its low four bits, so a comparison needs the
// mask 0xFFF0 first: 0xF012 becomes 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND()                                                                                   \
    {WM_SYSCOMMAND, 0, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                              \
         static_cast<ThisClass*>(t)->OnSysCommand(static_cast<UINT>(w), l);                                  \
         return 0;                                                                                           \
     }},
// Reports 0 whatever the handler did. OnPaint has to validate the area itself, usually with
// BeginPaint and EndPaint, or the system keeps asking for a repaint.
#define ON_WM_PAINT()                                                                                        \
    {WM_PAINT, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                                       \
         static_cast<ThisClass*>(t)->OnPaint();                                                              \
         return 0;                                                                                           \
     }},
// Here the handler's return value, an icon handle, becomes the message's result instead of a fixed
// 0.
#define ON_WM_QUERYDRAGICON()                                                                                \
    {WM_QUERYDRAGICON, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                               \
         return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(t)->OnQueryDragIcon());                    \
     }},
// The adapter only calls OnClose and reports 0, so whether the window is destroyed is up to the
// handler.
#define ON_WM_CLOSE()                                                                                        \
    {WM_CLOSE, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                                       \
         static_cast<ThisClass*>(t)->OnClose();                                                              \
         return 0;                                                                                           \
     }},
// The message comes while the window is being destroyed and its handle still works, so OnDestroy
// can release what depends on it but cannot keep the window open.
#define ON_WM_DESTROY()                                                                                      \
    {WM_DESTROY, 0, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                                     \
         static_cast<ThisClass*>(t)->OnDestroy();                                                            \
         return 0;                                                                                           \
     }},
