// Reads a fuzzing input into a simulated PC and its override files, and writes one back, through
// one field list.
#include "fuzz_case.h"

#include <strings.h>

#include <algorithm>
#include <initializer_list>

#include "sim.h"

namespace {

// Limits keep one input cheap to run; each is above what the library must cope with.
const size_t kMaxText = 300;
const size_t kMaxRegistryBytes = 8192;
// Above 0xFFFF, so Text gives this field a four-byte length, while the smaller text limits get a
// two-byte one. Moving a limit across 0xFFFF changes the layout of the inputs that carry the
// field.
const size_t kMaxFileBytes = 2u << 20;
// List counts travel in one byte, so this limit and the next must stay at or below 255.
const size_t kMaxProcessorEntries = 80;
const size_t kMaxDirectDrawDevices = 6;

// ---- The two directions of the format --------------------------------------------------

// Keeps a list of common values from taking part in deducing the field's type.
template <class T>
struct Same {
    // A parameter spelled as a nested type of a template is not deduced, so T comes from the field
    // alone and the listed constants are converted to it.
    typedef T Type;
};

// Offers the same calls as Writer, so one Visit template serves both directions. Every call
// overwrites its argument, whatever it held before.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // At the end of the data this yields 0 and leaves position_ where it is, so a truncated input
    // still decodes completely.
    void Byte(uint8_t& value) { value = position_ < size_ ? data_[position_++] : 0; }
    template <class T>
    void Number(T& value) {
        // Gathers the bytes least significant first, independent of the host's byte order: 0x34
        // 0x12 becomes 0x1234. The 64-bit accumulator leaves room for shifting the eighth byte by
        // 56.
        uint64_t bits = 0;
        for (size_t i = 0; i < sizeof(T); ++i) {
            uint8_t byte;
            Byte(byte);
            bits |= (uint64_t)byte << (8 * i);
        }
        value = (T)bits;
    }
    // A selector byte names one of the common values, or says the raw value follows.
    template <class T>
    void Coded(T& value, std::initializer_list<typename Same<T>::Type> common) {
        uint8_t selector;
        Byte(selector);
        // A selector read past the end is 0, so a short input gets the first listed value, not
        // necessarily zero. For {1, 2, 4, 8, 0} that is 1, and any selector from 5 up takes the
        // raw value that follows.
        if (selector < common.size()) value = common.begin()[selector];
        else Number(value);
    }
    void Count(size_t& count, size_t max) {
        uint8_t byte;
        Byte(byte);
        // The remainder keeps every byte usable: with max 6, byte 9 gives a count of 2. A count
        // the writer stored is at most max and comes back unchanged.
        count = byte % (max + 1);
    }
    void Text(std::string& text, size_t max) {
        uint32_t length;
        if (max <= 0xFFFF) {
            uint16_t shortLength;
            Number(shortLength);
            length = shortLength;
        } else {
            Number(length);
        }
        // A length beyond the limit or the remaining data is cut, not refused. With max 300 and
        // length 400, 300 bytes are taken and the next field starts right after them.
        size_t taken = std::min<size_t>({length, max, size_ - position_});
        text.assign(reinterpret_cast<const char*>(data_ + position_), taken);
        position_ += taken;
    }

private:
    const uint8_t* data_;
    size_t size_;
    // Stays at or below size_, which Text needs for its unsigned subtraction size_ - position_.
    size_t position_ = 0;
};

