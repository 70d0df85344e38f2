/*
 * Writes message boxes, file dialogs, opened addresses and help requests to stderr, keeps a record
 * of each, and answers boxes and file dialogs from queues of scripted answers. The queues start
 * from the environment and can be replaced by the setters. MessageBoxA converts its text and calls
 * MessageBoxW, which goes through ShowMessageBox. One mutex guards the queues, the records, the
 * feed and the guard pointer. It is released before anything is written, asked or called back,
 * since those paths may take it again.
 */
#include "platform/win32/MessageSink.h"

#include "platform/win32/MessageBoxButtons.h"
#include "platform/win32/MessageBoxDialog.h"
#include "platform/win32/Terminal.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "platform/win32/detail/DisplayLink.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tvx {
namespace {

std::vector<std::string> splitCommas(const char* text) {
    std::vector<std::string> parts;
    if (text == nullptr || *text == '\0') {
        return parts;
    }
    std::string current;
    for (const char* p = text;; ++p) {
        // The terminator counts as a last comma, so the final part is kept, and so are empty ones:
        // "a,,b" gives three parts.
        if (*p == ',' || *p == '\0') {
            parts.push_back(current);
            current.clear();
            if (*p == '\0') {
                break;
            }
        } else {
            current += *p;
        }
    }
    return parts;
}

} // namespace

int MessageSink::AnswerFromName(std::string_view name) {
    return ButtonFromName(name);
}

std::vector<int> MessageSink::ParseAnswers(std::string_view names) {
    std::vector<int> answers;
    for (const std::string& name : splitCommas(std::string(names).c_str())) {
        const int id = AnswerFromName(name);
        // An unknown name takes no place in the script: "yes,maybe,no" gives IDYES and IDNO. Names
        // must match in lower case without blanks, so "Yes" is unknown too.
        if (id == 0) {
            std::fprintf(stderr, "TVX_MSGBOX_ANSWERS: unknown answer \"%s\" ignored\n", name.c_str());
            continue;
        }
        answers.push_back(id);
    }
    return answers;
}

MessageSink::MessageSink() {
    const char* answers = std::getenv("TVX_MSGBOX_ANSWERS");
    for (const int id : ParseAnswers(answers != nullptr ? answers : "")) {
        m_answers.push_back(id);
    }
    for (const std::string& answer : splitCommas(std::getenv("TVX_FILEDIALOG_ANSWERS"))) {
        // "cancel" is stored as an empty optional, which stands for a cancelled dialog; any other
        // part is itself the answer.
        m_fileAnswers.push_back(answer == "cancel" ? std::nullopt : std::optional<std::string>(answer));
    }
}

MessageSink& MessageSink::Instance() {
    // Built at the first call, so the environment is read once and later changes to it have no
    // effect.
    static MessageSink sink;
    return sink;
}

int MessageSink::ShowMessageBox(const std::string& text, const std::string& caption, UINT type, HWND owner) {
    const std::vector<int> buttons = MessageBoxButtons(type);
    std::optional<int> scripted;
    {
        // Held only to take the answer. WriteLine and Prompt lock the same mutex, and a dialog may
        // stay open for long.
        std::lock_guard lock(m_mutex);
        if (!m_answers.empty()) {
            scripted = m_answers.front();
            // Removed even when it turns out not to fit, so the next box gets the next answer.
            m_answers.pop_front();
        }
    }
    const std::string shown = "[" + caption + "] " + text;
    WriteLine(shown);
    // A script first, then the person at the display or the terminal, then the safe answer: one of
    // them answers.
    std::optional<int> answer;
    // An answer must be one of the box's buttons. IDYES for a MB_OKCANCEL box does not fit, so the
    // box takes IDCANCEL and no person is asked.
    if (scripted && std::find(buttons.begin(), buttons.end(), *scripted) != buttons.end()) {
        answer = scripted;
    } else if (scripted) {
        WriteLine("(the scripted answer does not fit this box; its safe answer is taken)");
    } else if (detail::DisplayWatched()) {
        answer = RunMessageBoxDialog(owner, Utf8ToUtf16(text), Utf8ToUtf16(caption), type);
    } else if (PersonAtTerminal()) {
        answer = AskForButton(
            type, [this](const std::string& question) { Prompt(question); },
            [] { return TerminalInput::Instance().ReadLine(); });
        if (!answer) {
            WriteLine(shown + " -> " + ButtonName(SafeAnswer(type)) + " (the input has ended)");
        }
    } else if (buttons.size() > 1) {
        // A box with one button leaves nothing to choose, so this note is written only for two or
        // more.
        WriteLine(shown + " -> " + ButtonName(SafeAnswer(type)) +
                  " (no one to answer: set TVX_MSGBOX_ANSWERS)");
    }
    // Covers a script that does not fit, an ended input and a box that no one could answer.
    const int taken = answer.value_or(SafeAnswer(type));
    {
        std::lock_guard lock(m_mutex);
        // Recorded once answered, so a box shown while another is still open comes before it in
        // the records.
        m_records.push_back(MessageBoxRecord{caption, text, type, taken});
    }
    return taken;
}

