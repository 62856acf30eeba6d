// Describes an AMD board through the driver's GINF channel: a request block written into a surface
// that the driver answers when it is unlocked.
#include "probes/amd_ginf.h"

#include <string.h>

#include "platform.h"
#include "probes/direct3d.h"

// Opens a Direct3D 9 device and a tiny surface in a special format, then sends commands by locking
// the surface, writing a request into it and unlocking it. The open objects sit in one global
// channel, so opening, querying and closing must happen in that order and one probe at a time.
// ProbeAmd checks the version, then reads shaders, memory and clocks into the facts, and returns
// false when the caller must score the board another way. AskEveryGinfCommand uses the same
// channel to record raw answers.
static_assert(sizeof(void*) == 4, "the GINF request block carries 32-bit addresses");

namespace {

const D3DFORMAT kGinfFormat = (D3DFORMAT)MAKEFOURCC('G', 'I', 'N', 'F');
// The same four letters as the format code but with 'G' in the highest byte, so this value and
// kGinfFormat are not interchangeable.
const uint32_t kGinfMagic = 0x47494E46u;
const uint32_t kGinfVersion = 0x10000u;

// The driver talks to one surface; the objects behind it live from the open to the close
// of one probe.
struct GinfChannel {
    Direct3D D3D;
    IDirect3DDevice9* Device;
    IDirect3DSurface9* Surface;
};

// Static storage starts zeroed, so closing after an opening that failed early finds null pointers
// and skips them.
GinfChannel g_channel;

uint32_t AddressOf(const void* variable) { return (uint32_t)(uintptr_t)variable; }

// Copies bytes, so the block needs no particular alignment or type.
void WriteWord(void* block, size_t offset, uint32_t value) {
    memcpy(static_cast<unsigned char*>(block) + offset, &value, sizeof value);
}

void WriteRequest(void* block, uint32_t command, const uint32_t* status, const uint32_t* input,
                  const uint32_t* output) {
    // The version command carries no input, so its input size and address are both written as 0.
    bool takesInput = command != GinfVersion;
    WriteWord(block, 0, kGinfMagic);
    WriteWord(block, 8, command);
    WriteWord(block, 12, AddressOf(status));
    WriteWord(block, 16, takesInput ? sizeof *input : 0);
    WriteWord(block, 20, takesInput ? AddressOf(input) : 0);
    WriteWord(block, 24, sizeof *output);
    WriteWord(block, 28, AddressOf(output));
}

// The memory type follows from the clock the scorers will compare.
const char* MemoryTypeText(uint16_t memoryClockMHz) {
    // Tested from the highest limit down, so 900 MHz falls through the first line and is named by
    // the second.
    if (memoryClockMHz >= 1000) return "显存类型:GDDR 5";
    if (memoryClockMHz >= 800) return "显存类型:GDDR 3";
    if (memoryClockMHz >= 600) return "显存类型:DDR 3";
    return "显存类型:DDR 2";
}

bool QueryVersion(uint32_t* version) {
    HRESULT result = QueryGinf(GinfVersion, version);
    // The value is compared as well as the status, because a request can succeed and still leave
    // 0.
    return SUCCEEDED(result) && *version == kGinfVersion;
}

// Both questions are asked, and the later one wins if both succeed. For example, 20 SIMD groups
// give 20 * 80 = 1600 shaders, and 32 compute units give 32 * 64 = 2048. If neither succeeds,
// ShaderCount keeps the value the caller put there.
void ProbeShaders(GraphicsFacts* facts, uint32_t* answer) {
    if (SUCCEEDED(QueryGinf(GinfSimdCount, answer))) {
        uint32_t simd = *answer;
        VornPrint("该卡为5、6系列AMD显卡\n流处理器数量: %d\tSIMD:%d组\n", (int)(simd * 80), (int)simd);
        facts->AdvancedBoard = 0;
        facts->ShaderCount = (uint16_t)(simd * 80);
    }
    if (SUCCEEDED(QueryGinf(GinfComputeUnitCount, answer))) {
        uint32_t units = *answer;
        VornPrint("该卡为7系列GCN架构显卡\n流处理器数量: %d\t CU:%d组\n", (int)(units * 64), (int)units);
        facts->AdvancedBoard = 1;
        facts->ShaderCount = (uint16_t)(units * 64);
    }
}

void ProbeMemoryClock(GraphicsFacts* facts, uint32_t* answer) {
    if (FAILED(QueryGinf(GinfMemoryClock, answer))) return;
    uint32_t clock = *answer;
    // Needs the bus width already stored, so the width must be queried before the clock.
    if (facts->BusWidthBits > 512) {
        // HBM reports a quarter of the clock the scorers' tables are written for.
        VornPrint("显存时钟频率: %d MHz\n", (int)clock);
        VornPrint("显存类型:HBM\n");
        // A reported 500 MHz is stored as 2000, to match the scale of the scorers' tables.
        facts->MemoryClockMHz = (uint16_t)(clock * 4);
        return;
    }
    VornPrint("显存时钟频率: %d MHz\t 包装盒标称频率:%d Mhz \n", (int)clock, (int)(clock * 4));
    // Here the clock is stored as reported; the fourfold figure is only printed. 1250 MHz is shown
    // with 5000 beside it and stored as 1250.
    facts->MemoryClockMHz = (uint16_t)clock;
    VornPrint("%s", MemoryTypeText(facts->MemoryClockMHz));
    VornPrint("\n");
}

void ProbeMemoryAndClocks(GraphicsFacts* facts, uint32_t* answer) {
    if (SUCCEEDED(QueryGinf(GinfMemorySize, answer))) {
        VornPrint("物理显存大小: %d MB\n", (int)*answer);
        facts->MemoryMB = (uint16_t)*answer;
    }
    if (SUCCEEDED(QueryGinf(GinfBusWidth, answer))) {
        VornPrint("显存位宽: %d 位\n", (int)*answer);
        facts->BusWidthBits = (uint16_t)*answer;
    } else {
        VornPrint("显存位宽取得失败\n");
        // A failed query still leaves a usable width, and 128 also sends ProbeMemoryClock down its
        // non-HBM path.
        facts->BusWidthBits = 128;
    }
    if (SUCCEEDED(QueryGinf(GinfCoreClock, answer))) {
        VornPrint("GPU时钟频率: %d MHz\n", (int)*answer);
        facts->CoreClockMHz = (uint16_t)*answer;
    }
    ProbeMemoryClock(facts, answer);
}

}  // namespace

