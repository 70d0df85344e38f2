/*
 * Carries events of the scanner API from the threads that raise them to the form's thread, and
 * from there to the instrument and its dialog. Connecting comes first, then attaching, which
 * builds one handler object per event and registers it; detaching removes those same objects. A
 * handler posts a task to the form's queue, and the instrument is looked up when the task runs.
 * Probe poses and scan changes are coalesced through a link shared by handlers and tasks, so a
 * burst of events costs one task. Disposing closes the queue before it detaches.
 */
#include "scanner/bridge/VXelementsEventsForm.h"

#include "platform/dotnet/Debug.h"
#include "platform/mfc/Afx.h"
#include "platform/mfc/AfxException.h"
#include "platform/mfc/CException.h"
#include "platform/rudave/EnsureDirectoryExists.h"
#include "platform/rudave/TVXLang.h"
#include "platform/vxelements/ApiManager.h"
#include "platform/vxelements/VXelementsException.h"
#include "platform/win32/TextConversion.h"
#include "platform/win32/WinUser.h"
#include "scanner/instrument/ILuskoApp.h"
#include "scanner/instrument/ILuskoDialog.h"
#include "scanner/instrument/LuskoUnits.h"
#include "scanner/instrument/OVLusko.h"

#include <cassert>
#include <cstdio>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using VXelementsApi::ApiManager;
using VXelementsApi::Point3dFloat;

namespace tvx::lusko {

// What the handlers share with the form's thread: the queue and the coalesced work.
struct EventsLink {
    // Shared ownership keeps the queue object alive for a handler that is still running when the
    // form is destroyed.
    std::shared_ptr<System::Windows::Forms::InvokeQueue> queue;
    // Guards the pose and both flags. Handlers hold it while they post, so a task cannot clear its
    // flag before the handler has set it.
    std::mutex mutex;
    Point3dFloat position, direction; // the latest pose read for a frame
    bool framePosted = false;
    bool scanPosted = false;
};

} // namespace tvx::lusko

namespace {

using tvx::lusko::EventsLink;

// An error of a scan transfer, for the framework's handler.
class TransferError : public CException {
public:
    explicit TransferError(std::string message) : CException(std::move(message)) {}
};

constexpr UINT kErrorBox = MB_ICONERROR | MB_SETFOREGROUND | MB_TOPMOST; // 0x50010

// Translates the caption only; callers pass the text already translated, or an API message as it
// came.
void errorBox(const std::string& text, const char* caption) {
    MessageBoxW(nullptr, tvx::Utf8ToUtf16(text).c_str(),
                tvx::Utf8ToUtf16(TVXLang.Translate(caption).str()).c_str(), kErrorBox);
}

// Null when there is no application object or it has no instrument, so callers test the result
// before use.
OVLusko* instrument() {
    ILuskoApp* app = LuskoApp();
    return app != nullptr ? app->GetInstrument() : nullptr;
}

// Copies the coordinates without a change of unit, unlike the cloud vertices, which go through
// VertexToInches.
Vector vectorOf(Point3dFloat point) {
    return {point.X, point.Y, point.Z};
}

// Runs a handler's work on the API's thread; nothing it raises goes back into the API.
void guarded(const char* handler, const std::function<void()>& work) {
    try {
        work();
    } catch (const std::exception& e) {
        System::Diagnostics::Debug::WriteLine(std::string("VXelementsEventsForm::") + handler + ": " +
                                              e.what());
    } catch (...) {
        System::Diagnostics::Debug::WriteLine(std::string("VXelementsEventsForm::") + handler +
                                              ": unknown exception");
    }
}

// The note lines of a single probing measurement, from the tracker's referencing.
CStringArray measurementNotes(VXelementsApi::ITracker& tracker) {
    static const char* const kModes[] = {"Measure Mode: Sensor", "Measure Mode: Static",
                                         "Measure Mode: Dynamic", "Measure Mode: Automatic"};
    const int mode = static_cast<int>(tracker.GetReferencingMode());
    CStringArray notes;
    // A mode outside 0 to 3 adds an empty line instead of none, so the first note is the mode's
    // place in every case.
    notes.Add(mode >= 0 && mode < 4 ? kModes[mode] : "");
    // Only the dynamic and automatic modes add the target counts: mode 1 gives one note, mode 2
    // gives three.
    if (mode == 2 || mode == 3) {
        // The longest line needs 33 characters of text, up to 11 for the number, a newline and the
        // terminator: 46 of the 96 bytes.
        char line[96];
        std::snprintf(line, sizeof line, "Reference Target Count: %d", tracker.GetReferenceTargetCount());
        notes.Add(line);
        std::snprintf(line, sizeof line, "Observed Reference Target Count: %d\n",
                      tracker.GetObservedReferenceTargetCount());
        notes.Add(line);
    }
    return notes;
}

} // namespace

