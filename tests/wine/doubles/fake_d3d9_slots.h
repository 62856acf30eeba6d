// Every slot of the three Direct3D 9 interfaces the library is given, in the order of the
// SDK's vtables, and the trap that fills a slot the library is not meant to call. The order is
// checked against the SDK's own declarations at compile time (FAKE_D3D9_CHECK_SLOTS), so a
// slot's number is the SDK's, and a call through a wrong slot reaches a trap that names it.
// Include after <d3d9.h>, compiled with CINTERFACE: the C declarations give each slot a name.
#pragma once

#include <stddef.h>

#define FAKE_D3D9_DIRECT3D_SLOTS(X)                                                                        \
    X(QueryInterface) X(AddRef) X(Release) X(RegisterSoftwareDevice) X(GetAdapterCount)                   \
    X(GetAdapterIdentifier) X(GetAdapterModeCount) X(EnumAdapterModes) X(GetAdapterDisplayMode)           \
    X(CheckDeviceType) X(CheckDeviceFormat) X(CheckDeviceMultiSampleType) X(CheckDepthStencilMatch)       \
    X(CheckDeviceFormatConversion) X(GetDeviceCaps) X(GetAdapterMonitor) X(CreateDevice)

#define FAKE_D3D9_DEVICE_SLOTS(X)                                                                          \
    X(QueryInterface) X(AddRef) X(Release) X(TestCooperativeLevel) X(GetAvailableTextureMem)              \
    X(EvictManagedResources) X(GetDirect3D) X(GetDeviceCaps) X(GetDisplayMode) X(GetCreationParameters)   \
    X(SetCursorProperties) X(SetCursorPosition) X(ShowCursor) X(CreateAdditionalSwapChain)                \
    X(GetSwapChain) X(GetNumberOfSwapChains) X(Reset) X(Present) X(GetBackBuffer) X(GetRasterStatus)      \
    X(SetDialogBoxMode) X(SetGammaRamp) X(GetGammaRamp) X(CreateTexture) X(CreateVolumeTexture)           \
    X(CreateCubeTexture) X(CreateVertexBuffer) X(CreateIndexBuffer) X(CreateRenderTarget)                 \
    X(CreateDepthStencilSurface) X(UpdateSurface) X(UpdateTexture) X(GetRenderTargetData)                 \
    X(GetFrontBufferData) X(StretchRect) X(ColorFill) X(CreateOffscreenPlainSurface) X(SetRenderTarget)   \
    X(GetRenderTarget) X(SetDepthStencilSurface) X(GetDepthStencilSurface) X(BeginScene) X(EndScene)      \
    X(Clear) X(SetTransform) X(GetTransform) X(MultiplyTransform) X(SetViewport) X(GetViewport)           \
    X(SetMaterial) X(GetMaterial) X(SetLight) X(GetLight) X(LightEnable) X(GetLightEnable)                \
    X(SetClipPlane) X(GetClipPlane) X(SetRenderState) X(GetRenderState) X(CreateStateBlock)               \
    X(BeginStateBlock) X(EndStateBlock) X(SetClipStatus) X(GetClipStatus) X(GetTexture) X(SetTexture)     \
    X(GetTextureStageState) X(SetTextureStageState) X(GetSamplerState) X(SetSamplerState)                 \
    X(ValidateDevice) X(SetPaletteEntries) X(GetPaletteEntries) X(SetCurrentTexturePalette)               \
    X(GetCurrentTexturePalette) X(SetScissorRect) X(GetScissorRect) X(SetSoftwareVertexProcessing)        \
    X(GetSoftwareVertexProcessing) X(SetNPatchMode) X(GetNPatchMode) X(DrawPrimitive)                     \
    X(DrawIndexedPrimitive) X(DrawPrimitiveUP) X(DrawIndexedPrimitiveUP) X(ProcessVertices)               \
    X(CreateVertexDeclaration) X(SetVertexDeclaration) X(GetVertexDeclaration) X(SetFVF) X(GetFVF)        \
    X(CreateVertexShader) X(SetVertexShader) X(GetVertexShader) X(SetVertexShaderConstantF)               \
    X(GetVertexShaderConstantF) X(SetVertexShaderConstantI) X(GetVertexShaderConstantI)                   \
    X(SetVertexShaderConstantB) X(GetVertexShaderConstantB) X(SetStreamSource) X(GetStreamSource)         \
    X(SetStreamSourceFreq) X(GetStreamSourceFreq) X(SetIndices) X(GetIndices) X(CreatePixelShader)        \
    X(SetPixelShader) X(GetPixelShader) X(SetPixelShaderConstantF) X(GetPixelShaderConstantF)             \
    X(SetPixelShaderConstantI) X(GetPixelShaderConstantI) X(SetPixelShaderConstantB)                      \
    X(GetPixelShaderConstantB) X(DrawRectPatch) X(DrawTriPatch) X(DeletePatch) X(CreateQuery)