void MessageSink::SetMessageBoxAnswers(std::vector<int> answers) {
    std::lock_guard lock(m_mutex);
    m_answers.assign(answers.begin(), answers.end());
}

void MessageSink::SetFileDialogAnswers(std::vector<std::optional<std::string>> answers) {
    std::lock_guard lock(m_mutex);
    m_fileAnswers.assign(answers.begin(), answers.end());
}

void MessageSink::AddFileDialogAnswer(std::optional<std::string> answer) {
    std::lock_guard lock(m_mutex);
    m_fileAnswers.push_back(std::move(answer));
}

void MessageSink::SetFileAnswerFeed(FileAnswerFeed feed) {
    std::lock_guard lock(m_mutex);
    m_fileAnswerFeed = std::move(feed);
}

bool MessageSink::FileDialogAnswered() const {
    std::lock_guard lock(m_mutex);
    // A feed counts as an answer even though it may add none when it is called.
    return !m_fileAnswers.empty() || static_cast<bool>(m_fileAnswerFeed);
}

std::optional<std::string> MessageSink::NextFileDialogAnswer() {
    FileAnswerFeed feed;
    {
        std::lock_guard lock(m_mutex);
        if (m_fileAnswers.empty()) {
            // The feed is asked only when the queue is empty, so queued answers go first.
            feed = m_fileAnswerFeed;
        }
    }
    if (feed) {
        feed(); // outside the lock: it adds its answer through AddFileDialogAnswer
    }
    std::lock_guard lock(m_mutex);
    // The feed added nothing, or there is none; the caller sees the same value as for a cancelled
    // dialog.
    if (m_fileAnswers.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> answer = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return answer;
}

void MessageSink::RecordFileDialog(FileDialogRecord record) {
    // Built before the record is moved into the list, which may leave its strings empty.
    const std::string line =
        "[" + record.title + "] " + (record.answer ? *record.answer : std::string("cancel"));
    {
        std::lock_guard lock(m_mutex);
        m_fileRecords.push_back(std::move(record));
    }
    WriteLine(line);
}

std::vector<MessageBoxRecord> MessageSink::Records() const {
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock, so the caller can go through it while other threads add
    // records.
    return m_records;
}

void MessageSink::RecordUrl(UrlRecord record) {
    const std::string line = "[GotoURL] " + record.url;
    {
        std::lock_guard lock(m_mutex);
        m_urlRecords.push_back(std::move(record));
    }
    WriteLine(line);
}

std::vector<UrlRecord> MessageSink::UrlRecords() const {
    std::lock_guard lock(m_mutex);
    return m_urlRecords;
}

void MessageSink::RecordHelp(std::string application) {
    std::string line = "[Help] ";
    line += application;
    {
        std::lock_guard lock(m_mutex);
        m_helpRecords.push_back(std::move(application));
    }
    WriteLine(line);
}

std::vector<std::string> MessageSink::HelpRecords() const {
    std::lock_guard lock(m_mutex);
    return m_helpRecords;
}

std::vector<FileDialogRecord> MessageSink::FileDialogRecords() const {
    std::lock_guard lock(m_mutex);
    return m_fileRecords;
}

// Queued answers, the feed and the guard stay as they are.
void MessageSink::ClearRecords() {
    std::lock_guard lock(m_mutex);
    m_records.clear();
    m_fileRecords.clear();
    m_urlRecords.clear();
    m_helpRecords.clear();
}

// Keeps only the pointer, so the guard must stay alive until another one or null is set.
void MessageSink::SetStderrGuard(StderrGuard* guard) {
    std::lock_guard lock(m_mutex);
    m_guard = guard;
}

void MessageSink::WriteLine(const std::string& line) {
    write(line + "\n");
}

void MessageSink::Prompt(const std::string& text) {
    write(text);
}

void MessageSink::write(const std::string& text) {
    StderrGuard* guard = nullptr;
    {
        std::lock_guard lock(m_mutex);
        guard = m_guard;
    }
    // Called without the lock, so the guard may itself use the sink.
    if (guard != nullptr) {
        guard->BeforeWrite();
    }
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

} // namespace tvx

// The platform's caption when none is given.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    return tvx::MessageSink::Instance().ShowMessageBox(
        tvx::Utf16ToUtf8(text != nullptr ? text : u""),
        tvx::Utf16ToUtf8(caption != nullptr ? caption : u"Error"), type, owner);
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    const std::u16string wideText = tvx::Cp1252ToUtf16(text != nullptr ? text : "");
    // A null caption has to be replaced here: MessageBoxW receives a pointer that is not null and
    // would show an empty caption.
    const std::u16string wideCaption = tvx::Cp1252ToUtf16(caption != nullptr ? caption : "Error");
    return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), type);
}
