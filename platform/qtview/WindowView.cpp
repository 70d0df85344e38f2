/*
 * Keeps a Qt window in step with one program window. Apply brings title, tabs, place, recorded
 * paint and the widget of each control, found by its window handle, up to date with a snapshot.
 * What a person does goes the other way, as an action through m_act, and its result shows when a
 * later snapshot arrives. The tab bar takes m_top pixels above the client area, so controls and
 * painting move down by that much.
 */
#include "platform/qtview/WindowView.h"

#include "platform/qtview/Painting.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/WinUser.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTabBar>

#include <QSignalBlocker>

#include <set>
#include <string>

namespace tvx::qtview {

WindowView::WindowView(HWND window, Act act)
    : QWidget(nullptr, Qt::Dialog), m_window(window), m_act(std::move(act)) {
    setProperty("tvxWindow", QVariant::fromValue(reinterpret_cast<quintptr>(window)));
}

void WindowView::Apply(const WindowSnapshot& snapshot) {
    // Qt heeds a changed modality when a window is next shown, so it is set before show().
    if (!isVisible() && snapshot.modal) {
        setWindowModality(Qt::ApplicationModal);
    }
    setWindowTitle(QString::fromStdString(snapshot.caption));
    // Comes before the placing, which needs the m_top it sets.
    showPages(snapshot);
    // Placed where the program puts it; a person may move it meanwhile, which the program does not see.
    if (const QRect client = snapshot.client.adjusted(0, 0, 0, m_top); client != m_client) {
        m_client = client;
        setGeometry(m_client);
    }
    if (snapshot.drawing != m_drawing) {
        m_drawing = snapshot.drawing;
        update();
    }
    std::set<HWND> present;
    for (const ControlSnapshot& control : snapshot.controls) {
        present.insert(control.window);
        Shown& shown = m_controls[control.window];
        const std::string kind = WidgetKindOf(control);
        if (shown.widget != nullptr && shown.kind != kind) {
            delete shown.widget;
            shown.widget = nullptr;
        }
        if (shown.widget == nullptr) {
            shown.widget = MakeControlWidget(control, this, m_act);
            shown.kind = kind;
        }
        ControlSnapshot placed = control;
        // With tabs 30 pixels high, a control at y 10 lands at y 40.
        placed.rect.translate(0, m_top);
        UpdateControlWidget(shown.widget, placed);
    }
    // A control that the snapshot no longer lists loses its widget, deleted before the entry that
    // holds the pointer.
    for (auto it = m_controls.begin(); it != m_controls.end();) {
        if (present.count(it->first) == 0) {
            delete it->second.widget;
            it = m_controls.erase(it);
        } else {
            ++it;
        }
    }
    show();
    // The control with the focus has Qt's focus too (focus -1: none; a static's id may be -1 too).
    for (const ControlSnapshot& control : snapshot.controls) {
        if (snapshot.focus != -1 && control.id == snapshot.focus && isActiveWindow()) {
            m_controls[control.window].widget->setFocus(Qt::OtherFocusReason);
        }
    }
}

void WindowView::showPages(const WindowSnapshot& snapshot) {
    if (snapshot.pages.empty()) {
        delete m_tabs;
        m_tabs = nullptr;
        m_top = 0;
        return;
    }
    if (m_tabs == nullptr) {
        m_tabs = new QTabBar(this);
        // A person's tab click selects the page as the sheet's PSM_SETCURSEL does.
        connect(m_tabs, &QTabBar::tabBarClicked, [this](int index) {
            // Qt moves the bar to the clicked tab by itself; when the sheet refuses, the next
            // snapshot sets the old page again.
            m_act([index](driver::PersonActions& p) {
                return SendMessageW(p.Dialog(), PSM_SETCURSEL, static_cast<WPARAM>(index), 0) != 0
                           ? std::string()
                           : "page " + std::to_string(index) + " was not selected";
            });
        });
    }
    const QSignalBlocker blocker(m_tabs);
    // Surplus tabs go from the end and the loop below renames the rest: when pages A, B, C become
    // A, C, the third tab goes and the second is renamed.
    while (m_tabs->count() > static_cast<int>(snapshot.pages.size())) {
        m_tabs->removeTab(m_tabs->count() - 1);
    }
    for (std::size_t i = 0; i < snapshot.pages.size(); ++i) {
        const QString title = QString::fromStdString(snapshot.pages[i]);
        if (static_cast<int>(i) >= m_tabs->count()) {
            m_tabs->addTab(title);
        } else if (m_tabs->tabText(static_cast<int>(i)) != title) {
            m_tabs->setTabText(static_cast<int>(i), title);
        }
    }
    m_tabs->setCurrentIndex(snapshot.page);
    m_top = m_tabs->sizeHint().height();
    m_tabs->setGeometry(0, 0, snapshot.client.width(), m_top);
    m_tabs->show();
}

bool WindowView::RemoveControl(HWND control) {
    const auto it = m_controls.find(control);
    if (it == m_controls.end()) {
        // Tells the caller to try the next window's view.
        return false;
    }
    delete it->second.widget;
    m_controls.erase(it);
    return true;
}

void WindowView::keyPressEvent(QKeyEvent* event) {
    const WPARAM vk = VirtualKeyOf(event->key());
    // Keys without a virtual key stay with Qt; the others go to the program instead of QWidget.
    if (vk == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_act([vk](driver::PersonActions& p) { return p.Key(vk); });
}

void WindowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The recording counts from the client area's corner, which lies below the tabs.
    painter.translate(0, m_top);
    ReplayDrawing(painter, m_drawing);
}

void WindowView::closeEvent(QCloseEvent* event) {
    // The program decides whether its window closes.
    event->ignore();
    // The view stays up until the window is reported gone or invisible.
    m_act([](driver::PersonActions& p) { return p.Close(); });
}

} // namespace tvx::qtview
