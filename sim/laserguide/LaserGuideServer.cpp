/*
 * Puts a COM object in front of the process's one simulated device. A client gets the class
 * factory through the registration or the exported entry point, creates an object and calls its
 * raw_ methods. These pack their arguments as JSON and go through call(), which asks the
 * simulation for a scripted answer, runs the device operation if there is none, and records the
 * outcome. The objects hold only a reference count, so device state is shared between them and
 * outlives their release.
 */
#include "sim/laserguide/LaserGuideServer.h"

#include "platform/com/ComRuntime.h"
#include "platform/json/JsonObject.h"
#include "platform/win32/TextConversion.h"
#include "projector_apps/hulva/LaserGuide.h"
#include "sim/laserguide/LaserGuideSim.h"

#include <optional>
#include <string>
#include <string_view>

namespace tvx::sim::laserguide {
namespace {

// A null BSTR counts as an empty string: SysStringLen gives 0 for it, and the literal only
// supplies a valid pointer for the view.
std::string text(BSTR value) {
    return Utf16ToUtf8(std::u16string_view(value != nullptr ? value : u"", SysStringLen(value)));
}

// The arguments of a call as a JSON array.
class Args {
public:
    Args& n(double value) {
        comma();
        AppendJsonNumber(m_out, value);
        return *this;
    }
    Args& s(BSTR value) {
        comma();
        AppendJsonText(m_out, std::u16string_view(value != nullptr ? value : u"", SysStringLen(value)));
        return *this;
    }
    // Closes a copy of the text, so m_out stays open for further values.
    std::string done() const { return m_out + "]"; }

private:
    // Before the first value m_out is just the bracket, size 1, and gets no comma; from the second
    // value on one is put in front.
    void comma() { m_out += m_out.size() > 1 ? "," : ""; }
    std::string m_out = "[";
};

// One method call: the script's answer, or the device's.
template <class Device> HRESULT call(const char* method, const Args& args, LONG* result, Device device) {
    LaserGuideSim& sim = LaserGuideSim::Instance();
    HRESULT hr = S_OK;
    std::optional<LONG> code;
    // When Begin returns false, hr and code already hold the scripted answer. The lambda is then
    // skipped, so out parameters that only it writes keep what the caller put there.
    if (sim.Begin(method, args.done(), hr, code)) {
        code = device();
    }
    // The caller's result is written only for a successful HRESULT with a code. A fault with S_OK
    // and no code therefore succeeds and leaves *result as it was.
    if (result != nullptr && code && SUCCEEDED(hr)) {
        *result = *code;
    }
    // Methods without a result code pass a null result pointer; the dummy 0 of their lambdas is
    // dropped here and the call is recorded without a result.
    sim.End(hr, result != nullptr ? code : std::nullopt);
    return hr;
}

// The caller owns the returned BSTR and must free it with SysFreeString or hand it on to a client
// that does.
BSTR newText(const std::string& value) {
    const std::u16string wide = Utf8ToUtf16(value);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

class SimulatedLaserGuide final : public ILaserGuide, public IRunnableObject {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        const CreationFault fault = LaserGuideSim::Instance().GetCreationFault();
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        // IUnknown is answered before the creation faults are looked at, so these affect only
        // requests for the component's own interface. The cast goes through ILaserGuide because
        // the class has two IUnknown bases, and COM identity needs the same pointer each time.
        if (iid == IID_IUnknown) {
            *object = static_cast<ILaserGuide*>(this);
        } else if (iid == ILaserGuide::kIid) {
            if (fault == CreationFault::noInterface) {
                return E_NOINTERFACE;
            }
            // Reports success with a null pointer and takes no reference, so that a client's check
            // of the pointer itself can be tested.
            if (fault == CreationFault::nullInterface) {
                return S_OK;
            }
            *object = static_cast<ILaserGuide*>(this);
        } else if (iid == IID_IRunnableObject) {
            *object = static_cast<IRunnableObject*>(this);
        } else {
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    // The new count is mirrored into the simulation, where a test can read it even after the
    // object is gone. With several objects alive it is the count of the one changed last.
    ULONG AddRef() override {
        LaserGuideSim::Instance().SetObjectReferences(++m_refs);
        return m_refs;
    }
    ULONG Release() override {
        // The count is kept in a local because m_refs no longer exists after the delete.
        const ULONG left = --m_refs;
        LaserGuideSim::Instance().SetObjectReferences(left);
        if (left == 0) {
            delete this;
        }
        return left;
    }
    HRESULT Run() override {
        return LaserGuideSim::Instance().GetCreationFault() == CreationFault::oleRun ? E_FAIL : S_OK;
    }

    HRESULT raw_ShowProjectorWindow(LONG p, LONG* result) override {
        return call("ShowProjectorWindow", Args().n(p), result, [&] { return sim().ShowProjectorWindow(p); });
    }
    HRESULT raw_SetIPAddress(LONG p, BSTR address, LONG* result) override {
        return call("SetIPAddress", Args().n(p).s(address), result,
                    [&] { return sim().SetIPAddress(p, text(address)); });
    }
    HRESULT raw_EnableLogging(LONG p, BSTR path, LONG* result) override {
        return call("EnableLogging", Args().n(p).s(path), result,
                    [&] { return sim().EnableLogging(p, text(path)); });
    }
    HRESULT raw_SetTargetFile(BSTR path, LONG* result) override {
        return call("SetTargetFile", Args().s(path), result, [&] { return sim().SetTargetFile(text(path)); });
    }
    HRESULT raw_GoOnline(LONG p, LONG* result) override {
        return call("GoOnline", Args().n(p), result, [&] { return sim().GoOnline(p); });
    }
    HRESULT raw_StopProjection(LONG p, LONG* result) override {
        return call("StopProjection", Args().n(p), result, [&] { return sim().StopProjection(p); });
    }
    // The text goes to the file and also back to the caller as a new string. If the file can't be
    // opened, the caller still gets the string.
    HRESULT raw_WriteFigureOfMerit(BSTR path, BSTR* out) override {
        return call("WriteFigureOfMerit", Args().s(path), nullptr, [&] {
            sim().WriteFigureOfMerit(text(path));
            *out = newText(sim().FigureOfMerit());
            return LONG{0};
        });
    }
    HRESULT raw_GetDllVersion(BSTR* out) override {
        return call("GetDllVersion", Args(), nullptr, [&] {
            *out = newText(sim().Version());
            return LONG{0};
        });
    }
    // The mode and the size are only recorded; the simulated device looks at the projector alone.
    HRESULT raw_ShowCrossAndRange(LONG p, LONG mode, double size, LONG* result) override {
        return call("ShowCrossAndRange", Args().n(p).n(mode).n(size), result,
                    [&] { return sim().ShowCrossAndRange(p); });
    }
    HRESULT raw_DriveBeam(LONG p, double x, double y, LONG* result) override {
        return call("DriveBeam", Args().n(p).n(x).n(y), result, [&] { return sim().DriveBeam(p, x, y); });
    }
    HRESULT raw_ScanTarget(LONG p, double x, double y, double size, LONG mode, LONG limit, double* xFound,
                           double* yFound, double* third, LONG* result) override {
        return call("ScanTarget", Args().n(p).n(x).n(y).n(size).n(mode).n(limit), result, [&] {
            *third = 0.0;
            // The found position is written only when a target is found, whereas the third value
            // is set to 0 whenever the device runs.
            return sim().ScanTarget(p, x, y, *xFound, *yFound);
        });
    }
    HRESULT raw_RunAutoAlign(LONG p, BSTR file, BSTR options, LONG mode, LONG flags, LONG* result) override {
        return call("RunAutoAlign", Args().n(p).s(file).s(options).n(mode).n(flags), result,
                    [&] { return sim().RunAutoAlign(p, text(file)); });
    }
    HRESULT raw_GetFigureOfMerit(LONG p, BSTR* inOut, LONG* result) override {
        // The incoming string is recorded before this lambda runs, so it may be freed and replaced
        // here. If the device refuses, value is still empty and the client gets an empty string
        // together with the code.
        return call("GetFigureOfMerit", Args().n(p).s(*inOut), result, [&] {
            std::string value;
            const LONG code = sim().GetFigureOfMerit(p, value);
            SysFreeString(*inOut);
            *inOut = newText(value);
            return code;
        });
    }
    HRESULT raw_ProjectFile(LONG p, BSTR path, LONG mode, double scale, LONG a, LONG b, LONG c,
                            LONG* result) override {
        return call("ProjectFile", Args().n(p).s(path).n(mode).n(scale).n(a).n(b).n(c), result,
                    [&] { return sim().ProjectFile(p, text(path)); });
    }
    HRESULT raw_SendFocusCommand(LONG p, LONG mode, BSTR command, SHORT feet, LONG* result) override {
        return call("SendFocusCommand", Args().n(p).n(mode).s(command).n(feet), result,
                    [&] { return sim().SendFocusCommand(p, text(command), feet); });
    }
    HRESULT raw_GetFocusRange(LONG p, LONG mode, SHORT* v1, SHORT* v2, SHORT* v3, SHORT* v4, SHORT* v5,
                              LONG* result) override {
        return call("GetFocusRange", Args().n(p).n(mode), result, [&] {
            // Read into a local array first, so the caller's five variables change only when the
            // device answers with 0.
            SHORT values[5] = {};
            const LONG code = sim().GetFocusRange(p, values);
            if (code == 0) {
                *v1 = values[0];
                *v2 = values[1];
                *v3 = values[2];
                *v4 = values[3];
                *v5 = values[4];
            }
            return code;
        });
    }
    HRESULT raw_GetResultText(LONG code, BSTR* out, LONG* value) override {
        return call("GetResultText", Args().n(code), nullptr, [&] {
            // The caller's old string is freed before it is replaced, so *out must be null or a
            // valid BSTR on entry.
            SysFreeString(*out);
            *out = newText(sim().ResultText(code));
            *value = 0;
            return LONG{0};
        });
    }

private:
    static LaserGuideSim& sim() { return LaserGuideSim::Instance(); }
    ULONG m_refs = 0;
};

class ClassFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object =
            iid == IID_IUnknown || iid == IID_IClassFactory ? static_cast<IClassFactory*>(this) : nullptr;
        return *object != nullptr ? S_OK : E_NOINTERFACE;
    }
    // The factory lives as long as the process.
    ULONG AddRef() override { return 2; }
    // The constant counts never reach 0, so a client that releases the factory can't destroy the
    // static object.
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
        if (outer != nullptr) {
            return CLASS_E_NOAGGREGATION;
        }
        auto* created = new SimulatedLaserGuide();
        // A temporary reference guards the object during QueryInterface. On success the count goes
        // 1, 2, 1 and the client holds the last one; on failure, or with a null interface, it goes
        // 1, 0 and Release deletes the object.
        created->AddRef();
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

} // namespace

IClassFactory& Factory() {
    static ClassFactory factory;
    return factory;
}

void RegisterInProcess(bool registered) {
    tvx::com::RegisterClassFactory(GuidFromText(kClassText), registered ? &Factory() : nullptr);
}

} // namespace tvx::sim::laserguide

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (!(clsid == GuidFromText(tvx::sim::laserguide::kClassText))) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return tvx::sim::laserguide::Factory().QueryInterface(iid, object);
}
