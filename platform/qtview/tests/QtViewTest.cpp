// The view on Qt's offscreen platform: the widgets match the controls, what a person does in them
// reaches the dialog as the driver's steps do, and the stand-in's loop keeps running meanwhile.
#include "platform/qtview/tests/ViewTestResources.h"

#include "platform/win32/CommCtrl.h"
#include "platform/win32/CommDlg.h"
#include "platform/win32/Display.h"
#include "platform/win32/PrSht.h"
#include "platform/win32/RecordingDc.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinRes.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/PersonActions.h"
#include "testing/TempFolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts the display once, before the first test, because a process can hold one QApplication and
// the tests here share it. If the start fails, the fatal assertion keeps googletest from running
// the tests at all.
class OffscreenDisplay : public ::testing::Environment {
public:
    void SetUp() override {
        setenv("TVX_DISPLAY", "qt", 1);
        // The last argument 0 keeps a platform that the environment already names, so the tests
        // can be run on another Qt platform; TVX_DISPLAY above is overwritten in any case.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ASSERT_TRUE(tvx::StartDisplay());
    }
};
// The variable exists for its initialiser, which registers the environment before main runs the
// tests. googletest owns the object from then on and deletes it, so nothing here may.
[[maybe_unused]] const auto* const g_display = ::testing::AddGlobalTestEnvironment(new OffscreenDisplay);

// Runs the stand-in's messages and the display's events until both are quiet (a few rounds: the
// view shows what a round reported, and a person's action comes back as a message).
void settle() {
    // The number of rounds is fixed and nothing checks for quiet: a change that needs more than
    // five passes between messages and display events would still be under way on return. Messages
    // go first, so that what they change can be shown by the events of the same round.
    for (int round = 0; round < 5; ++round) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        QCoreApplication::processEvents();
    }
}

// Finds the view by the window handle kept in its "tvxWindow" property. Hidden views are passed
// over, so null means "not shown" and not "no widget". A widget without the property reads as 0,
// so the handle passed must not be null.
QWidget* viewOf(HWND window) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->property("tvxWindow").value<quintptr>() == reinterpret_cast<quintptr>(window) &&
            top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

// For windows whose handle the caller does not have, because the call that opens them returns
// after they are closed: the message box and the property sheet.
QWidget* viewByCaption(const QString& caption) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowTitle() == caption && top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

// Finds a control's widget by the dialog item id in its "tvxId" property. The isValid check
// matters because a missing property converts to 0 and would match an id of 0. The search ends at
// the first widget with the id, so one of another class than W gives null.
template <class W = QWidget> W* widgetOf(QWidget* view, int id) {
    for (QWidget* child : view->findChildren<QWidget*>()) {
        if (child->property("tvxId").isValid() && child->property("tvxId").toInt() == id) {
            return qobject_cast<W*>(child);
        }
    }
    return nullptr;
}

