#include "platform/win32/driver/TerminalDriver.h"

#include "platform/win32/MessageSink.h"
#include "platform/win32/Terminal.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/MessageQueue.h"
#include "platform/win32/driver/DialogDriver.h"
#include "platform/win32/driver/DialogText.h"

#include <optional>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tvx::driver {
namespace {

constexpr const char* kFirstPrompt =
    "step (click ID, type ID TEXT, select ID N, key return|escape [ID], tab, ok, "
    "cancel, close; Enter shows the dialog again; the end of the input cancels)> ";
constexpr const char* kPrompt = "step> ";

// The steps the person types, read as they come: standard input is one of the message queue's event
// sources, whose news wakes the innermost dialog's loop, so that the driver asks for the step.
class TerminalSteps final : public detail::QueueEventSource {
public:
    TerminalSteps() : m_queue(detail::MessageQueue::ForThisThread()) { m_queue.AddSource(this); }
    ~TerminalSteps() override { m_queue.RemoveSource(this); }
    TerminalSteps(const TerminalSteps&) = delete;
    TerminalSteps& operator=(const TerminalSteps&) = delete;

    void Attach(const DialogDriver* driver) { m_driver = driver; }

    // Whether a step is there (or the input has ended); otherwise the dialog is shown, once per step.
    bool Ready() {
        TerminalInput& input = TerminalInput::Instance();
        while (!m_line) {
            m_line = input.ReadyLine();
            if (!m_line) {
                break;
            }
            if (m_line->find_first_not_of(" \t") == std::string::npos) {
                m_line.reset(); // an empty line: the dialog is shown again
                m_shown = false;
            }
        }
        if (m_line || input.Ended()) {
            return true;
        }
        if (!m_shown && m_driver != nullptr && !m_driver->Dialogs().empty()) {
            m_shown = true;
            MessageSink& sink = MessageSink::Instance();
            sink.Prompt(DialogText(m_driver->Dialogs().back()));
            sink.Prompt(m_prompted ? kPrompt : kFirstPrompt);
            m_prompted = true;
        }
        return false;
    }

    std::optional<DialogDriver::Step> Next() {
        if (!m_line) {
            return std::nullopt;
        }
        m_shown = false;
        return DialogDriver::Line(*std::exchange(m_line, std::nullopt));
    }

    void AppendPollFds(std::vector<pollfd>& fds) override {
        if (!TerminalInput::Instance().Ended()) {
            fds.push_back(pollfd{STDIN_FILENO, POLLIN, 0});
        }
    }

    void OnPolled(const std::vector<pollfd>& fds, std::size_t first) override {
        if (first >= fds.size() || fds[first].fd != STDIN_FILENO || fds[first].revents == 0) {
            return;
        }
        TerminalInput::Instance().TakeAvailable();
        if (m_driver != nullptr && !m_driver->Dialogs().empty()) {
            PostMessageW(m_driver->Dialogs().back(), WM_NULL, 0, 0);
        }
    }

private:
    detail::MessageQueue& m_queue;
    const DialogDriver* m_driver = nullptr;
    std::optional<std::string> m_line;
    bool m_shown = false;    // the dialog was shown for the step awaited
    bool m_prompted = false; // the first prompt, with the steps' words, was written
};

} // namespace

std::unique_ptr<detail::ModalObserver> MakeTerminalDriver() {
    auto steps = std::make_shared<TerminalSteps>();
    auto driver =
        std::make_unique<DialogDriver>([steps] { return steps->Next(); },
                                       [](const DialogDriver::Report& report) {
                                           if (!report.error.empty()) {
                                               MessageSink::Instance().WriteLine("not done: " + report.error);
                                           }
                                       });
    driver->SetSourceReady([steps] { return steps->Ready(); });
    steps->Attach(driver.get());
    return driver;
}

void AnswerDialogsAtTerminal() {
    detail::SetTerminalAnswerer(&MakeTerminalDriver);
}

} // namespace tvx::driver
