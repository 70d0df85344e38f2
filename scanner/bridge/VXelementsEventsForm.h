// The hidden form that couples the program to the scanner software: it connects to the API,
// attaches one handler to each scanner event and turns each event into an operation of the
// instrument object (probe frames, measurements, navigation, cloud blocks, STL imports).
//
// Threads: the API raises its events on threads of its own. A handler reads there only what
// belongs to the moment (the event's arguments; the pose for a move; the referencing mode and the
// target counts for a measurement) and hands the rest to the form's thread with BeginInvoke, so
// that the instrument, the dialog, message boxes and every send run on the user-interface thread,
// one at a time. Handlers hold a shared handle to the queue and their pending work, never the form.
// Moves coalesce (at most one frame task waits, with the latest pose), scan changes too (at most one
// transfer waits; it reads the model when it starts). No exception leaves a handler into the API.
#pragma once

#include "platform/dotnet/Container.h"
#include "platform/dotnet/Form.h"
#include "platform/vxelements/VXelements.h"

#include <memory>

class OVLusko;

namespace tvx::lusko {
struct EventsLink;
}

class VXelementsEventsForm : public System::Windows::Forms::Form {
public:
    VXelementsEventsForm();
    ~VXelementsEventsForm() override;
    using System::Windows::Forms::Form::Dispose;

    // Connects when not connected and attaches when not attached; false after a message box with
    // the API's error under "Connection Error".
    bool ConnectToVXelements();
    // Stores the flag; removes every handler when connected and attached; not attached afterwards.
    void DetachFromVXelementsEvents(bool userClosing);
    // Reads the active probe once: the instrument's probe offset becomes its radius in inches, the
    // dialog shows it ("No Probe Connected" when there is none or reading it fails).
    void SetProbeNameAndOffset();
    // Opens the scanner software's scan window, offering to reset old scan data first.
    bool ShowScanWindow();
    // Saves the scan as STL and asks the host to import it, and/or streams its vertices as cloud
    // blocks, as the dialog's check boxes say.
    void CheckForScannerDataAndSend();
    bool IsScanningSupported();

    bool IsAttached() const { return mIsAttachedToApi; }

protected:
    void Dispose(bool disposing) override;

private:
    void AttachToVXelementsEvents();
    void InitializeComponent();
    void transfer();

    bool userClosingApp = false;
    std::unique_ptr<System::ComponentModel::Container> components;
    bool mIsAttachedToApi = false;
    std::shared_ptr<tvx::lusko::EventsLink> m_link;
    bool m_transferring = false;
    bool m_transferAgain = false;

    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpDisconnectedHandler;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpTrackerPoseChangedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpActiveProbeChangedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpProbesChangedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpStatusChangedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpProbePositionChangedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpValidateButtonClickedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpValidateButtonLongClickedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpCancelButtonClickedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpCancelButtonLongClickedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpArrowUpButtonClickedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpArrowDownButtonClickedEventInvoker;
    std::shared_ptr<const VXelementsApi::SingleProbingMeasurementEventInvoker>
        mpSingleProbingMeasurementEventInvoker;
    std::shared_ptr<const VXelementsApi::MultipleProbingMeasurementsEventInvoker>
        mpMultipleProbingMeasurementsEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpScanStartedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpScanStoppedEventInvoker;
    std::shared_ptr<const VXelementsApi::VXeventInvoker> mpScanChangedEventInvoker;
};