// Takes fields by non-const reference to match Reader, and shortens those over their limit in
// place, so the visited object ends up equal to what was written.
class Writer {
public:
    void Byte(uint8_t& value) { out_.push_back((char)value); }
    template <class T>
    void Number(T& value) {
        uint64_t bits = (uint64_t)value;
        // Only the low sizeof(T) bytes go out, least significant first, so the sign extension of a
        // negative value into 64 bits is dropped.
        for (size_t i = 0; i < sizeof(T); ++i) out_.push_back((char)(bits >> (8 * i)));
    }
    template <class T>
    void Coded(T& value, std::initializer_list<typename Same<T>::Type> common) {
        const T* found = std::find(common.begin(), common.end(), value);
        // 0xFF marks a raw value. The reader accepts any selector past the list for that, so a
        // list has to stay below 256 entries and its order is part of the format.
        uint8_t selector = found != common.end() ? (uint8_t)(found - common.begin()) : 0xFF;
        Byte(selector);
        if (found == common.end()) Number(value);
    }
    void Count(size_t& count, size_t max) {
        // The clamped count goes back to the caller, where List resizes to it and writes exactly
        // as many items as announced.
        count = std::min(count, max);
        uint8_t byte = (uint8_t)count;
        Byte(byte);
    }
    void Text(std::string& text, size_t max) {
        // Cutting first makes the length fit its prefix and match the bytes appended below.
        if (text.size() > max) text.resize(max);
        if (max <= 0xFFFF) {
            uint16_t length = (uint16_t)text.size();
            Number(length);
        } else {
            uint32_t length = (uint32_t)text.size();
            Number(length);
        }
        out_ += text;
    }
    const std::string& Out() const { return out_; }

private:
    std::string out_;
};

// ---- Shared helpers of both directions ------------------------------------------------

template <class Io>
void Flag(Io& io, bool& value) {
    // Only the lowest bit counts when reading: 3 is true, 2 is false. When writing, the byte comes
    // back untouched and the value keeps its meaning.
    uint8_t byte = value ? 1 : 0;
    io.Byte(byte);
    value = (byte & 1) != 0;
}

template <class Io>
void Truth(Io& io, BOOL& value) {
    // Any nonzero BOOL is carried as TRUE; a field whose exact nonzero value matters goes through
    // Coded instead.
    bool flag = value != FALSE;
    Flag(io, flag);
    value = flag ? TRUE : FALSE;
}

template <class Io, class T>
void Status(Io& io, T& value) {
    // The casts let one list serve HRESULT and NvAPI status fields alike. Zero, success in both,
    // stands first, so a short input reads as success.
    io.Coded(value, {(T)0, (T)-1, (T)E_FAIL, (T)1, (T)NVAPI_INCOMPATIBLE_STRUCT_VERSION});
}

template <class Io, class T>
void Bytes(Io& io, std::vector<T>& bytes, size_t max) {
    std::string text(bytes.begin(), bytes.end());
    io.Text(text, max);
    bytes.assign(text.begin(), text.end());
}

template <class Io, class T, class Each>
void List(Io& io, std::vector<T>& items, size_t max, Each each) {
    size_t count = items.size();
    io.Count(count, max);
    // Reading creates default items here for the callback to fill; writing drops the items beyond
    // the count already sent.
    items.resize(count);
    for (T& item : items) each(item);
}

template <class Io>
void Pointer32(Io& io, HMONITOR& monitor) {
    // Handles are carried as 32 bits whatever the host's pointer width; 0 and 1 take a single
    // byte.
    uint32_t value = (uint32_t)reinterpret_cast<uintptr_t>(monitor);
    io.Coded(value, {0u, 1u});
    monitor = reinterpret_cast<HMONITOR>((uintptr_t)value);
}

// ---- The registry, as fixed slots for the values the library reads ---------------------

struct RegistrySlot {
    bool Present = false;
    DWORD Type = REG_SZ;
    std::vector<unsigned char> Data;
};

// SlotName's table and the split in SlotKey depend on this count and order, and so do existing
// inputs, since the slots are written in sequence.
const int kSlotCount = 5;

struct RegistryImage {
    // Kept apart from the slots because a key may be listed without having any of the values.
    bool KeyListed[2] = {false, false};  // the processor key, the version key
    RegistrySlot Slots[kSlotCount];
};

const char* SlotKey(int slot) { return slot < 2 ? machine::kProcessorKey : machine::kVersionKey; }

