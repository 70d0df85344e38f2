/*
 * Turns a file question into a Qt file dialog and its outcome into a callback. The dialog is set
 * up, shown and left to itself; its finished signal later hands over the first selected file, or
 * nothing after a cancel.
 */
#include "platform/qtview/FileQuestion.h"

#include <QFileDialog>

namespace tvx::qtview {

QStringList NameFilters(const std::vector<std::string>& filter) {
    QStringList filters;
    // Entries are taken in pairs, and a last one without its partner is dropped: three entries
    // give one filter.
    for (std::size_t i = 0; i + 1 < filter.size(); i += 2) {
        QString patterns = QString::fromStdString(filter[i + 1]);
        patterns.replace(u';', u' ');
        filters << QString::fromStdString(filter[i]) + " (" + patterns + ")";
    }
    return filters;
}

void ShowFileDialog(const detail::FileQuestion& question,
                    const std::function<void(std::optional<std::string>)>& answered) {
    auto* dialog = new QFileDialog(nullptr, QString::fromStdString(question.title),
                                   QString::fromStdString(question.folder));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Nothing but the handler below keeps the pointer after this function, so the dialog frees
    // itself when it closes.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(question.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(question.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (const QStringList filters = NameFilters(question.filter); !filters.isEmpty()) {
        dialog->setNameFilters(filters);
    }
    dialog->setWindowModality(Qt::ApplicationModal);
    QObject::connect(dialog, &QFileDialog::finished, [dialog, answered](int result) {
        const QStringList files = dialog->selectedFiles();
        answered(result == QDialog::Accepted && !files.isEmpty() ? std::optional(files.front().toStdString())
                                                                 : std::nullopt);
    });
    dialog->show(); // no exec(): the stand-in's loop, waiting for the answer, serves it
}

} // namespace tvx::qtview
