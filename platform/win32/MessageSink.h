// The one sink of message boxes and file dialogs. Every message box is recorded and written to
// standard error as "[caption] text". One party answers it, the first there is: a script (tests set
// it with SetMessageBoxAnswers, a program takes it from TVX_MSGBOX_ANSWERS: names such as
// "yes,no,ok", used in order; tools set it from their dialog scripts), else the person at a watched
// display (the box is then a modal dialog there, MessageBoxDialog.h), else the person at the terminal
// (Terminal.h), who is asked for one of its buttons, else nobody: then the box takes its safe answer
// (MessageBoxButtons.h) and, when it had a choice, says so on standard error, so that no retry loop
// spins. File dialogs are answered from TVX_FILEDIALOG_ANSWERS (paths, or "cancel"), else by the
// person at a watched display, else cancelled, and recorded likewise.
#pragma once

#include "platform/win32/WinTypes.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tvx {

struct MessageBoxRecord {
    std::string caption; // UTF-8
    std::string text;    // UTF-8
    UINT type = 0;
    int answer = 0;
};

struct FileDialogRecord {
    std::string kind;                // "open" or "save"
    std::string title;               // UTF-8, the platform's title when none was given
    std::vector<std::string> filter; // the filter's entries in order (description, pattern, ...), UTF-8
    HWND owner = nullptr;
    DWORD flags = 0;
    std::optional<std::string> answer; // the chosen path, nothing when cancelled
};

// A page the program asked to show; nothing is opened.
struct UrlRecord {
    std::string url; // UTF-8
    int showCommand = 0;
};

// Something that writes to standard error while a status line may be shown (the terminal view) gets
// the chance to clear that line first.
class StderrGuard {
public:
    virtual ~StderrGuard() = default;
    virtual void BeforeWrite() = 0;
};

class MessageSink {
public:
    static MessageSink& Instance();

    // The box of the owner window (nullptr: none).
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT type, HWND owner = nullptr);

    // Replaces the script of answers (IDOK, IDYES, ...).
    void SetMessageBoxAnswers(std::vector<int> answers);
    // Replaces the script of file-dialog answers: a path, or nothing for "cancel".
    void SetFileDialogAnswers(std::vector<std::optional<std::string>> answers);
    // Appends one answer to that script.
    void AddFileDialogAnswer(std::optional<std::string> answer);
    // The next file-dialog answer; with the script empty, the feed is asked for one first, and
    // without one it is "cancel".
    std::optional<std::string> NextFileDialogAnswer();
    // Whether a file dialog's answer is queued or a feed gives one (a script answers it).
    bool FileDialogAnswered() const;
    // Asked on the thread of a file dialog that finds no answer queued; it may add one (the dialog
    // driver takes the next script line when that is a file answer). An empty feed: none.
    using FileAnswerFeed = std::function<void()>;
    void SetFileAnswerFeed(FileAnswerFeed feed);

    // Records a file dialog and writes it to standard error as "[title] answer".
    void RecordFileDialog(FileDialogRecord record);

    // Records a page to show and writes it to standard error as "[GotoURL] url".
    void RecordUrl(UrlRecord record);

    std::vector<MessageBoxRecord> Records() const;
    std::vector<FileDialogRecord> FileDialogRecords() const;
    std::vector<UrlRecord> UrlRecords() const;
    // Records that a program asked for its help (no help system exists: nothing opens) and writes
    // "[Help] application" to standard error.
    void RecordHelp(std::string application);
    // The applications that asked for help, in order.
    std::vector<std::string> HelpRecords() const;
    // Forgets the message boxes, the file dialogs, the pages shown and the help asked for so far.
    void ClearRecords();

    void SetStderrGuard(StderrGuard* guard);
    // Writes a line to standard error, letting the guard clear its status line first.
    void WriteLine(const std::string& line);
    // Writes a question to standard error the same way, without a line end: the answer follows it.
    void Prompt(const std::string& text);

    // The answer ids of a comma-separated list of names; unknown names are reported and skipped.
    static std::vector<int> ParseAnswers(std::string_view names);
    // The answer id for a name ("ok", "cancel", "abort", "retry", "ignore", "yes", "no"), or 0.
    static int AnswerFromName(std::string_view name);

private:
    MessageSink();
    void write(const std::string& text);

    mutable std::mutex m_mutex;
    std::deque<int> m_answers;
    std::deque<std::optional<std::string>> m_fileAnswers;
    FileAnswerFeed m_fileAnswerFeed;
    std::vector<MessageBoxRecord> m_records;
    std::vector<FileDialogRecord> m_fileRecords;
    std::vector<UrlRecord> m_urlRecords;
    std::vector<std::string> m_helpRecords;
    StderrGuard* m_guard = nullptr;
};

} // namespace tvx