VXelementsEventsForm::VXelementsEventsForm()
    : components(std::make_unique<System::ComponentModel::Container>()),
      m_link(std::make_shared<EventsLink>()) {
    // This is the same queue that Dispose closes, so closing it there also stops the handlers that
    // reach it through the link.
    m_link->queue = GetInvokeQueue();
    InitializeComponent();
}

VXelementsEventsForm::~VXelementsEventsForm() {
    // Called here and not left to the base destructor: a virtual call made from it still lands in
    // this class, while its members are alive.
    Form::Dispose();
}

void VXelementsEventsForm::InitializeComponent() {
    SetSize({300, 300});
    SetText("VXelementsEventsForm");
    SetPadding({0});
    SetAutoScaleMode(System::Windows::Forms::AutoScaleMode::Font);
    // Stays hidden, as the form is here for its thread and queue and not to be looked at.
    SetVisible(false);
}

void VXelementsEventsForm::Dispose(bool disposing) {
    // The queue closes first: what waits is dropped and handlers still running post nothing.
    GetInvokeQueue()->Close();
    if (disposing) {
        // Comes before Exit, because removing the handlers needs an API that is still connected.
        DetachFromVXelementsEvents(true);
        try {
            ApiManager::GetVXelements().Exit();
        } catch (...) { // the software may be gone already; shutting down goes on
        }
        components->Dispose();
    }
    Form::Dispose(disposing);
}

// Can be called again at any time: an existing connection is kept and attached handlers are not
// added twice. A VXelementsException becomes a message and false; other exceptions go to the
// caller.
bool VXelementsEventsForm::ConnectToVXelements() {
    try {
        if (!ApiManager::IsConnected()) {
            ApiManager::Connect();
        }
        if (!mIsAttachedToApi) {
            AttachToVXelementsEvents();
        }
        return true;
    } catch (const VXelementsApi::VXelementsException& e) {
        errorBox(e.Message(), "Connection Error");
        return false;
    }
}

