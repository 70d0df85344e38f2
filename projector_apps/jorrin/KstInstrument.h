// What the device layer uses of the program's host instrument: its paths, the projector's pose in
// the host frame and three reports to the host. OVKSTProjector is the program's implementation.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"

namespace Jorrin {

inline constexpr const char* kDefaultAlignmentPath = "C:\\Orvalis Data\\Alignment.txt";
inline constexpr const char* kDefaultProjectionPath = "C:\\Orvalis Data\\Projection.txt";

class KstInstrument {
public:
    // Sends m_transform as the one element of a network element list; true once sent.
    virtual bool SendTransform() = 0;
    // A report item titled "TITLE (date time)"; only while the host link is up.
    virtual bool SendReport(const CString& title, const CString& text, const CStringArray& lines) = 0;
    // The alignment frame named so ("KSTAlignment" when empty); false while m_transform is identity.
    virtual bool SendAlignmentFrame(const CString& name) = 0;

    Transform m_transform; // the projector's pose in the host frame, inches
    CString m_alignmentPath = kDefaultAlignmentPath;
    CString m_projectionPath = kDefaultProjectionPath;
    int m_newPart = 1; // 1 a new part file per request, 0 add to the current

protected:
    ~KstInstrument() = default;
};

} // namespace Jorrin