// A failure leaves the objects made so far in g_channel, so callers must run CloseGinfChannel
// whatever the result.
GinfOpening OpenGinfChannelSilently() {
    if (!CreateDirect3D(&g_channel.D3D)) return GinfOpening::NoDirect3D;
    IDirect3D9* d3d = g_channel.D3D.Object;

    D3DPRESENT_PARAMETERS parameters;
    memset(&parameters, 0, sizeof parameters);
    parameters.BackBufferWidth = 800;
    parameters.BackBufferHeight = 600;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
    parameters.Windowed = TRUE;
    parameters.EnableAutoDepthStencil = FALSE;
    parameters.Flags = 0;
    parameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, GetDesktopWindow(), D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                 &parameters, &g_channel.Device)) ||
        g_channel.Device == NULL) {
        // Resets whatever the failed call may have left, so that closing does not release a
        // pointer that was never handed over.
        g_channel.Device = NULL;
        return GinfOpening::DeviceRefused;
    }
    if (FAILED(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE, kGinfFormat)))
        return GinfOpening::FormatRefused;
    HRESULT result =
        g_channel.Device->CreateOffscreenPlainSurface(1, 1, kGinfFormat, D3DPOOL_DEFAULT, &g_channel.Surface, NULL);
    if (FAILED(result) || g_channel.Surface == NULL) {
        g_channel.Surface = NULL;
        return GinfOpening::SurfaceRefused;
    }
    return GinfOpening::Opened;
}

