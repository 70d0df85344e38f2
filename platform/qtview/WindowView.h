// The widget that shows one top-level window of the stand-in: its caption, its client area at the
// window's place and size, and a widget per control; a property sheet gets its tab strip on top. Keys its
// controls leave (Enter, Escape, the function keys) and the close box go to the window as the driver's
// actions.
#pragma once

#include "platform/qtview/ControlWidgets.h"
#include "platform/qtview/WindowSnapshot.h"

#include <QWidget>

class QTabBar;

#include <map>

namespace tvx::qtview {

class WindowView : public QWidget {
public:
    WindowView(HWND window, Act act);

    void Apply(const WindowSnapshot& snapshot);
    // Drops the widget of a control that is gone; false when the control is not in this window.
    bool RemoveControl(HWND control);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Shown {
        QWidget* widget = nullptr;
        std::string kind;
    };

    HWND m_window;
    Act m_act;
    // A property sheet's tab strip, above its controls.
    void showPages(const WindowSnapshot& snapshot);

    std::map<HWND, Shown> m_controls;
    QRect m_client;
    QTabBar* m_tabs = nullptr;
    std::vector<std::string> m_drawing; // what the window painted itself
    int m_top = 0;                      // the height of the tab strip
};

} // namespace tvx::qtview