// The whole text has to match, so a mnemonic mark in a button's text would make it a different
// button.
QAbstractButton* buttonByText(QWidget* view, const QString& text) {
    for (QAbstractButton* button : view->findChildren<QAbstractButton*>()) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// The logon dialog's items, filled in as a program would.
void fill(HWND dialog) {
    // The combo box and the list box get the same three entries, at indices 0 to 2, which the
    // later selections and counts rely on.
    for (const char16_t* site : {u"Hall A", u"Hall B", u"Yard"}) {
        SendDlgItemMessageW(dialog, IDC_SITE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(site));
        SendDlgItemMessageW(dialog, IDC_ROWS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(site));
    }
    SendDlgItemMessageW(dialog, IDC_SITE, CB_SETCURSEL, 0, 0);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT;
    std::u16string title = u"Hall";
    column.pszText = title.data();
    SendDlgItemMessageW(dialog, IDC_HALLS, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    // The text fields of the list view structures point to writable characters, hence the copy of
    // each literal into a string. The rows end up as North 0, South 1 and East 2.
    for (const char16_t* hall : {u"North", u"South", u"East"}) {
        std::u16string name = hall;
        LVITEMW row{};
        row.mask = LVIF_TEXT;
        row.iItem = 99; // appended
        row.pszText = name.data();
        SendDlgItemMessageW(dialog, IDC_HALLS, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    }
    // Minimum and maximum travel as wParam and lParam here, while the slider's range below is
    // packed into one lParam with wParam as its redraw flag.
    SendDlgItemMessageW(dialog, IDC_DONE, PBM_SETRANGE32, 0, 50);
    SendDlgItemMessageW(dialog, IDC_DONE, PBM_SETPOS, 20, 0);
    SetDlgItemTextW(dialog, IDC_SHOWN, u"v2.1");
    SendDlgItemMessageW(dialog, IDC_LEVEL, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
    SendDlgItemMessageW(dialog, IDC_LEVEL, TBM_SETPOS, TRUE, 4);
    // Sets a range but no position, so one step up from the start is expected to read 1.
    SendDlgItemMessageW(dialog, IDC_STEP, UDM_SETRANGE32, 0, 9);
}

// Leaves every message to the dialog manager's default handling, and so does not end the dialog on
// a command; the tests that use it close it with DestroyWindow.
INT_PTR CALLBACK quietProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_INITDIALOG) {
        fill(dialog);
    }
    return FALSE;
}

// Opens the dialog without a modal loop: the call returns at once and messages move when the test
// calls settle. The closing settle is what lets the view appear, so that viewOf finds it right
// after.
HWND openLogon() {
    const HWND dialog =
        CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOGON), nullptr, quietProc, 0);
    ShowWindow(dialog, SW_SHOW);
    settle();
    return dialog;
}

TEST(QtView, EachControlShowsAsItsWidgetAtItsRectangleWithItsText) {
    const HWND dialog = openLogon();
    QWidget* view = viewOf(dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), "Logon");
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(view->size(), QSize(client.right, client.bottom));

    struct Case {
        int id;
        const char* widgetClass;
        QString text; // as the widget shows it
    };
    const std::vector<Case> cases{{IDC_ICON, "QLabel", ""},          {IDC_TITLE, "QLabel", "Projector logon"},
                                  {IDC_LABEL, "QLabel", "Name"},     {IDC_NAME, "QLineEdit", ""},
                                  {IDC_SECRET, "QLineEdit", ""},     {IDC_SHOWN, "QLineEdit", "v2.1"},
                                  {IDC_NOTES, "QPlainTextEdit", ""}, {IDC_REMEMBER, "QCheckBox", "Remember"},
                                  {IDC_SPEED, "QGroupBox", "Speed"}, {IDC_FAST, "QRadioButton", "Fast"},
                                  {IDC_SITE, "QComboBox", "Hall A"}, {IDC_ROWS, "QListWidget", ""},
                                  {IDC_DONE, "QProgressBar", ""},    {IDC_HALLS, "QTreeWidget", ""},
                                  {IDOK, "QPushButton", "OK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QWidget* widget = widgetOf(view, c.id);
        ASSERT_NE(widget, nullptr);
        EXPECT_STREQ(widget->metaObject()->className(), c.widgetClass);
        RECT r{};
        GetWindowRect(GetDlgItem(dialog, c.id), &r);
        // The window rectangle is in screen coordinates, a widget's geometry is relative to its
        // view. A control at screen (130, 90) in a dialog whose client area starts at (100, 50) is
        // expected at (30, 40).
        POINT origin{r.left, r.top};
        ScreenToClient(dialog, &origin);
        QRect expected(origin.x, origin.y, r.right - r.left, r.bottom - r.top);
        if (c.id == IDC_SITE) { // the closed box: the control's rectangle holds the dropped list too
            expected.setHeight(widget->sizeHint().height());
        }
        EXPECT_EQ(widget->geometry(), expected);
        // Stays empty for the kinds the chain below does not ask, such as lists, the tree, the
        // progress bar and the multi-line edit. Their cases expect "", and what lists and bars
        // hold is checked after the loop.
        QString shown;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            shown = label->text();
        } else if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            shown = line->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            shown = button->text();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            shown = combo->currentText();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            shown = group->title();
        }
        EXPECT_EQ(shown, c.text);
    }
    EXPECT_EQ(widgetOf<QLineEdit>(view, IDC_SECRET)->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(widgetOf<QLineEdit>(view, IDC_SHOWN)->isReadOnly());
    EXPECT_EQ(widgetOf<QListWidget>(view, IDC_ROWS)->count(), 3);
    EXPECT_EQ(widgetOf<QProgressBar>(view, IDC_DONE)->maximum(), 50);
    EXPECT_EQ(widgetOf<QProgressBar>(view, IDC_DONE)->value(), 20);
    auto* halls = widgetOf<QTreeWidget>(view, IDC_HALLS);
    ASSERT_EQ(halls->topLevelItemCount(), 3);
    EXPECT_EQ(halls->topLevelItem(2)->text(0), "East");
    EXPECT_EQ(halls->headerItem()->text(0), "Hall");
    EXPECT_EQ(widgetOf<QSlider>(view, IDC_LEVEL)->value(), 4);
    EXPECT_EQ(widgetOf(view, IDC_STEP)->findChildren<QToolButton*>().size(), 2); // its two arrows
    DestroyWindow(dialog);
    // The view goes when the display's events are served, so the lookup below needs this; it
    // compares the old handle as a number and does not use the destroyed window.
    settle();
    EXPECT_EQ(viewOf(dialog), nullptr);
}

