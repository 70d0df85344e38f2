#include "platform/qtview/WindowView.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include <set>

namespace tvx::qtview {

WindowView::WindowView(HWND window, Act act)
    : QWidget(nullptr, Qt::Dialog), m_window(window), m_act(std::move(act)) {
    setProperty("tvxWindow", QVariant::fromValue(reinterpret_cast<quintptr>(window)));
}

void WindowView::Apply(const WindowSnapshot& snapshot) {
    if (!isVisible() && snapshot.modal) {
        setWindowModality(Qt::ApplicationModal);
    }
    setWindowTitle(QString::fromStdString(snapshot.caption));
    // Placed where the program puts it; a person may move it meanwhile, which the program does not see.
    if (snapshot.client != m_client) {
        m_client = snapshot.client;
        setGeometry(m_client);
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
        UpdateControlWidget(shown.widget, control);
    }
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

bool WindowView::RemoveControl(HWND control) {
    const auto it = m_controls.find(control);
    if (it == m_controls.end()) {
        return false;
    }
    delete it->second.widget;
    m_controls.erase(it);
    return true;
}

void WindowView::keyPressEvent(QKeyEvent* event) {
    const WPARAM vk = VirtualKeyOf(event->key());
    if (vk == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_act([vk](driver::PersonActions& p) { return p.Key(vk); });
}

void WindowView::closeEvent(QCloseEvent* event) {
    // The program decides whether its window closes.
    event->ignore();
    m_act([](driver::PersonActions& p) { return p.Close(); });
}

} // namespace tvx::qtview
