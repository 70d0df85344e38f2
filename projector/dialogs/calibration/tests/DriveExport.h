// Runs an export as a person would: a dialog driver with the given steps on a manual clock. No
// message box may appear.
#pragma once

#include "platform/win32/Clock.h"
#include "platform/win32/MessageSink.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/driver/DialogStateJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace Quorix::Device::Projector::Calibration::Testing {

struct Driven {
    INT_PTR result = 0;
    int failures = 0;
    std::vector<std::string> errors; // "step: error" of each failed step
};

// With a clock of the caller's (installed by the caller), else on a clock of its own.
inline Driven DriveExport(std::vector<tvx::DialogDriver::Step> steps, const std::function<INT_PTR()>& run,
                          tvx::ManualClock* callersClock = nullptr) {
    tvx::ManualClock ownClock(1000);
    const tvx::ScopedClock scoped(callersClock != nullptr ? *callersClock : ownClock);
    tvx::MessageSink::Instance().ClearRecords();
    Driven out;
    {
        tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(std::move(steps)),
                                 [&](const tvx::DialogDriver::Report& r) {
                                     if (!r.error.empty()) {
                                         out.errors.push_back(r.action + ": " + r.error);
                                     }
                                 });
        out.result = run();
        out.failures = driver.Failures();
    }
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    EXPECT_TRUE(tvx::MessageSink::Instance().Records().empty()) << "a message box appeared";
    return out;
}

// A step that checks the innermost dialog's texts.
inline tvx::DialogDriver::Step Expect(std::string name,
                                      std::function<void(tvx::driver::PersonActions&)> check) {
    return tvx::DialogDriver::Do(std::move(name), [check](tvx::driver::PersonActions& dialog) {
        check(dialog);
        return std::string();
    });
}

inline std::u16string TextOf(HWND dialog, int id) {
    WCHAR buffer[512] = {};
    GetDlgItemTextW(dialog, id, buffer, 512);
    return buffer;
}

} // namespace Quorix::Device::Projector::Calibration::Testing