// The changes are made after the view has been shown, so they test the updating of existing
// widgets and not their first filling. One settle has to carry all of them over.
TEST(QtView, AProgramsChangesShowInTheWidgets) {
    const HWND dialog = openLogon();
    SetDlgItemTextW(dialog, IDC_NAME, u"Grace");
    CheckDlgButton(dialog, IDC_REMEMBER, BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    ShowWindow(GetDlgItem(dialog, IDC_NOTES), SW_HIDE);
    SendDlgItemMessageW(dialog, IDC_DONE, PBM_SETPOS, 45, 0);
    SendDlgItemMessageW(dialog, IDC_ROWS, LB_DELETESTRING, 0, 0);
    settle();
    QWidget* view = viewOf(dialog);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(widgetOf<QLineEdit>(view, IDC_NAME)->text(), "Grace");
    EXPECT_TRUE(widgetOf<QAbstractButton>(view, IDC_REMEMBER)->isChecked());
    EXPECT_FALSE(widgetOf(view, IDOK)->isEnabled());
    EXPECT_FALSE(widgetOf(view, IDC_NOTES)->isVisible());
    EXPECT_EQ(widgetOf<QProgressBar>(view, IDC_DONE)->value(), 45);
    EXPECT_EQ(widgetOf<QListWidget>(view, IDC_ROWS)->count(), 2);
    DestroyWindow(dialog);
    settle();
}

TEST(QtView, APictureOfEachShownWindowHasItsSizeAndWhatItShows) {
    tvx::test::TempFolder folder;
    const HWND first = openLogon();
    const HWND second = openLogon();
    // No settle follows, neither here nor after the DestroyWindow below: the picture call itself
    // has to bring the views up to date before it draws them.
    SetWindowTextW(second, u"Second");
    const std::vector<std::string> files = tvx::WriteWindowPictures(folder.path(""), "step-007");
    ASSERT_EQ(files, (std::vector<std::string>{folder.path("") + "/step-007-1.png",
                                               folder.path("") + "/step-007-2.png"}));
    const QImage picture(QString::fromStdString(files.front()));
    RECT client{};
    GetClientRect(first, &client);
    EXPECT_EQ(picture.size(), QSize(client.right, client.bottom));
    // Drawn, not blank: the edits' white and the dialog's grey at least.
    std::set<QRgb> colours;
    // Every fourth pixel in both directions is enough to find areas of colour and keeps the set
    // small.
    for (int y = 0; y < picture.height(); y += 4) {
        for (int x = 0; x < picture.width(); x += 4) {
            colours.insert(picture.pixel(x, y));
        }
    }
    EXPECT_GT(colours.size(), 2u);
    DestroyWindow(second);
    // With the second window destroyed one picture is left, so a window that is gone must not be
    // drawn from a view that lingers.
    EXPECT_EQ(tvx::WriteWindowPictures(folder.path(""), "step-008").size(), 1u);
    DestroyWindow(first);
    settle();
}

TEST(QtView, WhatAWindowPaintedIsDrawnAgainInItsPicture) {
    tvx::test::TempFolder folder;
    const HWND dialog = openLogon();
    // The square covers x 330 to 349 and y 110 to 129, so the pixel read at (340, 120) lies in its
    // middle. The spot has to stay free of controls, since Qt paints child widgets over their
    // parent.
    tvx::RecordingDc::ForWindow(dialog).FillSolidRect(330, 110, 20, 20, COLORREF{0x0000FF});
    const HWND title = GetDlgItem(dialog, IDC_TITLE);
    tvx::RecordingDc::ForWindow(title).FillSolidRect(0, 0, 8, 8, COLORREF{0xFF0000});
    // Red and blue (0x00BBGGRR); they paint when told to, as a window does on WM_PAINT.
    SendMessageW(dialog, WM_PAINT, 0, 0);
    SendMessageW(title, WM_PAINT, 0, 0);
    const std::vector<std::string> files = tvx::WriteWindowPictures(folder.path(""), "painted");
    ASSERT_EQ(files.size(), 1u);
    const QImage picture(QString::fromStdString(files.front()));
    RECT client{};
    GetClientRect(dialog, &client);
    EXPECT_EQ(picture.size(), QSize(client.right, client.bottom));
    EXPECT_EQ(picture.pixelColor(340, 120), QColor(255, 0, 0));
    RECT r{};
    GetWindowRect(title, &r);
    // The static's square was painted in its own coordinates, so its corner is converted to the
    // dialog's, which the picture uses. Two pixels in from there is still inside the 8 by 8
    // square.
    POINT corner{r.left, r.top};
    ScreenToClient(dialog, &corner);
    EXPECT_EQ(picture.pixelColor(corner.x + 2, corner.y + 2), QColor(0, 0, 255));
    DestroyWindow(dialog);
    settle();
}

TEST(QtView, ABitmapStaticShowsItsImageTopRowFirst) {
    tvx::test::TempFolder folder;
    const HWND dialog = openLogon();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 8;
    info.bmiHeader.biHeight = 8; // rows from the bottom
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP image = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(image, nullptr);
    auto* pixels = static_cast<std::uint32_t*>(bits);
    // With a positive height the first row in memory is the lowest. Indices 0 to 31 are four rows
    // of eight pixels and so the bottom half. The colour order is the reverse of COLORREF's in the
    // test before.
    for (int i = 0; i < 64; ++i) {
        pixels[i] = i < 32 ? 0x0000FF : 0xFF0000; // the bottom half blue, the top half red (0xRRGGBB)
    }
    // For a child window the menu argument carries the control's id, here 77. The control is
    // created after the view was shown, so the picture also depends on the view taking up a new
    // control.
    const HWND picture = CreateWindowExW(0, u"Static", u"", WS_CHILD | WS_VISIBLE | SS_BITMAP, 300, 100, 8, 8,
                                         dialog, reinterpret_cast<HMENU>(77), nullptr, nullptr);
    SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
    const std::vector<std::string> files = tvx::WriteWindowPictures(folder.path(""), "bitmap");
    ASSERT_EQ(files.size(), 1u);
    const QImage shot(QString::fromStdString(files.front()));
    // The control starts at y 100, so 101 is its row 1, in the red top half, and 106 is its row 6,
    // in the blue bottom half. An image drawn upside down would swap the two.
    EXPECT_EQ(shot.pixelColor(301, 101), QColor(255, 0, 0));
    EXPECT_EQ(shot.pixelColor(301, 106), QColor(0, 0, 255));
    // The dialog goes before the bitmap, because its static control still refers to the image; the
    // test made the bitmap and has to delete it.
    DestroyWindow(dialog);
    DeleteObject(image);
    settle();
}

// A modal logon run: the steps run once the dialog is shown; what the dialog procedure was told
// and what it read at OK come back.
struct LogonRun {
    // One entry per message in order of arrival: "id:code" for a command, "scroll:code" for the
    // slider. runLogon adds "result n" as the last one.
    std::vector<std::string> told;
    std::string result;
};
// Globals, because a dialog procedure is a plain function that cannot capture anything. runLogon
// sets both before each run, so runs must not overlap.
LogonRun g_logon;
std::function<void(HWND)> g_steps;

INT_PTR CALLBACK recordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        fill(dialog);
        // DialogBoxParamW returns after the dialog has ended, so the steps have to run from inside
        // its loop. They are posted and not run here, because during WM_INITDIALOG the dialog is
        // not yet on view.
        PostMessageW(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (message == WM_APP) {
        g_steps(dialog);
        return TRUE;
    }
    if (message == WM_HSCROLL) {
        g_logon.told.push_back("scroll:" + std::to_string(LOWORD(wParam)));
        return TRUE;
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    // The low word is the control's id and the high word its notification code: a click on OK, id
    // 1 with BN_CLICKED 0, is recorded as "1:0".
    g_logon.told.push_back(std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
    if (LOWORD(wParam) == IDOK) {
        WCHAR name[32] = {};
        WCHAR secret[32] = {};
        GetDlgItemTextW(dialog, IDC_NAME, name, 32);
        GetDlgItemTextW(dialog, IDC_SECRET, secret, 32);
        // Reads every control back through messages, so the string tells what the program would
        // see and not what the widgets show. The search for the selected hall starts at -1, before
        // the first row. Cancel skips this and leaves the result empty.
        g_logon.result = tvx::Utf16ToUtf8(name) + "/" + tvx::Utf16ToUtf8(secret) + "/" +
                         std::to_string(IsDlgButtonChecked(dialog, IDC_REMEMBER)) + "/" +
                         std::to_string(IsDlgButtonChecked(dialog, IDC_SLOW)) + "/" +
                         std::to_string(SendDlgItemMessageW(dialog, IDC_SITE, CB_GETCURSEL, 0, 0)) + "/" +
                         std::to_string(SendDlgItemMessageW(dialog, IDC_ROWS, LB_GETCURSEL, 0, 0)) + "/" +
                         std::to_string(SendDlgItemMessageW(dialog, IDC_HALLS, LVM_GETNEXTITEM,
                                                            static_cast<WPARAM>(-1), LVNI_SELECTED)) +
                         "/" + std::to_string(SendDlgItemMessageW(dialog, IDC_LEVEL, TBM_GETPOS, 0, 0)) +
                         "/" + std::to_string(SendDlgItemMessageW(dialog, IDC_STEP, UDM_GETPOS32, 0, 0));
        WCHAR address[32] = {};
        GetDlgItemTextW(dialog, IDC_ADDRESS, address, 32);
        g_logon.result += "/" + tvx::Utf16ToUtf8(address);
        EndDialog(dialog, IDOK);
    } else if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    }
    return TRUE;
}

// Blocks until the steps make the dialog end; steps that neither confirm nor cancel it would leave
// the call waiting. The dialog's return value is 1 for OK and 2 for Cancel.
LogonRun runLogon(std::function<void(HWND)> steps) {
    g_logon = LogonRun{};
    g_steps = std::move(steps);
    const INT_PTR result =
        DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOGON), nullptr, recordingProc, 0);
    g_logon.told.push_back("result " + std::to_string(result));
    return g_logon;
}

