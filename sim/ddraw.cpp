// DirectDraw of the simulated PC: device enumeration, the DirectDraw object and the
// IDirectDraw7 memory query, each able to fail as the machine says.
#include <cstring>
#include <string>

#include "com_object.h"
#include "exports.h"

namespace sim {
namespace {

// A caller enumerates the devices through a callback, creates a DirectDraw object for one of them,
// and asks that object for IDirectDraw7 to learn the video memory. The outcome of each step is
// read from Current().DDraw at the time of the call. The DirectDraw7 object is separate from the
// one it was asked from and holds a reference on it, so the caller may release the first and keep
// the second.
const HRESULT kInvalidParams = (HRESULT)0x80070057L;  // DDERR_INVALIDPARAMS
const HRESULT kInvalidCaps = (HRESULT)0x88760064L;    // DDERR_INVALIDCAPS
const HRESULT kNoAggregation = (HRESULT)0x80040110L;  // CLASS_E_NOAGGREGATION
const IID kIidDirectDraw7 = {0x15E65EC0, 0x3B9C, 0x11D2, {0xB9, 0x2F, 0x00, 0x60, 0x97, 0x97, 0xEA, 0x5B}};

class DirectDraw7 : public ComObject<IDirectDraw7> {
public:
    explicit DirectDraw7(IDirectDraw* parent) : parent_(parent) { parent_->AddRef(); }
    ~DirectDraw7() override { parent_->Release(); }

    // Only local video memory is described; other kinds of memory are refused.
    HRESULT GetAvailableVidMem(LPDDSCAPS2 caps, LPDWORD total, LPDWORD free) override {
        detail::RecordCall("IDirectDraw7::GetAvailableVidMem");
        if (caps == nullptr) return kInvalidParams;
        // The caps must match exactly: one more bit, or one of the two missing, is refused.
        if (caps->dwCaps != (DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM) || caps->dwCaps2 != 0 || caps->dwCaps3 != 0 ||
            caps->dwCaps4 != 0)
            return kInvalidCaps;
        const machine::DirectDraw& ddraw = Current().DDraw;
        if (FAILED(ddraw.VidMemResult)) return ddraw.VidMemResult;
        if (total != nullptr) *total = ddraw.TotalLocalBytes;
        if (free != nullptr) *free = ddraw.FreeLocalBytes;
        // Returns the machine's own code, which may be a success other than S_OK.
        return ddraw.VidMemResult;
    }

private:
    IDirectDraw* parent_;
};

class DirectDrawObject : public ComObject<IDirectDraw> {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override {
        detail::RecordCall("IDirectDraw::QueryInterface");
        if (object == nullptr) return kInvalidParams;
        *object = nullptr;
        // IDirectDraw7 is the one interface given; even a request for IUnknown gets E_NOINTERFACE.
        if (std::memcmp(&iid, &kIidDirectDraw7, sizeof iid) != 0) return E_NOINTERFACE;
        HRESULT result = Current().DDraw.QueryInterfaceResult;
        if (FAILED(result)) return result;
        *object = static_cast<IDirectDraw7*>(new DirectDraw7(this));
        return result;
    }
};

}  // namespace

// Without DDENUM_ATTACHEDSECONDARYDEVICES only the primary display driver (no GUID) is named.
HRESULT WINAPI DirectDrawEnumerateExASim(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags) {
    detail::RecordCall("DirectDrawEnumerateExA");
    if (callback == nullptr) return kInvalidParams;
    // A copy, so the loop does not depend on the machine staying unchanged while the callback
    // runs.
    const std::vector<machine::DirectDrawDevice> devices = Current().DDraw.Devices;
    for (const machine::DirectDrawDevice& device : devices) {
        if (device.HasGuid && (flags & DDENUM_ATTACHEDSECONDARYDEVICES) == 0) continue;
        // The callback takes writable pointers, so it gets copies made for this one call. They are
        // gone once it returns, and a caller that wants to keep the GUID or a name must copy it.
        GUID guid = device.Guid;
        std::string description = device.Description;
        std::string driverName = device.DriverName;
        // A callback that returns FALSE ends the enumeration early, and the result is still S_OK.
        if (!callback(device.HasGuid ? &guid : nullptr, &description[0], &driverName[0], context, device.Monitor))
            break;
    }
    return S_OK;
}

HRESULT WINAPI DirectDrawCreateSim(GUID* guid, LPDIRECTDRAW* directDraw, IUnknown* outer) {
    Trace& trace = detail::MutableTrace();
    ++trace.DirectDrawCreateCalls;
    detail::RecordCall("DirectDrawCreate", guid == nullptr ? "(primary driver)" : nullptr);
    trace.DirectDrawCreateGuidNull = guid == nullptr;
    // A null GUID is stored as all zeros, so DirectDrawCreateGuidNull is what tells it from a real
    // GUID of zeros. Both are noted before the checks, so refused calls leave them too.
    trace.DirectDrawCreateGuid = guid != nullptr ? *guid : GUID{};
    if (directDraw == nullptr) return kInvalidParams;
    *directDraw = nullptr;
    if (outer != nullptr) return kNoAggregation;
    HRESULT result = Current().DDraw.CreateResult;
    if (FAILED(result)) return result;
    *directDraw = new DirectDrawObject();
    return result;
}

}  // namespace sim