void VXelementsEventsForm::AttachToVXelementsEvents() {
    // Attaching a second time would overwrite the handler members while the earlier handlers
    // stayed registered, with nothing left to remove them by.
    if (!ApiManager::IsConnected() || mIsAttachedToApi) {
        return;
    }
    using Invoker = VXelementsApi::VXeventInvoker;
    // Captured by value in the handlers, so each keeps the link alive without going through the
    // form.
    const std::shared_ptr<EventsLink> link = m_link;
    VXelementsEventsForm* const form = this; // used only by tasks, which run while the form lives
    // A handler that hands its work to the form's thread as it stands.
    const auto post = [link, form](const char* handler, std::function<void(VXelementsEventsForm&)> work) {
        // Only the pointer to the handler's name is kept, so callers pass string literals. The
        // posted task copies all it uses, since it runs after this function has returned.
        return std::make_shared<const Invoker>([link, form, handler, work] {
            guarded(handler, [&] {
                link->queue->Post([form, handler, work] {
                    assert(!form->InvokeRequired());
                    // The guard around Post has ended by the time the task runs, so the task
                    // catches for itself: a CException goes to the framework's handler, other
                    // standard exceptions only to the debug output.
                    try {
                        work(*form);
                    } catch (const CException& e) {
                        AfxReportHandlerException(e);
                    } catch (const std::exception& e) {
                        System::Diagnostics::Debug::WriteLine(std::string("VXelementsEventsForm::") +
                                                              handler + ": " + e.what());
                    }
                });
            });
        });
    };
    // Stands in for the events that need no work here: tracker pose, scan started and scan
    // stopped. They are still registered and removed like the rest.
    const auto nothing = std::make_shared<const Invoker>([] {});

    mpDisconnectedHandler = post("VXelementsApi_ApiManager_Disconnected", [](VXelementsEventsForm& f) {
        // Read before the detach below overwrites it. A task that was already waiting when the
        // program itself detached finds true here and shows no message.
        if (!f.userClosingApp) {
            errorBox(TVXLang.Translate("CTrack Controller Disconnected!").str(), "Disconnected");
        }
        f.DetachFromVXelementsEvents(false);
    });
    mpTrackerPoseChangedEventInvoker = nothing;
    // Reads the active probe afresh whatever has changed, so the three probe events can share it.
    const auto probeChanged = [](VXelementsEventsForm& f) { f.SetProbeNameAndOffset(); };
    mpActiveProbeChangedEventInvoker = post("VXelementsApi_VXprobe_ActiveProbeChangedEvent", probeChanged);
    mpProbesChangedEventInvoker = post("VXelementsApi_VXprobe_ProbesChangedEvent", probeChanged);
    mpStatusChangedEventInvoker = post("VXelementsApi_VXprobe_StatusChangedEvent", probeChanged);
    mpProbePositionChangedEventInvoker = std::make_shared<const Invoker>([link, form] {
        guarded("VXelementsApi_VXprobe_ProbePositionChangedEvent", [&] {
            VXelementsApi::IVXprobe& probe = ApiManager::GetVXelements().GetVXprobe();
            // Read under the lock: of handlers running at once, the last to read keeps its pose.
            const std::lock_guard lock(link->mutex);
            link->position = probe.GetCurrentProbePosition();
            link->direction = probe.GetCurrentProbeDirection();
            if (link->framePosted) {
                return; // the waiting frame task takes this pose
            }
            // The lock is still held here. Without it the task could clear the flag before this
            // assignment set it, and no later pose would be posted. Three poses that arrive before
            // the task runs give one task, which sends the third. Storing the result of Post
            // leaves the flag false when nothing was queued.
            link->framePosted = link->queue->Post([link, form] {
                assert(!form->InvokeRequired());
                Point3dFloat p, d;
                {
                    // Copies the pose and clears the flag in one locked step, then lets go before
                    // the instrument is called. A pose that arrives during the update posts a new
                    // task, and its handler need not wait for the update to end.
                    const std::lock_guard taskLock(link->mutex);
                    p = link->position;
                    d = link->direction;
                    link->framePosted = false;
                }
                if (OVLusko* ov = instrument()) {
                    ov->FrameUpdateToOV(vectorOf(p), vectorOf(d));
                }
            });
        });
    });
    // Turns a member function of the instrument into work for post. The instrument is looked up at
    // each event, so one that is missing is passed over.
    const auto navigation = [](void (OVLusko::*step)()) {
        return [step](VXelementsEventsForm&) {
            if (OVLusko* ov = instrument()) {
                (ov->*step)();
            }
        };
    };
    mpValidateButtonClickedEventInvoker = post("VXelementsApi_VXprobe_ValidateButtonClickedEvent",
                                               navigation(&OVLusko::SendNavigationNextToOV));
    mpValidateButtonLongClickedEventInvoker = post("VXelementsApi_VXprobe_ValidateButtonLongClickedEvent",
                                                   navigation(&OVLusko::SendNavigationPreviousToOV));
    mpCancelButtonClickedEventInvoker =
        post("VXelementsApi_VXprobe_CancelButtonClickedEvent", [](VXelementsEventsForm&) {
            OVLusko* ov = instrument();
            // The dialog goes back a target only if a measurement was really removed; with nothing
            // to remove, the target stays where it is.
            if (ov != nullptr && ov->RemoveLastMeasurementInOV(true) != 0) {
                if (ILuskoDialog* dialog = LuskoDialog()) {
                    dialog->IncrementTarget(-1);
                }
            }
        });
    mpCancelButtonLongClickedEventInvoker = post("VXelementsApi_VXprobe_CancelButtonLongClickedEvent",
                                                 navigation(&OVLusko::SendNavigationStopToOV));
    // The arrows repeat the validate button: up does what a long press does, down what a short
    // press does.
    mpArrowUpButtonClickedEventInvoker = post("VXelementsApi_VXprobe_ArrowUpButtonClickedEvent",
                                              navigation(&OVLusko::SendNavigationPreviousToOV));
    mpArrowDownButtonClickedEventInvoker = post("VXelementsApi_VXprobe_ArrowDownButtonClickedEvent",
                                                navigation(&OVLusko::SendNavigationNextToOV));
    mpSingleProbingMeasurementEventInvoker =
        std::make_shared<const VXelementsApi::SingleProbingMeasurementEventInvoker>(
            [link, form](Point3dFloat position, Point3dFloat direction, VXelementsApi::MeasureMode) {
                guarded("VXelementsApi_VXprobe_SingleProbingMeasurementEvent", [&] {
                    // Read at once on the API's thread, because the mode and the counts may have
                    // changed by the time the task runs. Unlike poses, measurements are not
                    // coalesced: each posts its own task with its own notes.
                    CStringArray notes = measurementNotes(ApiManager::GetVXelements().GetTracker());
                    link->queue->Post([form, position, direction, notes = std::move(notes)] {
                        assert(!form->InvokeRequired());
                        if (OVLusko* ov = instrument()) {
                            ov->MeasurementToOV(vectorOf(position), vectorOf(direction), notes);
                        }
                    });
                });
            });
    mpMultipleProbingMeasurementsEventInvoker =
        std::make_shared<const VXelementsApi::MultipleProbingMeasurementsEventInvoker>(
            [](std::shared_ptr<const VXelementsApi::FloatArray>,
               std::shared_ptr<const VXelementsApi::FloatArray>, VXelementsApi::MeasureMode) {
                System::Diagnostics::Debug::WriteLine(
                    "VXelementsEventsForm::VXelementsApi_VXprobe_MultipleProbingMeasurementsEvent()");
            });
    mpScanStartedEventInvoker = nothing;
    mpScanStoppedEventInvoker = nothing;
    mpScanChangedEventInvoker = std::make_shared<const Invoker>([link, form] {
        guarded("VXelementsApi_IVXScan_ScanChangedEvent", [&] {
            const std::lock_guard lock(link->mutex);
            if (link->scanPosted) {
                return; // the waiting transfer reads the model when it starts
            }
            link->scanPosted = link->queue->Post([link, form] {
                assert(!form->InvokeRequired());
                {
                    const std::lock_guard taskLock(link->mutex);
                    // Cleared before the transfer starts, so a change that comes during it queues
                    // another task and the newer model is not missed.
                    link->scanPosted = false;
                }
                form->CheckForScannerDataAndSend();
            });
        });
    });

    VXelementsApi::IVXelements& api = ApiManager::GetVXelements();
    VXelementsApi::IVXprobe& probe = api.GetVXprobe();
    VXelementsApi::IVXscan& scan = api.GetVXscan();
    // Each AddEvent from here on has its RemoveEvent, with the same member, in
    // DetachFromVXelementsEvents. An event added only here would go on calling its handler after a
    // detach.
    ApiManager::Disconnected().AddEvent(mpDisconnectedHandler);
    api.GetTracker().TrackerPoseChangedEvent.AddEvent(mpTrackerPoseChangedEventInvoker);
    // The probe events without arguments share one type and fit a table; the two measurement
    // events have signatures of their own and follow separately.
    const std::pair<VXelementsApi::VXevent<>*, std::shared_ptr<const Invoker>> plain[] = {
        {&probe.ActiveProbeChangedEvent, mpActiveProbeChangedEventInvoker},
        {&probe.ProbesChangedEvent, mpProbesChangedEventInvoker},
        {&probe.StatusChangedEvent, mpStatusChangedEventInvoker},
        {&probe.ProbePositionChangedEvent, mpProbePositionChangedEventInvoker},
        {&probe.ValidateButtonClickedEvent, mpValidateButtonClickedEventInvoker},
        {&probe.ValidateButtonLongClickedEvent, mpValidateButtonLongClickedEventInvoker},
        {&probe.CancelButtonClickedEvent, mpCancelButtonClickedEventInvoker},
        {&probe.CancelButtonLongClickedEvent, mpCancelButtonLongClickedEventInvoker},
        {&probe.ArrowUpButtonEvent, mpArrowUpButtonClickedEventInvoker},
        {&probe.ArrowDownButtonEvent, mpArrowDownButtonClickedEventInvoker},
    };
    for (const auto& [event, invoker] : plain) {
        event->AddEvent(invoker);
    }
    probe.SingleProbingMeasurementEvent.AddEvent(mpSingleProbingMeasurementEventInvoker);
    probe.MultipleProbingMeasurementsEvent.AddEvent(mpMultipleProbingMeasurementsEventInvoker);
    scan.ScanStartedEvent.AddEvent(mpScanStartedEventInvoker);
    scan.ScanStoppedEvent.AddEvent(mpScanStoppedEventInvoker);
    scan.ScanChangedEvent.AddEvent(mpScanChangedEventInvoker);
    mIsAttachedToApi = true;
}

