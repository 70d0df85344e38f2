// What a conversion shows and asks of the program's main dialog while it runs.
#pragma once

#include "platform/mfc/CString.h"
#include "pointcloud/records/tvxE57FileNames.h"

namespace tvx {

class ConversionDisplay {
public:
    virtual ~ConversionDisplay() = default;

    virtual void ShowText(int controlId, const CString& text) = 0;
    virtual void SetProgressRange(int lower, int upper) = 0;
    virtual void SetProgress(int position) = 0;
    // Dispatches every waiting message of the thread, so that cancel and socket notifications
    // run while the conversion works.
    virtual void PumpMessages() = 0;
    virtual void ShowMessage(const CString& text) = 0;
    // True once the dialog has begun to end (cancel, close, host gone): a state of its own that the
    // conversion cannot clear.
    virtual bool IsEnding() const = 0;
    // Sends the finished request back to the host when the program is connected to one; false when
    // it could not be delivered.
    virtual bool AnswerHost(const tvxE57FileNames& names) = 0;
};

} // namespace tvx
