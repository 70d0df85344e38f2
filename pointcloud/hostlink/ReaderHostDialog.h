// What the host link asks of a reader program's main dialog.
#pragma once

#include "pointcloud/records/tvxE57FileNames.h"

namespace tvx {

class ReaderHostDialog {
public:
    virtual ~ReaderHostDialog() = default;

    // Converts the requested file: takes its paths and options, runs the conversion and closes the
    // dialog with OK unless it has begun to end meanwhile.
    virtual void ConvertRequest(const tvxE57FileNames& names) = 0;
    // The host has gone: the dialog begins to end and closes with Cancel.
    virtual void EndForDisconnect() = 0;
    // True once the dialog has begun to end (cancel, close, host gone).
    virtual bool IsEnding() const = 0;
};

} // namespace tvx