void VXelementsEventsForm::DetachFromVXelementsEvents(bool userClosing) {
    // Stored even when nothing is attached, since a disconnection task still waiting in the queue
    // reads it.
    userClosingApp = userClosing;
    if (ApiManager::IsConnected() && mIsAttachedToApi) {
        try {
            VXelementsApi::IVXelements& api = ApiManager::GetVXelements();
            VXelementsApi::IVXprobe& probe = api.GetVXprobe();
            VXelementsApi::IVXscan& scan = api.GetVXscan();
            ApiManager::Disconnected().RemoveEvent(mpDisconnectedHandler);
            api.GetTracker().TrackerPoseChangedEvent.RemoveEvent(mpTrackerPoseChangedEventInvoker);
            probe.ActiveProbeChangedEvent.RemoveEvent(mpActiveProbeChangedEventInvoker);
            probe.ProbesChangedEvent.RemoveEvent(mpProbesChangedEventInvoker);
            probe.StatusChangedEvent.RemoveEvent(mpStatusChangedEventInvoker);
            probe.ProbePositionChangedEvent.RemoveEvent(mpProbePositionChangedEventInvoker);
            probe.ValidateButtonClickedEvent.RemoveEvent(mpValidateButtonClickedEventInvoker);
            probe.ValidateButtonLongClickedEvent.RemoveEvent(mpValidateButtonLongClickedEventInvoker);
            probe.CancelButtonClickedEvent.RemoveEvent(mpCancelButtonClickedEventInvoker);
            probe.CancelButtonLongClickedEvent.RemoveEvent(mpCancelButtonLongClickedEventInvoker);
            probe.ArrowUpButtonEvent.RemoveEvent(mpArrowUpButtonClickedEventInvoker);
            probe.ArrowDownButtonEvent.RemoveEvent(mpArrowDownButtonClickedEventInvoker);
            probe.SingleProbingMeasurementEvent.RemoveEvent(mpSingleProbingMeasurementEventInvoker);
            probe.MultipleProbingMeasurementsEvent.RemoveEvent(mpMultipleProbingMeasurementsEventInvoker);
            scan.ScanStartedEvent.RemoveEvent(mpScanStartedEventInvoker);
            scan.ScanStoppedEvent.RemoveEvent(mpScanStoppedEventInvoker);
            scan.ScanChangedEvent.RemoveEvent(mpScanChangedEventInvoker);
        } catch (const VXelementsApi::VXelementsException& e) {
            System::Diagnostics::Debug::WriteLine("VXelementsEventsForm::DetachFromVXelementsEvents: " +
                                                  e.Message());
        }
    }
    // Cleared on every path, also when the connection is already gone or a removal threw, so that
    // the next ConnectToVXelements attaches again.
    mIsAttachedToApi = false;
}

