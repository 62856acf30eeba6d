// Direct3D 9 of the simulated PC, with the AMD driver's GINF information channel behind it.
#include <cstring>
#include <string>

#include "com_object.h"
#include "exports.h"
#include "floating_point.h"

namespace sim {
namespace {

// Direct3DCreate9Sim hands out a Direct3D, which creates a Device, which creates Surfaces; Device
// and Surface each hold a reference on their parent, so the parent outlives them. Results are
// looked up in Current().D3D9 when a method runs, not when its object is made. The information
// channel needs an order of calls: create a GINF surface, lock it, write the request into its
// memory, unlock it. The unlock passes that memory to AnswerGinfRequest, which writes the answer
// to the caller's own variables before UnlockRect returns.
const HRESULT kInvalidCall = (HRESULT)0x8876086CL;  // D3DERR_INVALIDCALL
const HRESULT kNotAvailable = (HRESULT)0x8876086AL; // D3DERR_NOTAVAILABLE
const DWORD kGinfFormat = MAKEFOURCC('G', 'I', 'N', 'F');
const uint32_t kGinfMagic = 0x47494E46u;

// Copying the bytes lets a word be read at an offset without regard to alignment or to the type
// behind the pointer.
uint32_t ReadWord(const unsigned char* bytes, int offset) {
    uint32_t value;
    std::memcpy(&value, bytes + offset, 4);
    return value;
}

// The address is a plain 32-bit number out of a request block, so the variable it names must lie
// in the low 4 GB. The caller rules out zero first.
void WriteAt(uint32_t address, uint32_t value) {
    std::memcpy(reinterpret_cast<void*>((uintptr_t)address), &value, 4);
}

// The driver reads the request block on unlock and answers through the addresses in it.
// A block it does not understand gets no answer at all, as from a real driver.
void AnswerGinfRequest(const unsigned char* block) {
    // Words used in the block, by byte offset: 0 magic, 8 command, 12 status address, 16 input
    // size, 20 input address, 24 output size, 28 output address.
    uint32_t command = ReadWord(block, 8);
    // Recorded before any check, so the trace also holds the commands of requests that get no
    // answer.
    detail::MutableTrace().GinfCommands.push_back(command);
    // The command indexes Commands below, so 7 and above must leave here.
    if (ReadWord(block, 0) != kGinfMagic || command > 6) return;
    uint32_t statusAddress = ReadWord(block, 12);
    uint32_t inputSize = ReadWord(block, 16);
    uint32_t inputAddress = ReadWord(block, 20);
    uint32_t outputSize = ReadWord(block, 24);
    uint32_t outputAddress = ReadWord(block, 28);
    // Command 0 must come with no input at all; 1 to 6 need a four-byte input, whose value must
    // also be zero.
    bool inputOk = command == 0 ? (inputSize == 0 && inputAddress == 0) : (inputSize == 4 && inputAddress != 0);
    if (!inputOk || outputSize != 4 || statusAddress == 0 || outputAddress == 0) return;
    if (command != 0 && ReadWord(reinterpret_cast<const unsigned char*>((uintptr_t)inputAddress), 0) != 0) return;
    const machine::GinfAnswer& answer = Current().D3D9.Ginf.Commands[command];
    if (!answer.Answered) return;
    WriteAt(statusAddress, (uint32_t)answer.Status);
    // With a failing status, or an answer that writes no value, the caller's output variable keeps
    // what it held, though the status has been written.
    if (SUCCEEDED(answer.Status) && answer.WritesValue) WriteAt(outputAddress, answer.Value);
}

class Surface : public ComObject<IDirect3DSurface9> {
public:
    Surface(IDirect3DDevice9* device, bool ginf) : device_(device), ginf_(ginf) {
        device_->AddRef();
        // Until the caller writes to it, each word reads 0xCDCDCDCD, which fails the magic test if
        // the surface is unlocked without a request.
        std::memset(memory_, 0xCD, sizeof memory_);
    }
    ~Surface() override {
        // The destructor only counts a missing UnlockRect; a request still in the memory is not
        // answered.
        if (locked_) ++detail::MutableTrace().SurfacesReleasedLocked;
        device_->Release();
    }

    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT*, DWORD) override {
        detail::RecordCall("IDirect3DSurface9::LockRect");
        HRESULT result = Current().D3D9.Ginf.LockResult;
        if (FAILED(result)) return result;
        if (locked == nullptr || locked_) return kInvalidCall;
        // Null bits still come with a success code and a locked surface, so the caller has to
        // check the pointer and unlock all the same.
        locked->pBits = Current().D3D9.Ginf.LockGivesNullBits ? nullptr : memory_;
        locked->Pitch = sizeof memory_;
        locked_ = true;
        return result;
    }
    HRESULT UnlockRect() override {
        if (!ginf_) detail::RecordCall("IDirect3DSurface9::UnlockRect");
        else if (detail::CallsRecorded())
            detail::RecordCall("IDirect3DSurface9::UnlockRect GINF", std::to_string(ReadWord(memory_, 8)).c_str());
        if (!locked_) return kInvalidCall;
        locked_ = false;
        // Runs only for a surface that was locked, so a second unlock cannot repeat a request.
        if (ginf_) AnswerGinfRequest(memory_);
        return S_OK;
    }

private:
    IDirect3DDevice9* device_;
    bool ginf_;  // only the driver's information surface carries requests
    unsigned char memory_[64];
    bool locked_ = false;
};

class Device : public ComObject<IDirect3DDevice9> {
public:
    explicit Device(IDirect3D9* parent) : parent_(parent) { parent_->AddRef(); }
    ~Device() override { parent_->Release(); }

    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL,
                                        IDirect3DSurface9** surface, HANDLE* shared) override {
        detail::RecordCall("IDirect3DDevice9::CreateOffscreenPlainSurface",
                           (DWORD)format == kGinfFormat ? "GINF" : nullptr);
        if (surface == nullptr || shared != nullptr || width == 0 || height == 0) return kInvalidCall;
        *surface = nullptr;
        if ((DWORD)format == kGinfFormat) {
            HRESULT result = Current().D3D9.Ginf.SurfaceResult;
            // A failing SurfaceResult is returned as it is; if it is a success but the format is
            // unsupported, the answer is kInvalidCall.
            if (FAILED(result) || !Current().D3D9.Ginf.FormatSupported) return FAILED(result) ? result : kInvalidCall;
        }
        // Success with a null surface: the caller cannot rely on the result code alone.
        if ((DWORD)format == kGinfFormat && Current().D3D9.Ginf.SurfaceGivesNull) return S_OK;
        *surface = new Surface(this, (DWORD)format == kGinfFormat);
        return S_OK;
    }

private:
    IDirect3D9* parent_;
};