// All failures become E_FAIL, and the printed line tells them apart. A missing Direct3D prints
// nothing here.
HRESULT OpenGinfChannelOrPrintWhy() {
    switch (OpenGinfChannelSilently()) {
    case GinfOpening::Opened:
        return S_OK;
    case GinfOpening::NoDirect3D:
        break;
    case GinfOpening::DeviceRefused:
        VornPrint("Create D3D9Device Error!\n");
        break;
    case GinfOpening::FormatRefused:
        VornPrint("GpuInfo Not Supported!\n");
        break;
    case GinfOpening::SurfaceRefused:
        VornPrint("Create GINF communication surface failed!\n");
        break;
    }
    return E_FAIL;
}

// Releases in the reverse order of creation: surface, device, then Direct3D. Clearing the pointers
// makes a second close skip them, and the next opening starts clean.
void CloseGinfChannel() {
    if (g_channel.Surface != NULL) g_channel.Surface->Release();
    if (g_channel.Device != NULL) g_channel.Device->Release();
    g_channel.Surface = NULL;
    g_channel.Device = NULL;
    ReleaseDirect3D(&g_channel.D3D);
}

// Clearing the answer first means a driver that reports success without writing one
// yields 0, the "not obtained" value, rather than the previous command's answer.
HRESULT QueryGinf(uint32_t command, uint32_t* output) {
    *output = 0;
    uint32_t input = 0;
    D3DLOCKED_RECT locked;
    memset(&locked, 0, sizeof locked);
    HRESULT lockResult = g_channel.Surface->LockRect(&locked, NULL, 0);
    // Starts as the lock's success code. If the driver does not write a status, the request
    // therefore counts as successful with an answer of 0.
    uint32_t status = (uint32_t)lockResult;
    if (FAILED(lockResult)) return lockResult;
    // A lock that hands out no memory is a failed request; the driver gets its surface back.
    if (locked.pBits == NULL) {
        // Each successful lock needs its unlock, or the next LockRect on this surface would fail.
        g_channel.Surface->UnlockRect();
        return E_FAIL;
    }
    // The block holds addresses of this function's own variables, so the driver must have written
    // its reply by the time UnlockRect returns.
    WriteRequest(locked.pBits, command, &status, &input, output);
    g_channel.Surface->UnlockRect();
    return (HRESULT)status;
}

// When the opening fails, the statuses stay 0, which reads as success, so look at Opening before
// trusting them.
void AskEveryGinfCommand(GinfAnswers* answers) {
    memset(answers, 0, sizeof *answers);
    answers->Opening = OpenGinfChannelSilently();
    if (answers->Opening == GinfOpening::Opened)
        for (uint32_t command = 0; command < kGinfCommandCount; ++command)
            answers->Status[command] = QueryGinf(command, &answers->Answer[command]);
    CloseGinfChannel();
}

// The caller must pass facts with ShaderCount 0, since that is how a board without shader data is
// recognised. Each early return closes the channel first.
bool ProbeAmd(GraphicsFacts* facts) {
    if (FAILED(OpenGinfChannelOrPrintWhy())) {
        VornPrint("加载AMD GINF失败，可能是5系列之前的ATI显卡或者驱动版本低于13.12\n将采用老方法对显卡评分\n");
        CloseGinfChannel();
        return false;
    }
    uint32_t answer = 0;
    if (!QueryVersion(&answer)) {
        VornPrint("错误取得GINF版本号\n将采用老方法对显卡评分\n");
        CloseGinfChannel();
        return false;
    }
    VornPrint("该卡为AMD显卡，已安装13.12或更新的驱动\n当前GINF版本: %X\t", (unsigned)answer);
    ProbeShaders(facts, &answer);
    // Without a shader count the board cannot be scored from these facts, so memory and clocks are
    // not asked for.
    if (facts->ShaderCount == 0) {
        VornPrint("GINF获取信息异常\n将采用老方法取得显卡评分\n");
        CloseGinfChannel();
        return false;
    }
    ProbeMemoryAndClocks(facts, &answer);
    CloseGinfChannel();
    return true;
}