const char* SlotName(int slot) {
    static const char* const names[kSlotCount] = {"~MHz", "ProcessorNameString", "CurrentMajorVersionNumber",
                                                  "CurrentMinorVersionNumber", "CurrentVersion"};
    return names[slot];
}

// Names match without regard to case, as in the Windows registry. If a value occurs twice, the
// later one fills the slot.
RegistryImage ImageOf(const machine::Registry& registry) {
    RegistryImage image;
    for (const std::string& key : registry.Keys)
        for (int k = 0; k < 2; ++k)
            if (strcasecmp(key.c_str(), SlotKey(k == 0 ? 0 : 2)) == 0) image.KeyListed[k] = true;
    for (const machine::RegistryValue& value : registry.Values)
        for (int slot = 0; slot < kSlotCount; ++slot)
            if (strcasecmp(value.Key.c_str(), SlotKey(slot)) == 0 && strcasecmp(value.Name.c_str(), SlotName(slot)) == 0)
                image.Slots[slot] = RegistrySlot{true, value.Type, value.Data};
    return image;
}

// Rebuilds keys and values in slot order with the spelling of SlotKey and SlotName, so the
// original order and letter case are not kept.
machine::Registry RegistryOf(const RegistryImage& image) {
    machine::Registry registry;
    for (int k = 0; k < 2; ++k)
        if (image.KeyListed[k]) registry.Keys.push_back(SlotKey(k == 0 ? 0 : 2));
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (image.Slots[slot].Present)
            registry.Values.push_back(
                machine::RegistryValue{SlotKey(slot), SlotName(slot), image.Slots[slot].Type, image.Slots[slot].Data});
    return registry;
}

template <class Io>
void Visit(Io& io, RegistryImage& image) {
    for (bool& listed : image.KeyListed) Flag(io, listed);
    for (RegistrySlot& slot : image.Slots) {
        Flag(io, slot.Present);
        // An absent value costs one byte; its type and data are neither written nor expected.
        if (!slot.Present) continue;
        io.Coded(slot.Type, {(DWORD)REG_SZ, (DWORD)REG_DWORD, (DWORD)REG_BINARY, (DWORD)0});
        Bytes(io, slot.Data, kMaxRegistryBytes);
    }
}

// ---- The machine ------------------------------------------------------------------------

template <class Io>
void Visit(Io& io, machine::Kernel32& kernel) {
    io.Coded(kernel.NumberOfProcessors, {1u, 2u, 4u, 8u, 0u});
    Truth(io, kernel.MemoryStatusResult);
    io.Number(kernel.TotalPhysBytes);
    machine::LogicalProcessorInformation& information = kernel.ProcessorInformation;
    Flag(io, information.Exported);
    List(io, information.Entries, kMaxProcessorEntries, [&](LOGICAL_PROCESSOR_RELATIONSHIP& relationship) {
        uint8_t code = (uint8_t)relationship;
        io.Byte(code);
        // Reduces any byte to 0..7, so byte 10 becomes 2, RelationCache. The mask applies when
        // writing too, so the copy ends up with the value a reader would get.
        relationship = (LOGICAL_PROCESSOR_RELATIONSHIP)(code & 7);
    });
    io.Coded(information.FailError, {0u, (DWORD)ERROR_INSUFFICIENT_BUFFER, 5u});
    // Clamped before narrowing: 300 is carried as 255, where a plain cast would give 44.
    uint8_t growTimes = (uint8_t)std::min(information.GrowTimes, 255u);
    io.Byte(growTimes);
    information.GrowTimes = growTimes;
    // A length the platform reports is far below what a 32-bit process can allocate.
    uint16_t extraBytes = (uint16_t)std::min<DWORD>(information.ExtraBytes, 0xFFFF);
    io.Number(extraBytes);
    information.ExtraBytes = extraBytes;
    Flag(io, kernel.IsWow64ProcessExported);
    Truth(io, kernel.IsWow64ProcessResult);
    // Coded rather than Truth, so that a BOOL other than 0 and 1 can reach the library.
    io.Coded(kernel.Wow64, {FALSE, TRUE});
    Truth(io, kernel.VersionExResult);
    io.Coded(kernel.VersionExMajor, {6u, 5u, 10u, 0u});
    io.Coded(kernel.VersionExMinor, {0u, 1u, 2u, 3u});
    Flag(io, kernel.SupportsSearchSystem32);
    io.Text(kernel.SystemDirectory, kMaxText);
}