void VXelementsEventsForm::SetProbeNameAndOffset() {
    CString name;
    float diameter = -1.0f;
    try {
        const auto probe = ApiManager::GetVXelements().GetVXprobe().GetActiveProbe();
        if (probe == nullptr) {
            // Sends a missing probe down the same path as one that cannot be read.
            throw VXelementsApi::VXelementsException("no active probe");
        }
        diameter = probe->GetDiameter();
        name = CString(probe->GetName());
        if (OVLusko* ov = instrument()) {
            // Written only after both the diameter and the name were read, so a failure in either
            // leaves the earlier offset in place.
            ov->m_probeOffset = tvx::lusko::ProbeOffsetInches(diameter);
        }
    } catch (...) { // no probe, or it cannot be read: the offset keeps its value
        name = TVXLang.Translate("No Probe Connected");
        // The diameter may have been read before the name failed; setting it back keeps the dialog
        // from showing a size beside the text for no probe.
        diameter = -1.0f;
    }
    if (ILuskoDialog* dialog = LuskoDialog()) {
        dialog->SetProbeNameAndOffset(name, diameter);
    }
}

bool VXelementsEventsForm::IsScanningSupported() {
    return ApiManager::GetVXelements().IsScanningSupported();
}

bool VXelementsEventsForm::ShowScanWindow() {
    try {
        if (!IsScanningSupported()) {
            errorBox(TVXLang.Translate("Scanning is NOT SUPPORTED on this system. Cannot Start Scan Session.")
                         .str(),
                     "Not Supported");
            return false;
        }
        // A lost connection only gives false, while an unsupported system and an API error also
        // show a message.
        if (!ApiManager::IsConnected()) {
            return false;
        }
        VXelementsApi::IVXscan& scan = ApiManager::GetVXelements().GetVXscan();
        // The question comes up only when there is scan data. Any answer but Yes keeps the data,
        // and the scan window opens all the same.
        if (scan.IsScanAvailable() &&
            AfxMessageBox(TVXLang.Translate(
                              "There is already scan data in the project.\nDo you want to reset the scan?"),
                          MB_YESNO | MB_ICONQUESTION) == IDYES) {
            scan.ResetScan();
            if (ILuskoDialog* dialog = LuskoDialog()) {
                dialog->OnBnClickedButtonIncCloud();
                dialog->OnBnClickedButtonIncStlPath();
            }
        }
        scan.ShowScanWindow(true);
        scan.SetPointScanEnabled(true);
        return true;
    } catch (const VXelementsApi::VXelementsException& e) {
        errorBox(e.Message(), "Connection Error");
        return false;
    }
}

