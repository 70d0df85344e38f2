// The packets of logging on, commands, sign-on and the host's queries. Each is a record of
// PacketFields.h: BYTE version 0, then its fields in the order they are declared here.
#pragma once

#include "platform/mfc/CObject.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/CStringArray.h"
#include "platform/rudave/Transform.h"

#include <vector>

// Instrument to host, first on a connection: protocol WORD 1, program, host, instrument name, index.
class OVIPLogon : public CObject {
    DECLARE_SERIAL(OVIPLogon)
public:
    void Serialize(CArchive& ar) override;
    WORD protocol = 1;
    CString program, host, instrumentName;
    int index = 0;
};

class OVIPLogonReply : public CObject {
    DECLARE_SERIAL(OVIPLogonReply)
public:
    void Serialize(CArchive& ar) override;
    BYTE accepted = 0;
    CString message, helpFolder;
};

// Both ways: the instrument asks for its packet socket, the host confirms.
class OVIPSocketReady : public CObject {
    DECLARE_SERIAL(OVIPSocketReady)
public:
    void Serialize(CArchive& ar) override;
};

class OVIPInterfaceReady : public CObject {
    DECLARE_SERIAL(OVIPInterfaceReady)
public:
    void Serialize(CArchive& ar) override;
};

// A measurement-plan command.
class OVIPCommand : public CObject {
    DECLARE_SERIAL(OVIPCommand)
public:
    void Serialize(CArchive& ar) override;
    CString command;
};

// 2 done, 3 failed.
class OVIPProcessCompleted : public CObject {
    DECLARE_SERIAL(OVIPProcessCompleted)
public:
    void Serialize(CArchive& ar) override;
    int code = 0;
};

class OVIPSignOn : public CObject {
    DECLARE_SERIAL(OVIPSignOn)
public:
    OVIPSignOn() = default;
    OVIPSignOn(WORD idValue, const CString& collectionName, WORD indexValue, double numberValue,
               const CString& name)
        : id(idValue), collection(collectionName), index(indexValue), value(numberValue),
          instrumentName(name) {}
    void Serialize(CArchive& ar) override;
    WORD id = 0;
    CString collection;
    WORD index = 0;
    double value = 0.0;
    CString instrumentName;
};

class OVIPInstToWorking : public CObject {
    DECLARE_SERIAL(OVIPInstToWorking)
public:
    void Serialize(CArchive& ar) override;
    Transform instToWorking;
};

class OVIPRemoveLastMeasurement : public CObject {
    DECLARE_SERIAL(OVIPRemoveLastMeasurement)
public:
    void Serialize(CArchive& ar) override;
    BYTE remove = 1;
};

// 2 next, 1 previous, 0 stop.
class OVIPInspectionNavigation : public CObject {
    DECLARE_SERIAL(OVIPInspectionNavigation)
public:
    void Serialize(CArchive& ar) override;
    int step = 0;
};

class OVIPImportFile : public CObject {
    DECLARE_SERIAL(OVIPImportFile)
public:
    void Serialize(CArchive& ar) override;
    CString path;
    int unit = 0;
    BYTE firstFlag = 0;
    BYTE secondFlag = 0;
};

// The host's instruments, asked on a short connection of its own.
class OVIPBrowseRequest : public CObject {
    DECLARE_SERIAL(OVIPBrowseRequest)
public:
    void Serialize(CArchive& ar) override;
};

// A DWORD count, then host, name, index, kind and type of each instrument.
class OVIPBrowseReply : public CObject {
    DECLARE_SERIAL(OVIPBrowseReply)
public:
    struct Instrument {
        CString host, name;
        int index = 0;
        int kind = 0;
        int type = 0;
    };
    void Serialize(CArchive& ar) override;
    std::vector<Instrument> instruments;
};

class OVIPNameListRequest : public CObject {
    DECLARE_SERIAL(OVIPNameListRequest)
public:
    enum { collections = 0, groups = 1 };
    void Serialize(CArchive& ar) override;
    int list = collections;
    CString collection; // of the groups
};

class OVIPNameListReply : public CObject {
    DECLARE_SERIAL(OVIPNameListReply)
public:
    void Serialize(CArchive& ar) override;
    CStringArray names;
};
