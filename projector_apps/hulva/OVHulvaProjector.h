// Hulva's host instrument: its settings (projector address, target and pattern files, part mode,
// projector transform), the host's sign-on and projection requests, and what it reports back.
#pragma once

#include "platform/hostlink/OVInstBase.h"
#include "platform/hostlink/ProjectorPackets.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"
#include "projector_apps/common/IPAddressField.h"

class OVHulvaProjector : public OVInstBase {
    DECLARE_DYNCREATE(OVHulvaProjector)

public:
    OVHulvaProjector();
    ~OVHulvaProjector() override;
    OVHulvaProjector(const OVHulvaProjector&) = delete;
    OVHulvaProjector& operator=(const OVHulvaProjector&) = delete;

    // The base record, then BYTE version (0; read and ignored), AutoAlignFile, PartName, DWORD
    // NewPart, the address record and the transform record, these two inline (no class tag).
    void Serialize(CArchive& ar) override;
    // The measurement-plan commands of the pattern and projection buttons.
    int OpCheck(CString& command) override;
    int OnOVIPSignOn(OVIPSignOn& packet) override;
    // The host connection dialog on the base's choice, which takes the dialog's on OK; nonzero then.
    int PopLogonDialog() override;
    // Projects the packet's plies (ProjectHostPattern), or turns the projection off when it holds
    // no points or an item that is no projector command.
    int OnOVIPProjector(OVIPProjector& packet) override;
    // An element list is taken (nonzero) and left alone.
    int OnNonStandardPacket(CObject& packet) override;
    // Manual alignment on the packet's first tool calibration: completion 2, else 3.
    int OnOVIPProjectorCAL(OVIPProjectorCAL& packet) override;
    // The group's points, in order, as a tool calibration named after the first item's group, then
    // a manual alignment on it: completion 2, else 3.
    int OnOVIPMeasGroup(OVIPMeasGroup& packet) override;

    // Manual alignment on the points of the host's ASCII export (name, X, Y, Z per line).
    bool ImportManualAlignFile(const CString& path);
    // AutoAlignFile = folder of the path + "AV_" + its file name.
    bool MakeTargetFileName(const CString& path);
    // Appends the source's tool calibrations to the destination, which only borrows them.
    static void AppendToolCals(tvx::hostlink::PacketObjects<ProjectorToolCal>& destination,
                               const tvx::hostlink::PacketObjects<ProjectorToolCal>& source);

    // Sends ProjectorTransform as the one element of a network element list; the send's result.
    bool SendProjectorTransform();
    // One report item: "title (local date and time)", the subtitle and the lines; the send's result.
    int SendReport(const CString& title, const CString& subtitle, const CStringArray& lines);

    BYTE SignedOn = 0;
    IPAddressField* ProjectorAddress;
    Transform ProjectorTransform;
    CString AutoAlignFile;
    CString PartName;
    int NewPart = 1;
};