template <class Io>
void Visit(Io& io, machine::Direct3D9& d3d) {
    Flag(io, d3d.DllPresent);
    Flag(io, d3d.CreateReturnsNull);
    Status(io, d3d.IdentifierResult);
    io.Coded(d3d.VendorId, {0x10DEu, 0x1002u, 0x8086u, 0u});
    io.Number(d3d.DeviceId);
    Pointer32(io, d3d.Monitor);
    Status(io, d3d.CreateDeviceResult);
    Flag(io, d3d.Ginf.FormatSupported);
    Status(io, d3d.Ginf.SurfaceResult);
    Status(io, d3d.Ginf.LockResult);
    // No count precedes the answers, so the number of entries in Commands is itself part of the
    // format.
    for (machine::GinfAnswer& answer : d3d.Ginf.Commands) {
        Flag(io, answer.Answered);
        Status(io, answer.Status);
        io.Coded(answer.Value, {0u, 0x10000u, 0xFFFFFFFFu});
        Flag(io, answer.WritesValue);
    }
}

// The position in this table is the bit number in the mask of missing interfaces, so reordering it
// changes what existing inputs mean. Eight entries fill the mask's byte.
const uint32_t kNvapiInterfaces[] = {
    NvapiIdInitialize,   NvapiIdEnumPhysicalGPUs, NvapiIdGetPhysicalFrameBufferSize, NvapiIdGetGpuCoreCount,
    NvapiIdGetFullName,  NvapiIdGetBusWidth,      NvapiIdGetMemoryType,              NvapiIdGetAllClockFrequencies,
};

template <class Io>
void Visit(Io& io, machine::NvapiAnswer& answer) {
    Status(io, answer.Status);
    io.Number(answer.Value);
}

template <class Io>
void Visit(Io& io, machine::Nvapi& nvapi) {
    Flag(io, nvapi.DllPresent);
    Flag(io, nvapi.QueryInterfaceExported);
    uint8_t missing = 0;
    for (int i = 0; i < 8; ++i)
        if (std::find(nvapi.MissingInterfaces.begin(), nvapi.MissingInterfaces.end(), kNvapiInterfaces[i]) !=
            nvapi.MissingInterfaces.end())
            missing |= (uint8_t)(1u << i);
    io.Byte(missing);
    // The list is rebuilt from the mask in both directions: 0x05 gives NvapiIdInitialize and
    // NvapiIdGetPhysicalFrameBufferSize. Without clearing, writing would append each entry a
    // second time.
    nvapi.MissingInterfaces.clear();
    for (int i = 0; i < 8; ++i)
        if (missing & (1u << i)) nvapi.MissingInterfaces.push_back(kNvapiInterfaces[i]);
    Status(io, nvapi.InitializeStatus);
    Status(io, nvapi.GpuCount.Status);
    // Status and value are visited separately here, unlike the answers below, so that the count
    // can have its own list of common values.
    io.Coded(nvapi.GpuCount.Value, {1u, 0u, 2u, 64u, 65u});
    Visit(io, nvapi.FrameBufferKB);
    Visit(io, nvapi.CoreCount);
    Visit(io, nvapi.BusWidthBits);
    Visit(io, nvapi.MemoryType);
    Status(io, nvapi.NameStatus);
    io.Text(nvapi.FullName, kMaxText);
    Status(io, nvapi.ClockStatus);
    io.Number(nvapi.GraphicsClockKHz);
    io.Number(nvapi.MemoryClockKHz);
    machine::NvapiOtherGpu& other = nvapi.OtherGpus;
    io.Number(other.FrameBufferKB);
    io.Number(other.CoreCount);
    io.Number(other.BusWidthBits);
    io.Number(other.MemoryType);
    io.Text(other.FullName, kMaxText);
    io.Number(other.GraphicsClockKHz);
    io.Number(other.MemoryClockKHz);
}