// Plays one session twice, first through the driver's steps and then through Qt's mouse and key
// events, and compares both the notifications the dialog got and the values it read. A step added
// to one run needs its counterpart in the other, at the same place in the order.
TEST(QtView, ClicksAndKeysOnTheWidgetsGiveWhatTheDriversStepsGive) {
    const LogonRun byDriver = runLogon([](HWND dialog) {
        tvx::driver::PersonActions person(dialog);
        // The backspace takes the last letter away again, so "adb" leaves "ad" and deleting is
        // tested along with typing.
        person.Type(IDC_NAME, u"adb\b");
        person.Type(IDC_SECRET, u"pw");
        person.Click(IDC_REMEMBER);
        person.Click(IDC_SLOW);
        person.Select(IDC_SITE, 1);
        person.Select(IDC_ROWS, 2);
        person.Select(IDC_HALLS, 1);
        person.Slide(IDC_LEVEL, 10);
        person.Spin(IDC_STEP, true);
        person.Type(IDC_ADDRESS, u"10.0.0.7");
        person.Key(VK_RETURN, IDC_NAME);
    });
    const LogonRun onDisplay = runLogon([](HWND dialog) {
        // The steps run inside the handler of a message, so the display's events have to be served
        // here for the view to exist before it is looked up.
        QCoreApplication::processEvents();
        QWidget* view = viewOf(dialog);
        ASSERT_NE(view, nullptr);
        QTest::keyClicks(widgetOf(view, IDC_NAME), "adb");
        QTest::keyClick(widgetOf(view, IDC_NAME), Qt::Key_Backspace);
        QTest::keyClicks(widgetOf(view, IDC_SECRET), "pw");
        QTest::mouseClick(widgetOf(view, IDC_REMEMBER), Qt::LeftButton);
        QTest::mouseClick(widgetOf(view, IDC_SLOW), Qt::LeftButton);
        // The fill left entry 0 selected, so one press of Down gives entry 1, as the driver's
        // Select does.
        QTest::keyClick(widgetOf(view, IDC_SITE), Qt::Key_Down);
        auto* rows = widgetOf<QListWidget>(view, IDC_ROWS);
        // Item views take mouse events on their viewport, and visualItemRect answers in the
        // viewport's coordinates; a click sent to the list widget itself would not land on the
        // row.
        QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(2)).center());
        auto* halls = widgetOf<QTreeWidget>(view, IDC_HALLS);
        QTest::mouseClick(halls->viewport(), Qt::LeftButton, {},
                          halls->visualItemRect(halls->topLevelItem(1)).center());
        // End jumps to the slider's maximum: from 4 to 10, the upper limit set by the fill.
        QTest::keyClick(widgetOf(view, IDC_LEVEL), Qt::Key_End);
        // The first of the two arrows has to be the one that counts up, from 0 to 1, to match the
        // driver's Spin with true.
        QTest::mouseClick(widgetOf(view, IDC_STEP)->findChildren<QToolButton*>().front(), Qt::LeftButton);
        QTest::keyClicks(widgetOf(view, IDC_ADDRESS), "10.0.0.7");
        QTest::keyClick(widgetOf(view, IDC_NAME), Qt::Key_Return);
    });
    // In order: name, secret, Remember checked, Slow checked, site 1, row 2, hall 1, level 10,
    // step 1, address. The literal is needed beside the comparison of the runs, which would also
    // hold if both went wrong in the same way.
    EXPECT_EQ(onDisplay.result, "ad/pw/1/1/1/2/1/10/1/10.0.0.7");
    EXPECT_EQ(onDisplay.told, byDriver.told);
    EXPECT_EQ(onDisplay.result, byDriver.result);
}

