/*
 * Shows the controls of a Win32 window as Qt widgets and turns what a person does to them into
 * driver actions. MakeControlWidget picks a widget from a snapshot's drawing, kind and style and
 * connects its signals to the Act callback; UpdateControlWidget then writes each later snapshot
 * into that widget. The control owns the state: a widget reports a click, key or choice, and the
 * next snapshot decides what it shows. Updates run with signals blocked, because otherwise a
 * written state would come back as a person's action.
 */
#include "platform/qtview/ControlWidgets.h"

#include "platform/qtview/Painting.h"
#include "platform/win32/CommCtrl.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <array>

namespace tvx::qtview {
namespace {

QString qtText(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

QStringList qtTexts(const std::vector<std::string>& texts) {
    QStringList list;
    for (const std::string& text : texts) {
        list << qtText(text);
    }
    return list;
}

// A static shows '&' as the mark of the next letter, "&&" as '&' (SS_NOPREFIX: as it stands).
QString staticText(const ControlSnapshot& c) {
    if ((c.style & SS_NOPREFIX) != 0) {
        return qtText(c.text);
    }
    QString shown;
    const QString text = qtText(c.text);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the mark and takes the character after it, so "&Open" gives "Open" and "R&&D"
        // gives "R&D". A '&' at the very end has nothing to mark and stays.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        shown += text[i];
    }
    return shown;
}

bool isFrame(DWORD staticType) {
    return (staticType >= 4 && staticType <= 9) || (staticType >= 0x10 && staticType <= 0x12);
}

// Keys pressed in an edit become the characters typed into the control (a backspace takes one
// back); Enter, Escape, Tab and the function keys go to the control as keys. The edit itself
// never changes its text: the control's text comes back with the next state.
class EditKeys : public QObject {
public:
    EditKeys(QObject* parent, int id, Act act) : QObject(parent), m_id(id), m_act(std::move(act)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The press is reported and then let through, so the edit still takes the focus and places
        // its caret. The action copies the id instead of holding this, so it doesn't depend on the
        // filter's lifetime.
        if (event->type() == QEvent::MouseButtonPress) {
            m_act([id = m_id](driver::PersonActions& p) { return p.Click(id); });
            return false;
        }
        if (event->type() != QEvent::KeyPress) {
            return QObject::eventFilter(watched, event);
        }
        const auto* key = static_cast<QKeyEvent*>(event);
        const int id = m_id;
        // Order matters: Backspace, Enter, Escape and Tab can carry text of their own, so they are
        // sorted out before the text is looked at. Printable text is sent only without Ctrl.
        if (key->key() == Qt::Key_Backspace) {
            m_act([id](driver::PersonActions& p) { return p.TypeMore(id, u"\b"); });
        } else if (const WPARAM vk = VirtualKeyOf(key->key()); vk != 0) {
            m_act([id, vk](driver::PersonActions& p) { return p.Key(vk, id); });
        } else if (const QString text = key->text();
                   !text.isEmpty() && text[0].isPrint() && (key->modifiers() & Qt::ControlModifier) == 0) {
            m_act([id, typed = text.toStdU16String()](driver::PersonActions& p) {
                return p.TypeMore(id, typed);
            });
        }
        // Swallows every key press, including those that sent nothing, such as Ctrl+V; otherwise
        // the edit would change its own text ahead of the control.
        return true;
    }

private:
    int m_id;
    Act m_act;
};

// An edit's style bits (an IP address control's own bits mean nothing here).
DWORD editStyle(const ControlSnapshot& c) {
    return c.kind == "edit" ? c.style : 0;
}

QWidget* makeEdit(const ControlSnapshot& c, QWidget* parent, const Act& act) {
    QWidget* edit = nullptr;
    if ((editStyle(c) & ES_MULTILINE) != 0) {
        auto* text = new QPlainTextEdit(parent);
        // In a QPlainTextEdit mouse presses arrive at the viewport and key presses at the edit
        // itself, so both get a filter. Each filter is a child of the edit and is deleted with it.
        text->viewport()->installEventFilter(new EditKeys(text, c.id, act));
        edit = text;
    } else {
        auto* line = new QLineEdit(parent);
        line->setEchoMode((editStyle(c) & ES_PASSWORD) != 0 ? QLineEdit::Password : QLineEdit::Normal);
        edit = line;
    }
    edit->installEventFilter(new EditKeys(edit, c.id, act));
    // The context menu and drag and drop could paste or cut text without a key press, past the
    // filter.
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    edit->setAcceptDrops(false);
    return edit;
}

QWidget* makeStatic(const ControlSnapshot& c, QWidget* parent) {
    const DWORD type = c.style & SS_TYPEMASK;
    if (isFrame(type)) {
        auto* frame = new QFrame(parent);
        // Type 0x10 becomes a horizontal line and 0x11 a vertical one; the other frame types
        // become a box. From 0x10 up the shadow is sunken.
        frame->setFrameShape(type == 0x10 ? QFrame::HLine : type == 0x11 ? QFrame::VLine : QFrame::Box);
        frame->setFrameShadow(type >= 0x10 ? QFrame::Sunken : QFrame::Plain);
        return frame;
    }
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    if (type == SS_ICON) {
        // The icon is square, so the shorter side limits it: a 32 by 20 static asks for 20 by 20.
        // It is a stock icon of the style, set once here; UpdateControlWidget leaves icon statics
        // alone.
        const int side = std::min(c.rect.width(), c.rect.height());
        label->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    }
    // Only these three text types wrap; other labels stay on one line, aligned to the top left.
    label->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
    label->setAlignment(Qt::AlignTop | (type == SS_CENTER  ? Qt::AlignHCenter
                                        : type == SS_RIGHT ? Qt::AlignRight
                                                           : Qt::AlignLeft));
    return label;
}

QWidget* makeButton(const ControlSnapshot& c, QWidget* parent, const Act& act) {
    QAbstractButton* button = nullptr;
    if (c.kind == "checkbox") {
        auto* box = new QCheckBox(parent);
        const DWORD type = c.style & BS_TYPEMASK;
        box->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        button = box;
    } else if (c.kind == "radio") {
        auto* radio = new QRadioButton(parent);
        radio->setAutoExclusive(false); // the control decides which one is checked
        button = radio;
    } else {
        auto* push = new QPushButton(parent);
        // In a dialog Qt makes push buttons auto-default, and the focused one would then become
        // the default. With this off, the style bit alone decides.
        push->setAutoDefault(false);
        push->setDefault((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        button = push;
    }
    // clicked comes from a person's click and not from setChecked or setCheckState, so an update
    // can't trigger it. act is copied because the connection outlives the caller's reference.
    QObject::connect(button, &QAbstractButton::clicked,
                     [act, id = c.id] { act([id](driver::PersonActions& p) { return p.Click(id); }); });
    return button;
}

QWidget* makeCombo(const ControlSnapshot& c, QWidget* parent, const Act& act) {
    auto* combo = new QComboBox(parent);
    // The line edit allows a text that matches no item, which setItems writes from the snapshot.
    // It is read-only, so typing can't change it here.
    if ((c.style & 0x3) == CBS_DROPDOWN) {
        combo->setEditable(true);
        combo->lineEdit()->setReadOnly(true);
    }
    // activated is emitted for a person's choice only, even when the same item is picked again;
    // currentIndexChanged would also follow the program's changes.
    QObject::connect(combo, &QComboBox::activated, [act, id = c.id](int index) {
        act([id, index](driver::PersonActions& p) { return p.Select(id, index); });
    });
    return combo;
}

QWidget* makeList(const ControlSnapshot& c, QWidget* parent, const Act& act) {
    auto* list = new QListWidget(parent);
    QObject::connect(list, &QListWidget::currentRowChanged, [act, id = c.id](int row) {
        // The row is -1 when the list loses its current item, as on clear(), and that isn't a
        // choice to pass on.
        if (row >= 0) {
            act([id, row](driver::PersonActions& p) { return p.Select(id, row); });
        }
    });
    return list;
}

// A trackbar's thumb: where a person lets it go (or moves it with keys or a page click), the
// control's thumb is dragged to.
QWidget* makeTrackbar(const ControlSnapshot& c, QWidget* parent, const Act& act) {
    constexpr DWORD kVertical = 0x0002; // TBS_VERT
    auto* slider = new QSlider((c.style & kVertical) != 0 ? Qt::Vertical : Qt::Horizontal, parent);
    // Reads the value when it runs, not when it is connected, so both signals below send the
    // thumb's present position.
    const auto slide = [act, slider, id = c.id] {
        act([id, position = slider->value()](driver::PersonActions& p) { return p.Slide(id, position); });
    };
    QObject::connect(slider, &QSlider::sliderReleased, slide);
    QObject::connect(slider, &QSlider::valueChanged, [slider, slide] {
        // While the thumb is held, valueChanged fires at each step and is ignored; the release
        // sends the final place. A drag from 10 to 40 gives one Slide to 40, while a key press
        // gives one at once.
        if (!slider->isSliderDown()) {
            slide();
        }
    });
    return slider;
}

// An up-down control: its two arrows.
class UpDown : public QWidget {
public:
    UpDown(QWidget* parent, int id, const Act& act) : QWidget(parent) {
        for (const bool up : {true, false}) {
            auto* arrow = new QToolButton(this);
            arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
            QObject::connect(arrow, &QToolButton::clicked, [act, id, up] {
                act([id, up](driver::PersonActions& p) { return p.Spin(id, up); });
            });
            (up ? m_up : m_down) = arrow;
        }
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        m_up->setGeometry(0, 0, width(), height() / 2);
        // The lower arrow takes the rest, so an odd height leaves no gap: 21 splits into 10 and
        // 11.
        m_down->setGeometry(0, height() / 2, width(), height() - height() / 2);
    }

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

// A list view's rows or a tree view's rows (each under the last row one level up), in the order
// the control shows them; a row is picked as the driver picks it, by its number in that order.
QWidget* makeRows(const ControlSnapshot& c, QWidget* parent, const Act& act) {
    auto* rows = new QTreeWidget(parent);
    rows->setRootIsDecorated(c.kind == "tree");
    rows->setHeaderHidden(c.kind == "tree");
    // A person can't fold rows away; setRows expands all of them, so what is seen matches the
    // control's order.
    rows->setItemsExpandable(false);
    QObject::connect(rows, &QTreeWidget::currentItemChanged, [act, rows, id = c.id](QTreeWidgetItem* item) {
        int n = 0;
        // The iterator visits a parent before its children, from top to bottom, and setRows counts
        // the same way to find c.selected. A null item means the selection was cleared, and
        // nothing is sent.
        for (QTreeWidgetItemIterator it(rows); *it != nullptr && *it != item; ++it) {
            ++n;
        }
        if (item != nullptr) {
            act([id, n](driver::PersonActions& p) { return p.Select(id, n); });
        }
    });
    return rows;
}

// Rebuilds the items only when the comparison below finds a difference, then sets the current row
// in any case. The caller must have blocked signals, because clear() and setCurrentItem would
// otherwise report choices.
void setRows(QTreeWidget* rows, const ControlSnapshot& c) {
    QStringList shown;
    for (QTreeWidgetItemIterator it(rows); *it != nullptr; ++it) {
        shown << (*it)->text(0);
    }
    QStringList wanted;
    for (const std::vector<std::string>& row : c.rows) {
        wanted << (row.empty() ? QString() : qtText(row.front()));
    }
    if (shown != wanted || rows->columnCount() != std::max<int>(1, static_cast<int>(c.columns.size()))) {
        rows->clear();
        const QStringList headers = qtTexts(c.columns);
        // With no headers, as c.columns may be empty, one column remains to hold the text. The
        // comparison above uses the same minimum, so such a view isn't rebuilt on every update.
        rows->setColumnCount(std::max<int>(1, static_cast<int>(headers.size())));
        rows->setHeaderLabels(headers);
        std::vector<QTreeWidgetItem*> parents; // the last row of each depth
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            // A row without a depth counts as top level, and so does one with a negative depth.
            const std::size_t depth =
                r < c.depths.size() ? static_cast<std::size_t>(std::max(c.depths[r], 0)) : 0;
            // Cuts the chain back to the row's ancestors. With depths 0, 1, 1, 0, the second and
            // third rows both find the first as parent, and the fourth finds an empty chain and
            // goes to the top. A depth that jumps is capped: 3 straight after a single top row
            // becomes 1, so back() is never called on an empty chain.
            parents.resize(std::min(depth, parents.size()));
            const QStringList cells = qtTexts(c.rows[r]);
            auto* item = parents.empty() ? new QTreeWidgetItem(rows, cells)
                                         : new QTreeWidgetItem(parents.back(), cells);
            parents.push_back(item);
        }
        rows->expandAll();
    }
    int n = 0;
    // Clears first, so a selected number that matches no row, such as -1, leaves no current row.
    rows->setCurrentItem(nullptr);
    for (QTreeWidgetItemIterator it(rows); *it != nullptr; ++it, ++n) {
        if (n == c.selected) {
            rows->setCurrentItem(*it);
        }
    }
}

// Puts the items in the box or list when they differ from those it shows.
template <class Widget, class TextAt>
void showItems(Widget* widget, const QStringList& items, TextAt textAt) {
    QStringList shown;
    for (int i = 0; i < widget->count(); ++i) {
        shown << textAt(i);
    }
    if (items != shown) {
        widget->clear();
        widget->addItems(items);
    }
}

void setItems(QComboBox* combo, const ControlSnapshot& c) {
    showItems(combo, qtTexts(c.items), [combo](int i) { return combo->itemText(i); });
    combo->setCurrentIndex(c.selected);
    if (combo->isEditable()) {
        // Comes after setCurrentIndex, which writes the chosen item's text into the line edit; the
        // control's own text has to win.
        combo->lineEdit()->setText(qtText(c.text));
    }
}

void setItems(QListWidget* list, const ControlSnapshot& c) {
    showItems(list, qtTexts(c.items), [list](int i) { return list->item(i)->text(); });
    list->setCurrentRow(c.selected);
}

// Any value besides the two named ones shows as unchecked.
Qt::CheckState checkState(int checked) {
    return checked == BST_CHECKED         ? Qt::Checked
           : checked == BST_INDETERMINATE ? Qt::PartiallyChecked
                                          : Qt::Unchecked;
}

} // namespace

// Names the sort of widget a snapshot calls for, including what is fixed when the widget is made:
// whether it is painted, whether an edit has several lines, and a static's type. A static of type
// 0x10 gives "static 16". Snapshots with different names need different widgets. As in
// MakeControlWidget, a drawing outranks the kind.
std::string WidgetKindOf(const ControlSnapshot& c) {
    if (!c.drawing.empty()) {
        return "painted";
    }
    if (c.kind == "edit" || c.kind == "ipaddress") {
        return (editStyle(c) & ES_MULTILINE) != 0 ? "edit multiline" : "edit line";
    }
    if (c.kind == "static") {
        return "static " + std::to_string(c.style & SS_TYPEMASK);
    }
    return c.kind;
}

// Builds the widget for a snapshot as a child of parent, which deletes it. A drawing is tested
// before the kind, so a control that paints itself gets a PaintedControl whatever its kind, with
// no actions connected here. Text, place, range and state are still unset: UpdateControlWidget has
// to follow. A new choice of widget here must be matched in WidgetKindOf and needs a branch in the
// update.
QWidget* MakeControlWidget(const ControlSnapshot& c, QWidget* parent, const Act& act) {
    QWidget* widget = nullptr;
    if (!c.drawing.empty()) {
        widget = new PaintedControl(parent);
    } else if (c.kind == "button" || c.kind == "checkbox" || c.kind == "radio") {
        widget = makeButton(c, parent, act);
    } else if (c.kind == "group") {
        widget = new QGroupBox(parent);
    } else if (c.kind == "static") {
        widget = makeStatic(c, parent);
    } else if (c.kind == "edit" || c.kind == "ipaddress") {
        widget = makeEdit(c, parent, act);
    } else if (c.kind == "combo") {
        widget = makeCombo(c, parent, act);
    } else if (c.kind == "list") {
        widget = makeList(c, parent, act);
    } else if (c.kind == "listview" || c.kind == "tree") {
        widget = makeRows(c, parent, act);
    } else if (c.kind == "trackbar") {
        widget = makeTrackbar(c, parent, act);
    } else if (c.kind == "updown") {
        widget = new UpDown(parent, c.id, act);
    } else if (c.kind == "progress") {
        auto* bar = new QProgressBar(parent);
        bar->setTextVisible(false);
        widget = bar;
    } else {
        // A window of the program's own class: a frame keeps its place.
        auto* frame = new QFrame(parent);
        frame->setFrameShape(QFrame::StyledPanel);
        widget = frame;
    }
    // Dynamic properties keep the control's id and kind on the widget, so they can be read from a
    // plain QWidget pointer.
    widget->setProperty("tvxId", c.id);
    widget->setProperty("tvxKind", QString::fromStdString(c.kind));
    return widget;
}

// Writes a snapshot into a widget made for the same sort of control. The branches go by the
// widget's class, not by c.kind, and a widget that matches none, such as a plain frame, gets only
// its place, enabled state and visibility.
void UpdateControlWidget(QWidget* widget, const ControlSnapshot& c) {
    const QSignalBlocker blocker(widget);
    QRect rect = c.rect;
    if (qobject_cast<QComboBox*>(widget) != nullptr) {
        // A combo box's rectangle holds its dropped list; the closed box is one line high.
        rect.setHeight(std::min(rect.height(), widget->sizeHint().height()));
    }
    if (widget->geometry() != rect) {
        widget->setGeometry(rect);
    }
    widget->setEnabled(c.enabled);
    widget->setVisible(c.visible);
    if (auto* painted = dynamic_cast<PaintedControl*>(widget)) {
        painted->SetDrawing(c.drawing);
        return;
    }
    // A check box is also a QAbstractButton, so it is tested first; in the general branch its
    // third state would be lost.
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        box->setText(qtText(c.text));
        box->setCheckState(checkState(c.checked));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(qtText(c.text));
        if (qobject_cast<QRadioButton*>(widget) != nullptr) {
            button->setChecked(c.checked == BST_CHECKED);
        }
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(qtText(c.text));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        if ((c.style & SS_TYPEMASK) == SS_BITMAP) {
            label->setPixmap(QPixmap::fromImage(c.bitmap));
        } else if ((c.style & SS_TYPEMASK) != SS_ICON) {
            label->setText(staticText(c));
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // setText moves the caret to the end and drops the selection, so equal text is left
        // untouched.
        if (line->text() != qtText(c.text)) {
            line->setText(qtText(c.text));
        }
        line->setReadOnly((editStyle(c) & ES_READONLY) != 0);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) {
        if (text->toPlainText() != qtText(c.text)) {
            text->setPlainText(qtText(c.text));
            // setPlainText leaves the cursor at the start; the end is where typed characters are
            // added, and moving there scrolls it into view.
            text->moveCursor(QTextCursor::End);
        }
        text->setReadOnly((c.style & ES_READONLY) != 0);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        setItems(combo, c);
    } else if (auto* slider = qobject_cast<QSlider*>(widget)) {
        // The upper end is never below the lower one: a minimum of 10 with a maximum of 0 gives
        // the range 10 to 10.
        slider->setRange(c.minimum, std::max(c.minimum, c.maximum));
        // A thumb being dragged isn't pulled back by a snapshot that still has the old position;
        // the release sends the new one.
        if (!slider->isSliderDown()) {
            slider->setValue(c.position);
        }
    } else if (auto* rows = qobject_cast<QTreeWidget*>(widget)) {
        // The row signals start in the selection model, a separate object that the blocker on the
        // widget doesn't cover.
        const QSignalBlocker rowsBlocker(rows->selectionModel());
        setRows(rows, c);
    } else if (auto* list = qobject_cast<QListWidget*>(widget)) {
        const QSignalBlocker listBlocker(list->selectionModel());
        setItems(list, c);
    } else if (auto* bar = qobject_cast<QProgressBar*>(widget)) {
        bar->setRange(c.minimum, std::max(c.minimum, c.maximum));
        // A progress bar ignores a value outside its range and would keep the old one, so the
        // position is clamped: 120 in 0 to 100 shows 100. Raising the upper bound also meets
        // std::clamp's demand that it not be below the lower.
        bar->setValue(std::clamp(c.position, c.minimum, std::max(c.minimum, c.maximum)));
    }
}

// Gives the Windows key code for keys sent as keys, or 0 for all others, which EditKeys then tries
// as text. Both Enter keys give VK_RETURN.
WPARAM VirtualKeyOf(int qtKey) {
    struct Entry {
        int qt;
        WPARAM vk;
    };
    static constexpr std::array<Entry, 6> kKeys{{{Qt::Key_Return, VK_RETURN},
                                                 {Qt::Key_Enter, VK_RETURN},
                                                 {Qt::Key_Escape, VK_ESCAPE},
                                                 {Qt::Key_Tab, VK_TAB},
                                                 {Qt::Key_Up, VK_UP},
                                                 {Qt::Key_Down, VK_DOWN}}};
    // Function keys are numbered without gaps on both sides, so the distance from F1 carries over:
    // F5 is 4 past F1 and gives VK_F1 + 4.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) {
        return VK_F1 + static_cast<WPARAM>(qtKey - Qt::Key_F1);
    }
    const auto found =
        std::find_if(kKeys.begin(), kKeys.end(), [&](const Entry& e) { return e.qt == qtKey; });
    return found != kKeys.end() ? found->vk : 0;
}

} // namespace tvx::qtview