template <class Io>
void Visit(Io& io, machine::DirectDraw& ddraw) {
    Flag(io, ddraw.DllPresent);
    Flag(io, ddraw.EnumerateExExported);
    Flag(io, ddraw.CreateExported);
    List(io, ddraw.Devices, kMaxDirectDrawDevices, [&](machine::DirectDrawDevice& device) {
        Flag(io, device.HasGuid);
        // The GUID goes field by field, which keeps padding and byte order out of the format. It
        // is carried even when HasGuid is false.
        io.Number(device.Guid.Data1);
        io.Number(device.Guid.Data2);
        io.Number(device.Guid.Data3);
        for (BYTE& byte : device.Guid.Data4) io.Byte(byte);
        io.Text(device.Description, kMaxText);
        io.Text(device.DriverName, kMaxText);
        Pointer32(io, device.Monitor);
    });
    Status(io, ddraw.CreateResult);
    Status(io, ddraw.QueryInterfaceResult);
    Status(io, ddraw.VidMemResult);
    io.Number(ddraw.TotalLocalBytes);
    io.Number(ddraw.FreeLocalBytes);
}

template <class Io>
void Visit(Io& io, OverrideFile& file) {
    Flag(io, file.Present);
    // A present file of length zero stays distinct from an absent one, which ends after its flag.
    if (file.Present) io.Text(file.Bytes, kMaxFileBytes);
}

// Broken objects and settings a driver may hand back. They come last, so that inputs written
// before they existed keep their meaning; each flag's zero is the well-behaved platform.
template <class Io>
void VisitHostileDrivers(Io& io, machine::Machine& machine) {
    // Inverted on the way in and back again, so that a byte missing at the end, read as 0, leaves
    // SSE available.
    bool noSse = !machine.Kernel.SseAvailable;
    Flag(io, noSse);
    machine.Kernel.SseAvailable = !noSse;
    Flag(io, machine.D3D9.CreateDeviceGivesNull);
    Flag(io, machine.D3D9.DriverSetsFlushToZero);
    Flag(io, machine.D3D9.Ginf.SurfaceGivesNull);
    Flag(io, machine.D3D9.Ginf.LockGivesNullBits);
    bool noUnload = !machine.NvidiaDriver.UnloadKnown;
    Flag(io, noUnload);
    machine.NvidiaDriver.UnloadKnown = !noUnload;
}

template <class Io>
void Visit(Io& io, FuzzCase& fuzzCase) {
    machine::Machine& machine = fuzzCase.Machine;
    Visit(io, machine.Kernel);
    // Writing takes the image from the machine; reading starts from that of a new machine and
    // overwrites it. Either way the registry is then replaced by what the slots can hold.
    RegistryImage registry = ImageOf(machine.Reg);
    Visit(io, registry);
    machine.Reg = RegistryOf(registry);
    Visit(io, machine.D3D9);
    Visit(io, machine.NvidiaDriver);
    Visit(io, machine.DDraw);
    Visit(io, fuzzCase.BoardFile);
    Visit(io, fuzzCase.MachineFile);
    VisitHostileDrivers(io, machine);
}

}  // namespace

// Bytes left over after the last field are ignored.
FuzzCase DecodeFuzzCase(const uint8_t* data, size_t size) {
    Reader reader(data, size);
    FuzzCase fuzzCase;
    Visit(reader, fuzzCase);
    return fuzzCase;
}

std::string EncodeFuzzCase(const FuzzCase& fuzzCase) {
    Writer writer;
    // Visit takes its fields by reference and trims them to the limits, so it works on a copy and
    // the caller's case stays as it was.
    FuzzCase copy = fuzzCase;
    Visit(writer, copy);
    return writer.Out();
}