// Both ways out have to end the dialog with IDCANCEL, which is 2. Escape is sent to the view
// itself and not to a control, so this covers the window's own key handling.
TEST(QtView, TheCloseBoxAndEscapeReachTheDialog) {
    const LogonRun closed = runLogon([](HWND dialog) {
        QCoreApplication::processEvents();
        viewOf(dialog)->close();
    });
    EXPECT_EQ(closed.told.back(), "result 2");
    const LogonRun escaped = runLogon([](HWND dialog) {
        QCoreApplication::processEvents();
        QTest::keyClick(viewOf(dialog), Qt::Key_Escape);
    });
    EXPECT_EQ(escaped.told.back(), "result 2");
}

// A message box on the display: a stand-in timer keeps firing while it is open, and each tick
// presses the keys and buttons of one step.
int g_ticks = 0;
std::vector<std::function<bool(QWidget* box)>> g_boxSteps; // true: the step is done

// Runs from the message box's own loop, since the test is blocked in MessageBoxW. It takes at most
// one step per tick, and waits for the third tick so that the timer has proved to fire while the
// box is open. A step that returns false stays in front and is tried again on the next tick.
void CALLBACK boxTick(HWND, UINT, UINT_PTR, DWORD) {
    ++g_ticks;
    QCoreApplication::processEvents();
    QWidget* box = viewByCaption("Question");
    if (box != nullptr && g_ticks >= 3 && !g_boxSteps.empty() && g_boxSteps.front()(box)) {
        g_boxSteps.erase(g_boxSteps.begin());
    }
}

