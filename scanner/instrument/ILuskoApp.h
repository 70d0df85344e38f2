// What the instrument and the scanner bridge reach of the program's application object: the one
// instrument and the scanner bridge's connection.
#pragma once

class OVLusko;

class ILuskoApp {
public:
    virtual ~ILuskoApp() = default;
    virtual OVLusko* GetInstrument() = 0;
    // The scanner bridge's ConnectToHdw: creates the bridge's form and connects to the scanner.
    virtual bool ConnectToHdw() = 0;
};

// The application object as ILuskoApp, or null when it is none.
ILuskoApp* LuskoApp();