#define FAKE_D3D9_SURFACE_SLOTS(X)                                                                         \
    X(QueryInterface) X(AddRef) X(Release) X(GetDevice) X(SetPrivateData) X(GetPrivateData)               \
    X(FreePrivateData) X(SetPriority) X(GetPriority) X(PreLoad) X(GetType) X(GetContainer) X(GetDesc)     \
    X(LockRect) X(UnlockRect) X(GetDC) X(ReleaseDC)

enum class FakeInterface { Direct3D, Device, Surface };

// Records a call of a trapped slot; the double's own.
void RecordTrap(FakeInterface which, size_t slot);

// What a trap returns: a failure for an HRESULT, otherwise nothing or zero.
template <typename Result>
Result TrapResult() {
    return Result();
}
template <>
inline HRESULT TrapResult<HRESULT>() {
    return D3DERR_INVALIDCALL;
}

// The trap has the slot's own signature, so that it removes the caller's arguments as the
// slot's method would (stdcall) and the caller goes on to tell what happened.
template <FakeInterface Which, size_t Slot, typename Result, typename... Arguments>
Result STDMETHODCALLTYPE Trap(Arguments...) {
    RecordTrap(Which, Slot);
    return TrapResult<Result>();
}

template <FakeInterface Which, size_t Slot, typename Result, typename... Arguments>
void SetTrap(Result(STDMETHODCALLTYPE*& slot)(Arguments...)) {
    slot = &Trap<Which, Slot, Result, Arguments...>;
}

#define FAKE_D3D9_SLOT_NUMBER(Vtbl, member) (offsetof(struct Vtbl, member) / sizeof(void*))

// Fills every slot of the vtable `vtbl` points to (a struct Vtbl of the interface Which) with
// its trap; for use inside a function with such a `vtbl`.
#define FAKE_D3D9_SET_TRAPS(SLOTS, Which) SLOTS(FAKE_D3D9_SET_TRAP_##Which)
#define FAKE_D3D9_SET_TRAP_Direct3D(member) \
    SetTrap<FakeInterface::Direct3D, FAKE_D3D9_SLOT_NUMBER(IDirect3D9Vtbl, member)>(vtbl->member);
#define FAKE_D3D9_SET_TRAP_Device(member) \
    SetTrap<FakeInterface::Device, FAKE_D3D9_SLOT_NUMBER(IDirect3DDevice9Vtbl, member)>(vtbl->member);
#define FAKE_D3D9_SET_TRAP_Surface(member) \
    SetTrap<FakeInterface::Surface, FAKE_D3D9_SLOT_NUMBER(IDirect3DSurface9Vtbl, member)>(vtbl->member);

// The names in order, and the check that the list is the SDK's vtable, slot for slot.
#define FAKE_D3D9_NAME(member) #member,
#define FAKE_D3D9_SLOT_OF_Direct3D(member) FAKE_D3D9_SLOT_NUMBER(IDirect3D9Vtbl, member),
#define FAKE_D3D9_SLOT_OF_Device(member) FAKE_D3D9_SLOT_NUMBER(IDirect3DDevice9Vtbl, member),
#define FAKE_D3D9_SLOT_OF_Surface(member) FAKE_D3D9_SLOT_NUMBER(IDirect3DSurface9Vtbl, member),

constexpr bool SlotsInOrder(const size_t* slots, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (slots[i] != i) return false;
    return true;
}

#define FAKE_D3D9_CHECK_SLOTS(SLOTS, Which, Vtbl)                                                          \
    constexpr size_t kSlotsOf##Which[] = {SLOTS(FAKE_D3D9_SLOT_OF_##Which)};                               \
    static_assert(sizeof kSlotsOf##Which / sizeof(size_t) == sizeof(struct Vtbl) / sizeof(void*),          \
                  "every slot of " #Vtbl " is listed");                                                    \
    static_assert(SlotsInOrder(kSlotsOf##Which, sizeof kSlotsOf##Which / sizeof(size_t)),                  \
                  "the slots of " #Vtbl " are listed in the SDK's order")
