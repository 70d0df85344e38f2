// The LaserGuide component's interface as Hulva calls it: the raw methods in the interface's order
// (each returns an HRESULT; most give the component's result code, 0 for success, through their
// last argument), and wrappers of the compiler's COM support that raise _com_error for a failure
// HRESULT and return the result code or the text. Texts pass as BSTR (UTF-16).
#pragma once

#include "platform/com/Bstr.h"
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComTypes.h"

#include <cstdint>

// The component's class identifier, as the program holds it (8-bit text).
inline constexpr char kLaserGuideClassText[] = "{0617A6CE-FD3C-40A7-8877-3196169ED599}";

// Receives the five SHORT outputs of GetFocusRange, which passes the address of each field by
// itself: v1 goes to unused1, v2 to minimum, v3 to maximum, v4 to unused4 and v5 to current. The
// pairing is made in that call, so a field renamed or moved here must still be passed in the same
// position there.
struct FocusRange {
    SHORT unused1 = 0;
    SHORT minimum = 0; // feet
    SHORT maximum = 0;
    SHORT unused4 = 0;
    SHORT current = 0;
};

// The order of the pure virtual methods is the binary contract with the component: each one takes
// the next slot after those of IUnknown, so inserting, removing or reordering one would send later
// calls to the wrong function. The wrappers are not virtual and take no slot, so they can be
// changed freely.
struct ILaserGuide : IUnknown {
    static inline const IID kIid = GuidFromText("{E1105407-28AC-4B07-8F1B-EABBBB656B74}");

    virtual HRESULT raw_ShowProjectorWindow(LONG projector, LONG* result) = 0;
    virtual HRESULT raw_SetIPAddress(LONG projector, BSTR address, LONG* result) = 0;
    virtual HRESULT raw_EnableLogging(LONG projector, BSTR path, LONG* result) = 0;
    virtual HRESULT raw_SetTargetFile(BSTR path, LONG* result) = 0;
    virtual HRESULT raw_GoOnline(LONG projector, LONG* result) = 0;
    virtual HRESULT raw_StopProjection(LONG projector, LONG* result) = 0;
    // This method and raw_GetDllVersion have no result code; their last argument is the text
    // itself, so failure shows only in the HRESULT.
    virtual HRESULT raw_WriteFigureOfMerit(BSTR path, BSTR* text) = 0;
    virtual HRESULT raw_GetDllVersion(BSTR* version) = 0;
    virtual HRESULT raw_ShowCrossAndRange(LONG projector, LONG mode, double size, LONG* result) = 0;
    virtual HRESULT raw_DriveBeam(LONG projector, double x, double y, LONG* result) = 0;
    virtual HRESULT raw_ScanTarget(LONG projector, double x, double y, double size, LONG mode, LONG limit,
                                   double* xFound, double* yFound, double* third, LONG* result) = 0;
    virtual HRESULT raw_RunAutoAlign(LONG projector, BSTR targetFile, BSTR options, LONG mode, LONG flags,
                                     LONG* result) = 0;
    // The text argument is in and out here, unlike the output-only texts above, which is why the
    // wrapper hands over a string it has given up.
    virtual HRESULT raw_GetFigureOfMerit(LONG projector, BSTR* text, LONG* result) = 0;
    virtual HRESULT raw_ProjectFile(LONG projector, BSTR path, LONG mode, double scale, LONG a, LONG b,
                                    LONG c, LONG* result) = 0;
    virtual HRESULT raw_SendFocusCommand(LONG projector, LONG mode, BSTR command, SHORT feet,
                                         LONG* result) = 0;
    virtual HRESULT raw_GetFocusRange(LONG projector, LONG mode, SHORT* v1, SHORT* v2, SHORT* v3, SHORT* v4,
                                      SHORT* v5, LONG* result) = 0;
    // The number in the last argument is received by the wrapper and dropped; only the text
    // reaches the caller.
    virtual HRESULT raw_GetResultText(LONG code, BSTR* text, LONG* value) = 0;

