// The entry point run at load (reason 1) and unload (reason 0); thread reasons are not delivered on
// this platform. The library's resources register before its other static objects, so their
// registration is in place when the attach reads the version record.
#include "gateway/gandor/Exports.h"
#include "gateway/gandor/GandorModule.h"
#include "geometry/system/ModuleAttachment.h"
#include "platform/win32/WinRes.h"

namespace Gandor {
namespace {

const System::ModuleAttachment
    g_attachment(Control(), tvx::ModuleFromAddress(reinterpret_cast<const void*>(&OpenEthernetControl)));

} // namespace

bool IsAttached() {
    return g_attachment.IsAttached();
}

} // namespace Gandor
