// build/bin/help-page [--help-folder DIR] [--title T] PAGE [back|next|stop|print|resize WxH]...
// Runs the projector programs' help page dialog headless on PAGE (relative to DIR's "ButtonHelp"
// folder; a separator is added to DIR when it has none) and prints JSON Lines: the caption, the
// states of the four buttons, the browser's rectangle, the page navigated to (its address, local file
// and whether that exists), then for each action the browser calls it made, the buttons whose state
// changed and, after a resize to a client area of W by H, the browser's rectangle. With
// TVX_HTML_VIEWER set, the viewer shows the page (its output goes to standard error). Exit 0, 1 an action
// could not be done, 2 bad usage.
#include "platform/hostlink/OVInstBase.h"
#include "platform/mfc/CWinApp.h"
#include "platform/win32/Clock.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/driver/DialogDriver.h"
#include "projector_apps/common/HTMLHelpDlg.h"
#include "tools/common/CommandLine.h"
#include "tools/common/DialogView.h"
#include "tools/help-page/HelpPageEvents.h"

#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool parseSize(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return false;
    }
    const auto whole = [](std::string_view part, int& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        return result.ec == std::errc() && result.ptr == part.data() + part.size() && value > 0 &&
               value <= 32767;
    };
    return whole(text.substr(0, x), width) && whole(text.substr(x + 1), height);
}

int run(std::string helpFolder, const std::string& title, const std::string& page,
        const std::vector<std::string>& words, const tvx::cli::DialogView& view) {
    if (!helpFolder.empty() && helpFolder.back() != '/' && helpFolder.back() != '\\') {
        helpFolder += '/';
    }
    std::vector<tvx::DialogDriver::Step> steps;
    HWND dialogWindow = nullptr;
    std::unique_ptr<helppage::Printer> printer;
    // The dialog's timer loads the page.
    steps.push_back(tvx::DialogDriver::Do("open", [&](tvx::driver::PersonActions& dialog) {
        dialogWindow = dialog.Dialog();
        printer = std::make_unique<helppage::Printer>(dialogWindow);
        printer->Caption();
        printer->Buttons();
        printer->BrowserRect();
        return std::string();
    }));
    steps.push_back(tvx::DialogDriver::Line("wait 100"));
    steps.push_back(tvx::DialogDriver::Do("page", [&](tvx::driver::PersonActions&) {
        printer->Calls();
        return std::string();
    }));
    const std::map<std::string, int> clicks = {
        {"back", 1043}, {"next", 1054}, {"stop", 1053}, {"print", 1051}};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (const auto click = clicks.find(word); click != clicks.end()) {
            steps.push_back(
                tvx::DialogDriver::Do(word, [&, id = click->second](tvx::driver::PersonActions& dialog) {
                    const std::string error = dialog.Click(id);
                    printer->Calls();
                    printer->Buttons();
                    return error;
                }));
            continue;
        }
        int width = 0;
        int height = 0;
        if (word != "resize") {
            throw tvx::cli::UsageError("action \"" + word +
                                       "\" is none of back, next, stop, print, resize WxH");
        }
        if (++i >= words.size() || !parseSize(words[i], width, height)) {
            throw tvx::cli::UsageError("resize needs a client size WxH, each 1 to 32767, such as 400x500");
        }
        steps.push_back(
            tvx::DialogDriver::Do("resize", [&, width, height](tvx::driver::PersonActions& dialog) {
                // The frame keeps its size: the window grows by what lies outside the client area.
                RECT window{};
                RECT client{};
                GetWindowRect(dialog.Dialog(), &window);
                GetClientRect(dialog.Dialog(), &client);
                MoveWindow(dialog.Dialog(), window.left, window.top,
                           width + (window.right - window.left) - client.right,
                           height + (window.bottom - window.top) - client.bottom, TRUE);
                printer->BrowserRect();
                return std::string();
            }));
    }
    if (!helppage::KeepStandardOutputForJson()) {
        throw std::runtime_error("cannot set up the output");
    }
    if (std::string error; !view.Start(error)) {
        throw std::runtime_error(error);
    }
    CWinApp app("HelpPage");
    app.SetRegistryKey("Torvane");
    OVInstBase instrument(1, 0); // the help folder comes from the program's instrument
    instrument.m_helpFolder = helpFolder;
    tvx::ManualClock clock(0);
    const tvx::ScopedClock scoped(clock);
    int failures = 0;
    tvx::DialogDriver driver(tvx::DialogDriver::FromSteps(std::move(steps)),
                             [&](const tvx::DialogDriver::Report& report) {
                                 view.After(report.step);
                                 if (!report.error.empty()) {
                                     ++failures;
                                     helppage::Print(helppage::Event("error")
                                                         .text("action", report.action.c_str())
                                                         .text("reason", report.error.c_str()));
                                 }
                             });
    HTMLHelpDlg dialog;
    dialog.m_title = title;
    dialog.m_page = page;
    dialog.DoModal();
    helppage::Print(helppage::Event("end").boolean("ok", failures == 0 && driver.Finished()));
    return failures == 0 && driver.Finished() ? tvx::cli::kDone : tvx::cli::kFailed;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"", "help-page"};
    tvx::cli::Describe(app,
                       "Runs the projector programs' help page dialog headless on a page of a help folder, "
                       "clicks its buttons and resizes it as told, and prints JSON Lines: caption, buttons, "
                       "the browser's rectangle, its calls and the end.",
                       "help-page --title 'LPT Startup' 'Projectors\\StartUp\\LPT.htm' back resize 400x500");
    std::string helpFolder;
    std::string title;
    std::string page;
    std::vector<std::string> actions;
    tvx::cli::DialogView view;
    view.AddOption(app);
    app.add_option("--help-folder", helpFolder,
                   "the folder of the help pages (a separator is added when it has none); the page is its "
                   "ButtonHelp\\PAGE")
        ->type_name("DIR");
    app.add_option("--title", title, "the dialog's caption (default: its template's)");
    app.add_option("page", page, "the page, relative to the folder's ButtonHelp folder")
        ->required()
        ->type_name("PAGE");
    app.add_option("actions", actions,
                   "in order: back, next, stop or print (a click on that button), resize WxH (the client "
                   "area to W by H)")
        ->type_name("ACTION")
        ->default_str("");
    return tvx::cli::Run(app, argc, argv, [&] { return run(helpFolder, title, page, actions, view); });
}