int answerBox(UINT type, std::vector<std::function<bool(QWidget*)>> steps) {
    g_ticks = 0;
    g_boxSteps = std::move(steps);
    // The timer has to be set before the box opens, because the call below blocks. Without a
    // window the requested id is ignored, so the returned one is what KillTimer needs.
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, boxTick);
    const int answer = MessageBoxW(nullptr, u"Save the part?", u"Question", type);
    KillTimer(nullptr, timer);
    return answer;
}

// The step reports false while the box has no such button, which makes boxTick repeat it. The
// lambda keeps the pointer and not the text, so pass a literal or something that outlives the
// step.
std::function<bool(QWidget*)> press(const char* button) {
    return [button](QWidget* box) {
        QAbstractButton* b = buttonByText(box, button);
        if (b != nullptr) {
            QTest::mouseClick(b, Qt::LeftButton);
        }
        return b != nullptr;
    };
}

// Counts as done whether or not the box reacts, so that the next step gets its turn on a box that
// ignores Escape.
std::function<bool(QWidget*)> escape() {
    return [](QWidget* box) {
        QTest::keyClick(box, Qt::Key_Escape);
        return true;
    };
}

TEST(QtView, AMessageBoxReturnsTheButtonPressedWhileTimersFire) {
    EXPECT_EQ(answerBox(MB_YESNOCANCEL | MB_ICONQUESTION, {press("No")}), IDNO);
    EXPECT_GE(g_ticks, 3);
    struct Case {
        UINT type;
        int answer;
    };
    // Escape answers Cancel, OK where OK is the only button, and nothing on a Yes/No box.
    for (const Case c : {Case{MB_OK, IDOK}, Case{MB_YESNOCANCEL, IDCANCEL}, Case{MB_YESNO, IDYES}}) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(answerBox(c.type, {escape(), press("Yes")}), c.answer);
    }
}