class Direct3D : public ComObject<IDirect3D9> {
public:
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier) override {
        detail::RecordCall("IDirect3D9::GetAdapterIdentifier");
        const machine::Direct3D9& d3d = Current().D3D9;
        if (adapter != 0 || identifier == nullptr) return kInvalidCall;
        if (FAILED(d3d.IdentifierResult)) return d3d.IdentifierResult;
        std::memset(identifier, 0, sizeof *identifier);
        std::strcpy(identifier->Driver, "simdrv.dll");
        std::strcpy(identifier->Description, "Simulated display adapter");
        std::strcpy(identifier->DeviceName, "\\\\.\\DISPLAY1");
        identifier->VendorId = d3d.VendorId;
        identifier->DeviceId = d3d.DeviceId;
        return S_OK;
    }
    // The driver offers GINF only as a plain surface on the hardware device in the desktop's
    // format; any other combination is refused as the runtime would.
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
        detail::RecordCall("IDirect3D9::CheckDeviceFormat", (DWORD)checkFormat == kGinfFormat ? "GINF" : nullptr);
        if (adapter != 0) return kInvalidCall;
        // On adapter 0, formats other than GINF are accepted without looking at the remaining
        // arguments.
        if ((DWORD)checkFormat != kGinfFormat) return S_OK;
        bool asOffered = deviceType == D3DDEVTYPE_HAL && adapterFormat == D3DFMT_X8R8G8B8 && usage == 0 &&
                         resourceType == D3DRTYPE_SURFACE;
        return asOffered && Current().D3D9.Ginf.FormatSupported ? S_OK : kNotAvailable;
    }
    HMONITOR GetAdapterMonitor(UINT adapter) override {
        detail::RecordCall("IDirect3D9::GetAdapterMonitor");
        return adapter == 0 ? Current().D3D9.Monitor : nullptr;
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE, HWND, DWORD behaviorFlags, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice9** device) override {
        detail::RecordCall("IDirect3D9::CreateDevice");
        if (device == nullptr) return kInvalidCall;
        *device = nullptr;
        if (adapter != 0 || parameters == nullptr) return kInvalidCall;
        const machine::Direct3D9& d3d = Current().D3D9;
        if (FAILED(d3d.CreateDeviceResult)) return d3d.CreateDeviceResult;
        // Changes the calling thread's x87 word and leaves it changed after the return. For
        // example 0x027F becomes 0x007F: precision drops from double to single, and the exceptions
        // stay masked. This follows the failure checks, so a refused creation leaves the word
        // alone.
        if ((behaviorFlags & D3DCREATE_FPU_PRESERVE) == 0) SetX87ControlWord(Direct3DControlWord(X87ControlWord()));
        if (d3d.DriverSetsFlushToZero) SetMxcsr(Mxcsr() | kMxcsrFlushToZero | kMxcsrDenormalsAreZero);
        // Comes after the floating-point changes, so they happen even when no device is handed
        // out.
        if (d3d.CreateDeviceGivesNull) return S_OK;
        *device = new Device(this);
        return S_OK;
    }
};

}  // namespace

IDirect3D9* WINAPI Direct3DCreate9Sim(UINT sdkVersion) {
    detail::RecordCall("Direct3DCreate9");
    // The SDK version must match exactly. A new object starts with one reference, which belongs to
    // the caller.
    if (sdkVersion != D3D_SDK_VERSION || Current().D3D9.CreateReturnsNull) return nullptr;
    return new Direct3D();
}

}  // namespace sim
