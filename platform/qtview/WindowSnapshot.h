// What the view shows of one top-level window and its controls, read on the thread that owns the
// window (the dialog driver's reading of a dialog's state, with the class and style the view needs
// to choose its widgets) and shown on the display's thread.
#pragma once

#include "platform/win32/WinTypes.h"

#include <QImage>
#include <QRect>

#include <string>
#include <thread>
#include <vector>

namespace tvx::qtview {

struct ControlSnapshot {
    HWND window = nullptr;
    int id = 0;
    std::string kind; // the driver's kinds: button, checkbox, radio, group, static, edit, combo, ...
    DWORD style = 0;
    QRect rect; // in the client area of its top-level window
    bool enabled = true;
    bool visible = true;
    std::string text; // UTF-8
    int checked = 0;
    std::vector<std::string> items;             // of a list or combo box
    std::vector<std::string> columns;           // of a list view
    std::vector<std::vector<std::string>> rows; // a list view's cells, a tree view's text per row
    std::vector<int> depths;                    // a tree view's row depths
    int selected = -1;
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    std::vector<std::string> drawing; // what the control painted itself (the latest lines)
    QImage bitmap;                    // a bitmap static's image, rows from the top
};

struct WindowSnapshot {
    HWND window = nullptr;
    std::thread::id thread;
    bool visible = false;
    bool modal = false;
    std::string caption;
    QRect client;                     // the client area on the screen
    int focus = -1;                   // the id of the control with the focus
    std::vector<std::string> drawing; // what the window painted on its client area
    std::vector<std::string> pages;   // a property sheet's page captions
    int page = -1;                    // and the active one
    std::vector<ControlSnapshot> controls;
};

// On the thread that owns the window.
WindowSnapshot TakeSnapshot(HWND topLevel);
// The top-level window a window belongs to (itself when it is one).
HWND TopLevelOf(HWND hwnd);

} // namespace tvx::qtview