    // The pattern of the wrappers that return LONG: a failed HRESULT is raised as _com_error,
    // while the component's own code comes back as the return value. A caller therefore has two
    // outcomes to handle, the exception and a nonzero result.
    LONG ShowProjectorWindow(LONG projector) {
        LONG result = 0;
        _com_issue_error_if(raw_ShowProjectorWindow(projector, &result));
        return result;
    }
    // GetBSTR only lends the string: the _bstr_t keeps ownership and frees it later, so the
    // component must not free an input text.
    LONG SetIPAddress(LONG projector, const _bstr_t& address) {
        LONG result = 0;
        _com_issue_error_if(raw_SetIPAddress(projector, address.GetBSTR(), &result));
        return result;
    }
    LONG EnableLogging(LONG projector, const _bstr_t& path) {
        LONG result = 0;
        _com_issue_error_if(raw_EnableLogging(projector, path.GetBSTR(), &result));
        return result;
    }
    LONG SetTargetFile(const _bstr_t& path) {
        LONG result = 0;
        _com_issue_error_if(raw_SetTargetFile(path.GetBSTR(), &result));
        return result;
    }
    LONG GoOnline(LONG projector) {
        LONG result = 0;
        _com_issue_error_if(raw_GoOnline(projector, &result));
        return result;
    }
    LONG StopProjection(LONG projector) {
        LONG result = 0;
        _com_issue_error_if(raw_StopProjection(projector, &result));
        return result;
    }
    _bstr_t WriteFigureOfMerit(const _bstr_t& path) {
        BSTR text = nullptr;
        _com_issue_error_if(raw_WriteFigureOfMerit(path.GetBSTR(), &text));
        // The false makes the _bstr_t take over the returned BSTR instead of copying it, so the
        // string is freed once, by the wrapper object.
        return _bstr_t(text, false);
    }
    _bstr_t GetDllVersion() {
        BSTR text = nullptr;
        _com_issue_error_if(raw_GetDllVersion(&text));
        return _bstr_t(text, false);
    }
    LONG ShowCrossAndRange(LONG projector, LONG mode, double size) {
        LONG result = 0;
        _com_issue_error_if(raw_ShowCrossAndRange(projector, mode, size, &result));
        return result;
    }
    LONG DriveBeam(LONG projector, double x, double y) {
        LONG result = 0;
        _com_issue_error_if(raw_DriveBeam(projector, x, y, &result));
        return result;
    }
    // The three double pointers go to the component as they are, so the caller supplies the
    // storage.
    LONG ScanTarget(LONG projector, double x, double y, double size, LONG mode, LONG limit, double* xFound,
                    double* yFound, double* third) {
        LONG result = 0;
        _com_issue_error_if(
            raw_ScanTarget(projector, x, y, size, mode, limit, xFound, yFound, third, &result));
        return result;
    }
    LONG RunAutoAlign(LONG projector, const _bstr_t& targetFile, const _bstr_t& options, LONG mode,
                      LONG flags) {
        LONG result = 0;
        _com_issue_error_if(
            raw_RunAutoAlign(projector, targetFile.GetBSTR(), options.GetBSTR(), mode, flags, &result));
        return result;
    }
    // The text goes in empty and comes back filled.
    LONG GetFigureOfMerit(LONG projector, _bstr_t& text) {
        LONG result = 0;
        // Detach leaves the caller's object empty and hands its string to this local, so the
        // component may free or replace the string without the _bstr_t freeing it a second time.
        BSTR inOut = text.Detach();
        const HRESULT hr = raw_GetFigureOfMerit(projector, &inOut, &result);
        // Taken back before the HRESULT is checked: if the next line throws, the string already
        // has an owner again and the caller's object is in a valid state.
        text = _bstr_t(inOut, false);
        _com_issue_error_if(hr);
        return result;
    }
    LONG ProjectFile(LONG projector, const _bstr_t& path, LONG mode, double scale, LONG a, LONG b, LONG c) {
        LONG result = 0;
        _com_issue_error_if(raw_ProjectFile(projector, path.GetBSTR(), mode, scale, a, b, c, &result));
        return result;
    }
    LONG SendFocusCommand(LONG projector, LONG mode, const _bstr_t& command, SHORT feet) {
        LONG result = 0;
        _com_issue_error_if(raw_SendFocusCommand(projector, mode, command.GetBSTR(), feet, &result));
        return result;
    }
    LONG GetFocusRange(LONG projector, LONG mode, FocusRange& range) {
        LONG result = 0;
        _com_issue_error_if(raw_GetFocusRange(projector, mode, &range.unused1, &range.minimum, &range.maximum,
                                              &range.unused4, &range.current, &result));
        return result;
    }
    // The text goes in empty and comes back filled.
    _bstr_t GetResultText(LONG code) {
        BSTR text = nullptr;
        LONG value = 0;
        const HRESULT hr = raw_GetResultText(code, &text, &value);
        // Wrapped before the check for the same reason as in GetFigureOfMerit: a text that came
        // with a failure HRESULT is freed when the exception leaves this method.
        _bstr_t out(text, false);
        _com_issue_error_if(hr);
        return out;
    }

protected:
    // Protected and not virtual, so nobody can delete through the interface pointer and the
    // destructor adds no slot to the table; the object's life is governed by AddRef and Release.
    ~ILaserGuide() = default;
};

using ILaserGuidePtr = _com_ptr_t<ILaserGuide>;
