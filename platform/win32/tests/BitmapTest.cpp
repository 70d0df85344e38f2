// Bitmaps, bitmap statics, three-state and two-state check boxes, and the cursor log.
#include "platform/win32/CommCtrl.h"
#include "platform/win32/CursorLog.h"
#include "platform/win32/GdiBitmaps.h"
#include "platform/win32/LastError.h"
#include "platform/win32/WinGdi.h"
#include "platform/win32/WinRes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A positive height means bottom-up rows. The fields not set here stay zero, which BI_RGB allows
// for biSizeImage.
BITMAPINFO header(LONG width, LONG height, WORD bits = 32) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

// Gives each test a hidden pop-up as the parent of its controls. Destroying it in TearDown
// destroys the children too, so the tests don't destroy their controls.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_owner = CreateWindowExW(0, u"Static", u"owner", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                                  nullptr);
        ASSERT_NE(m_owner, nullptr);
    }
    void TearDown() override { DestroyWindow(m_owner); }

    // All children start at (5, 7) with size 30 x 20; the bitmap static test relies on this x. For
    // a child window the menu parameter carries the control's id.
    HWND child(LPCWSTR cls, DWORD style, int id) {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, 5, 7, 30, 20, m_owner,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    HWND m_owner = nullptr;
};

TEST(BitmapTest, DibSectionIsZeroedAndDescribedAndCounted) {
    // Taken first, so that bitmaps already alive in the process don't disturb the comparisons.
    const std::size_t before = tvx::LiveBitmapCount();
    const BITMAPINFO info = header(3, 2);
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    // Each pixel takes 4 bytes, so a row is 3 * 4 = 12 bytes and needs no padding to a DWORD
    // boundary; two rows make 24.
    const BYTE zeros[3 * 2 * 4] = {};
    EXPECT_EQ(std::memcmp(bits, zeros, sizeof zeros), 0);
    EXPECT_EQ(tvx::LiveBitmapCount(), before + 1);
    // With no buffer the call returns the size that one would need.
    EXPECT_EQ(GetObjectW(bitmap, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    BITMAP described;
    ASSERT_EQ(GetObjectW(bitmap, sizeof described, &described), static_cast<int>(sizeof described));
    EXPECT_EQ(described.bmWidth, 3);
    EXPECT_EQ(described.bmHeight, 2);
    EXPECT_EQ(described.bmWidthBytes, 12);
    EXPECT_EQ(described.bmBitsPixel, 32);
    EXPECT_EQ(described.bmBits, bits);
    EXPECT_TRUE(DeleteObject(bitmap));
    // The handle is dead after the first delete: a second delete fails, GetObjectW returns 0, and
    // the live count falls by one only.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetObjectW(bitmap, sizeof described, &described), 0);
    EXPECT_EQ(tvx::LiveBitmapCount(), before);
}

TEST(BitmapTest, OnlyBottomUpThirtyTwoBitBitmapsAreMade) {
    // Each header has one reason to be refused: top-down rows, no width, 24 bits per pixel, and a
    // width of 16385.
    const BITMAPINFO refused[] = {header(3, -2), header(0, 2), header(3, 2, 24), header(16385, 1)};
    for (const BITMAPINFO& info : refused) {
        // Starts out non-null, so that the check below shows a refused call clearing the pointer.
        // The last error is reset for the same reason: the value from the previous case must not
        // pass for a new one.
        void* bits = &bits;
        SetLastError(0);
        EXPECT_EQ(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

TEST_F(ControlsTest, BitmapStaticTakesTheImageAndItsSize) {
    const HWND picture = child(u"Static", SS_BITMAP, 10);
    const HWND text = child(u"Static", SS_LEFT, 11);
    const BITMAPINFO wide = header(40, 25);
    const BITMAPINFO tall = header(8, 60);
    void* bits = nullptr;
    const HBITMAP first = CreateDIBSection(nullptr, &wide, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HBITMAP second = CreateDIBSection(nullptr, &tall, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Returns the previous image, here none, and resizes the control from 30 x 20 to the bitmap's
    // 40 x 25.
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessageW(picture, STM_GETIMAGE, IMAGE_BITMAP, 0), reinterpret_cast<LRESULT>(first));
    RECT client{};
    GetClientRect(picture, &client);
    EXPECT_EQ(client.right, 40);
    EXPECT_EQ(client.bottom, 25);
    // The replaced bitmap comes back still alive and belongs to the caller, so both are deleted at
    // the end of the test.
    EXPECT_EQ(SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(second)),
              reinterpret_cast<LRESULT>(first));
    GetClientRect(picture, &client);
    EXPECT_EQ(client.right, 8);
    EXPECT_EQ(client.bottom, 60);
    // Window rectangles are in screen coordinates, so the owner's left edge is subtracted to get
    // the child's own x.
    RECT where{};
    GetWindowRect(picture, &where);
    RECT owner{};
    GetWindowRect(m_owner, &owner);
    EXPECT_EQ(where.left - owner.left, 5); // the position stays
    // A text static takes no image: it reports no previous one and keeps none.
    EXPECT_EQ(SendMessageW(text, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(first)), 0);
    EXPECT_EQ(SendMessageW(text, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    DeleteObject(first);
    DeleteObject(second);
}

TEST_F(ControlsTest, IndeterminateShowsCheckedOnATwoStateBox) {
    struct Case {
        DWORD style;
        WPARAM shown;
    };
    const Case cases[] = {{BS_CHECKBOX, BST_CHECKED},
                          {BS_AUTOCHECKBOX, BST_CHECKED},
                          {BS_3STATE, BST_INDETERMINATE},
                          {BS_AUTO3STATE, BST_INDETERMINATE}};
    int id = 20;
    for (const Case& c : cases) {
        const HWND box = child(u"Button", c.style, id++);
        SendMessageW(box, BM_SETCHECK, BST_INDETERMINATE, 0);
        // The style is printed on failure to tell which case it was.
        EXPECT_EQ(static_cast<WPARAM>(SendMessageW(box, BM_GETCHECK, 0, 0)), c.shown) << c.style;
        SendMessageW(box, BM_SETCHECK, BST_UNCHECKED, 0);
        EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), 0) << c.style;
    }
}

TEST(CursorTest, ChangesAreLoggedOnce) {
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    // Sets a known cursor and empties the log, so that changes made before this point don't count.
    SetCursor(arrow);
    tvx::TakeCursorChanges();
    EXPECT_EQ(SetCursor(wait), arrow);
    // Setting the current cursor again adds no entry, so the three calls after the log was emptied
    // leave only two.
    SetCursor(wait);
    EXPECT_EQ(GetCursor(), wait);
    EXPECT_EQ(SetCursor(arrow), wait);
    EXPECT_EQ(tvx::TakeCursorChanges(), (std::vector<std::string>{"wait", "arrow"}));
    EXPECT_TRUE(tvx::TakeCursorChanges().empty());
}

} // namespace