// A dialog whose thread is not the display's: shown through its own thread's reports, and a click
// on it runs on its thread.
TEST(QtView, ADialogOfAnotherThreadIsShownAndAnsweredThroughThatThread) {
    // Both are written on the worker and read on this thread, hence atomic. The dialog procedure
    // gets the address of the first through lParam, because as a plain function it cannot capture
    // it.
    std::atomic<HWND> dialog{nullptr};
    std::atomic<INT_PTR> result{0};
    std::thread worker([&] {
        result = DialogBoxParamW(
            GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOGON), nullptr,
            [](HWND d, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
                if (message == WM_INITDIALOG) {
                    reinterpret_cast<std::atomic<HWND>*>(lParam)->store(d);
                } else if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                    // 7 and 3 differ from IDOK and IDCANCEL, so the 7 checked at the end shows
                    // that this procedure ended the dialog on OK.
                    EndDialog(d, LOWORD(wParam) == IDOK ? 7 : 3);
                    return TRUE;
                }
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&dialog));
    });
    // Waits, serving the display, until the view shows the worker's dialog (at most about 10 s).
    QWidget* view = nullptr;
    for (int i = 0; i < 200 && view == nullptr; ++i) {
        WaitMessageFor(50);
        QCoreApplication::processEvents();
        view = dialog.load() != nullptr ? viewOf(dialog.load()) : nullptr;
    }
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(widgetOf(view, IDOK), Qt::LeftButton);
    // While join blocks, this thread serves neither messages nor display events. The click must
    // already have been handed to the worker, and the worker must be able to close its dialog
    // without help from here.
    worker.join();
    EXPECT_EQ(result.load(), 7);
}

// A property sheet's tab strip: a click on a tab selects that page as the sheet's own message does.
int g_sheetPage = -1;
// Works in stages over several ticks: while the first tab is current it clicks the second, and on
// a later tick, with the second current, it asks the sheet for its page and closes it. Until the
// strip has both tabs a tick does nothing.
void CALLBACK tabTick(HWND, UINT, UINT_PTR, DWORD) {
    QCoreApplication::processEvents();
    QWidget* sheet = viewByCaption("Setup");
    auto* tabs = sheet != nullptr ? sheet->findChild<QTabBar*>() : nullptr;
    if (tabs == nullptr || tabs->count() != 2) {
        return;
    }
    if (tabs->currentIndex() == 0) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    } else if (g_sheetPage < 0) {
        // PropertySheetW does not hand out the sheet's handle while it runs, so it is taken from
        // the view. Asking the sheet and not the tab strip shows that the click changed the page
        // and not just the tab.
        const auto window = reinterpret_cast<HWND>(sheet->property("tvxWindow").value<quintptr>());
        const auto page = SendMessageW(window, PSM_GETCURRENTPAGEHWND, 0, 0);
        g_sheetPage = static_cast<int>(SendMessageW(window, PSM_HWNDTOINDEX, static_cast<WPARAM>(page), 0));
        // Escape ends the sheet, which lets the blocked PropertySheetW call in the test return.
        QTest::keyClick(sheet, Qt::Key_Escape);
    }
}