void VXelementsEventsForm::CheckForScannerDataAndSend() {
    // A transfer that a nested message loop would start inside this one waits for it to end.
    if (m_transferring) {
        // One flag is enough however many requests come in: three during one transfer lead to one
        // more run, which reads the model as it is by then.
        m_transferAgain = true;
        return;
    }
    m_transferring = true;
    do {
        // Cleared before the transfer and not after it, or a request made during the transfer
        // would be lost.
        m_transferAgain = false;
        transfer();
    } while (m_transferAgain);
    // Reached only when transfer returns. An exception leaving it would keep the flag set, and
    // later requests would then do no more than ask for a repeat; this is why transfer collects
    // its errors.
    m_transferring = false;
}

// Sends the scan in up to two forms, first as an STL file to import and then as a point cloud,
// each under its own setting. Without an instrument or scan data it does nothing.
void VXelementsEventsForm::transfer() {
    OVLusko* ov = instrument();
    if (ov == nullptr) {
        return;
    }
    ILuskoDialog* dialog = LuskoDialog();
    // Holds the first error until the end, so that a failed STL export does not keep the cloud
    // from being sent.
    std::optional<std::string> error;
    try {
        VXelementsApi::IVXscan& scan = ApiManager::GetVXelements().GetVXscan();
        if (!scan.IsScanAvailable()) {
            return;
        }
        // An existing dialog decides, here and for the cloud below; without one the instrument's
        // stored settings count.
        if (dialog != nullptr ? dialog->SendSTL() : ov->m_exportSTL) {
            const CString path =
                dialog != nullptr ? dialog->GetSTLPath() : OVLusko::StlPathWithExtension(ov->m_stlPath);
            try {
                EnsureDirectoryExists(path);
                scan.SaveTriangleModel(path.str(), VXelementsApi::FileFormat::Stl);
                ov->ImportFileOV(path);
            } catch (const std::exception& e) { // no import request for a file not saved
                error = e.what();
            }
        }
        if (dialog != nullptr ? dialog->SendCloud() : ov->m_sendCloud) {
            const auto model = scan.GetTriangleModel();
            const auto vertex = model != nullptr ? model->GetVertex() : nullptr;
            // Tested before the loop, which reads columns 0 to 2 of each row. An array with no
            // rows passes: no point is added, yet SendCloudToOV is still called.
            if (vertex == nullptr || vertex->Columns() != 3 || !vertex->IsWellFormed()) {
                System::Diagnostics::Debug::WriteLine("VXelementsEventsForm::CheckForScannerDataAndSend: the "
                                                      "vertices are no n x 3 array; no cloud sent");
            } else {
                for (std::size_t row = 0; row < vertex->Rows(); ++row) {
                    OVIPCloudBlockPt point{tvx::lusko::VertexToInches(vertex->At(row, 0)),
                                           tvx::lusko::VertexToInches(vertex->At(row, 1)),
                                           tvx::lusko::VertexToInches(vertex->At(row, 2)), 0};
                    bool sent = false;
                    ov->AddScannerCloudPtAndCheckForSend(point, sent);
                }
                // Called once after the last row, whatever the single calls put in sent.
                ov->SendCloudToOV();
            }
        }
    } catch (const std::exception& e) {
        // Keeps the STL error if the cloud fails as well, so one transfer makes one report.
        if (!error) {
            error = e.what();
        }
    }
    if (error) {
        // Reported after both parts are done, wrapped as a CException because that is what the
        // framework's handler takes.
        AfxReportHandlerException(TransferError(*error));
    }
}