TEST(QtView, ATabOfAPropertySheetSelectsItsPage) {
    PROPSHEETPAGEW pages[2] = {};
    const WORD templates[2] = {IDD_LOGON, IDD_SECOND};
    for (int i = 0; i < 2; ++i) {
        pages[i].dwSize = sizeof(PROPSHEETPAGEW);
        pages[i].hInstance = GetModuleHandleW(nullptr);
        pages[i].pszTemplate = MAKEINTRESOURCEW(templates[i]);
        pages[i].pfnDlgProc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
    }
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_PROPSHEETPAGE;
    header.pszCaption = u"Setup";
    header.nPages = 2;
    header.ppsp = pages;
    g_sheetPage = -1;
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, tabTick);
    PropertySheetW(&header);
    KillTimer(nullptr, timer);
    EXPECT_EQ(g_sheetPage, 1);
}

// An open file dialog on the display: Qt's file dialog, answered while the program's loop runs.
std::string g_fileToType;
void CALLBACK fileTick(HWND, UINT, UINT_PTR, DWORD) {
    QCoreApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* files = qobject_cast<QFileDialog*>(top);
        if (files == nullptr || !files->isVisible() || g_fileToType.empty()) {
            continue;
        }
        if (g_fileToType == "cancel") {
            QTest::keyClick(files, Qt::Key_Escape);
        } else {
            // "fileNameEdit" is the object name of the name field in Qt's own file dialog; a
            // native dialog has no such child widget.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            QTest::keyClicks(name, QString::fromStdString(g_fileToType));
            QTest::keyClick(name, Qt::Key_Return);
        }
        // Cleared after the answer, so that later ticks leave the dialog alone while it closes.
        g_fileToType.clear();
    }
}

TEST(QtView, AFileDialogIsAnsweredOnTheDisplay) {
    tvx::test::TempFolder folder;
    const std::string chosen = folder.path("part.txt");
    std::ofstream(chosen) << "part";
    WCHAR path[260] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    // The filter is a list of pairs that ends with an empty string: the written null ends "*.txt",
    // and the literal's own terminator closes the list.
    ofn.lpstrFilter = u"Parts (*.txt)\0*.txt\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = 260;
    // Kept in a variable because the structure stores just the pointer, which has to stay valid
    // through both calls below.
    const std::u16string start = tvx::Utf8ToUtf16(folder.path(""));
    ofn.lpstrInitialDir = start.c_str();
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, fileTick);
    g_fileToType = chosen;
    EXPECT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(tvx::Utf16ToUtf8(path), chosen);
    g_fileToType = "cancel";
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    KillTimer(nullptr, timer);
}

// Counts the processor time of all threads of the process, so a helper thread that polled would
// show up as well. Time spent waiting adds nothing.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double g_cpuAtStart = 0;
double g_cpuAtEnd = 0;

INT_PTR CALLBACK idleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    static int ticks = 0;
    if (message == WM_INITDIALOG) {
        ticks = 0;
        SetTimer(dialog, 1, 100, nullptr);
    } else if (message == WM_TIMER && wParam == 1 && ++ticks == 1) {
        g_cpuAtStart = processCpuSeconds();
    } else if (message == WM_TIMER && wParam == 1 && ticks == 6) {
        g_cpuAtEnd = processCpuSeconds();
        EndDialog(dialog, IDOK);
    }
    return FALSE;
}

TEST(QtView, AnIdleDialogCostsAlmostNoProcessorTime) {
    ASSERT_EQ(DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_LOGON), nullptr, idleProc, 0),
              IDOK);
    // Five timer periods (half a second) of waiting: a loop that polled would spend them all.
    EXPECT_LT(g_cpuAtEnd - g_cpuAtStart, 0.15);
}

} // namespace
