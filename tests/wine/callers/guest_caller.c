/* A game as Vorn.dll's host would see it: it checks its own thread state around VornLV and
 * calls from several threads at once.
 *   guest_caller fpu               calls with three floating-point settings; fails when the
 *                                  x87 control word or MXCSR differs after the call
 *   guest_caller threads T N       T threads make N calls each; fails when a call's result
 *                                  differs from the first call's
 *   guest_caller redirect FILE     sends its standard output to FILE (freopen), as a game
 *                                  that keeps a log does, writes a line there, which the
 *                                  commentary must follow, calls once and writes the result
 *                                  line
 * The commentary goes to standard output, untouched; this program's findings to standard
 * error. When the system folder's nvapi.dll is the test double, the program keeps it loaded,
 * as a game that uses the driver itself does, and fails when its initialisations and unloads
 * do not balance.
 * Exit code 0: as expected; 1: a check failed; 2: the test could not run. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

typedef int(__cdecl* VornLVFn)(unsigned short* dx9Level, unsigned short* dx11Level);
typedef void(__cdecl* FakeNvapiCountsFn)(long* initialised, long* unloaded);

static VornLVFn g_vornLV;

static unsigned short ReadX87ControlWord(void) {
    unsigned short word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}
static void SetX87ControlWord(unsigned short word) { __asm__ __volatile__("fldcw %0" : : "m"(word)); }
static unsigned ReadMxcsr(void) {
    unsigned value;
    __asm__ __volatile__("stmxcsr %0" : "=m"(value));
    return value;
}
static void SetMxcsr(unsigned value) { __asm__ __volatile__("ldmxcsr %0" : : "m"(value)); }

static HMODULE LoadBesideProgram(const char* name) {
    char path[MAX_PATH * 2];
    DWORD length = GetModuleFileNameA(NULL, path, MAX_PATH);
    char* slash = length == 0 || length >= MAX_PATH ? NULL : strrchr(path, '\\');
    if (slash == NULL) return NULL;
    strcpy(slash + 1, name);
    return LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
}

static HMODULE LoadFromSystemFolder(const char* name) {
    char path[MAX_PATH * 2];
    UINT length = GetSystemDirectoryA(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return NULL;
    path[length] = '\\';
    strcpy(path + length + 1, name);
    return LoadLibraryA(path);
}

struct CallResult {
    int Result;
    unsigned short Dx9, Dx11;
};

static struct CallResult Call(void) {
    struct CallResult call;
    call.Dx9 = call.Dx11 = 0xFFFF;
    call.Result = g_vornLV(&call.Dx9, &call.Dx11);
    return call;
}

static int CheckFloatingPointState(void) {
    static const struct {
        unsigned short X87;
        unsigned Mxcsr;
    } settings[] = {{0x037F, 0x1F80}, {0x027F, 0x1F80}, {0x0F7F, 0xFF80}};
    int failed = 0;
    for (size_t i = 0; i < sizeof settings / sizeof settings[0]; ++i) {
        unsigned short ownX87 = ReadX87ControlWord();
        unsigned ownMxcsr = ReadMxcsr();
        SetX87ControlWord(settings[i].X87);
        SetMxcsr(settings[i].Mxcsr);
        struct CallResult call = Call();
        fflush(stdout);
        unsigned short x87 = ReadX87ControlWord();
        unsigned mxcsr = ReadMxcsr();
        SetX87ControlWord(ownX87);
        SetMxcsr(ownMxcsr);
        int same = x87 == settings[i].X87 && mxcsr == settings[i].Mxcsr;
        fprintf(stderr, "VornLV returned %d (%u, %u): x87 control word %04X before, %04X after; MXCSR %04X before, "
                        "%04X after%s\n",
                call.Result, call.Dx9, call.Dx11, settings[i].X87, x87, settings[i].Mxcsr, mxcsr,
                same ? "" : "  CHANGED");
        failed |= !same;
    }
    return failed;
}

struct ThreadWork {
    int Calls;
    struct CallResult First;
    int Differing;
};

static DWORD WINAPI CallRepeatedly(LPVOID parameter) {
    struct ThreadWork* work = (struct ThreadWork*)parameter;
    for (int i = 0; i < work->Calls; ++i) {
        struct CallResult call = Call();
        if (call.Result != work->First.Result || call.Dx9 != work->First.Dx9 || call.Dx11 != work->First.Dx11)
            ++work->Differing;
    }
    return 0;
}

static int CallFromThreads(int threadCount, int callsEach) {
    enum { MaxThreads = 64 };
    if (threadCount < 1 || threadCount > MaxThreads || callsEach < 1) return 2;
    struct ThreadWork work[MaxThreads];
    HANDLE threads[MaxThreads];
    /* The first call, alone, says what every other call must answer. */
    struct CallResult first = Call();
    int started = 0;
    for (int t = 0; t < threadCount; ++t) {
        work[t].Calls = t == 0 ? callsEach - 1 : callsEach;
        work[t].First = first;
        work[t].Differing = 0;
        threads[t] = CreateThread(NULL, 0, CallRepeatedly, &work[t], 0, NULL);
        if (threads[t] == NULL) break;
        ++started;
    }
    WaitForMultipleObjects(started, threads, TRUE, INFINITE);
    int differing = 0;
    for (int t = 0; t < started; ++t) {
        CloseHandle(threads[t]);
        differing += work[t].Differing;
    }
    fflush(stdout);
    fprintf(stderr, "%d threads x %d calls: every call returned %d (%u, %u), except %d\n", started, callsEach,
            first.Result, first.Dx9, first.Dx11, differing);
    if (started != threadCount) return 2;
    return differing == 0 ? 0 : 1;
}

static int CallRedirected(const char* file) {
    if (freopen(file, "w", stdout) == NULL) {
        fprintf(stderr, "guest_caller: cannot send standard output to %s\n", file);
        return 2;
    }
    printf("the game's log, before VornLV\n");
    struct CallResult call = Call();
    printf("VornLV returned %d: DX9C level %u, DX11 level %u\n", call.Result, call.Dx9, call.Dx11);
    return fclose(stdout) == 0 ? 0 : 2;
}

int main(int argc, char** argv) {
    HMODULE nvapi = LoadFromSystemFolder("nvapi.dll");
    FakeNvapiCountsFn nvapiCounts =
        nvapi == NULL ? NULL : (FakeNvapiCountsFn)(void*)GetProcAddress(nvapi, "FakeNvapiCounts");
    HMODULE vorn = LoadBesideProgram("Vorn.dll");
    g_vornLV = vorn == NULL ? NULL : (VornLVFn)(void*)GetProcAddress(vorn, "VornLV");
    if (g_vornLV == NULL) {
        fprintf(stderr, "guest_caller: no VornLV in the Vorn.dll beside this program (error %lu)\n",
                (unsigned long)GetLastError());
        return 2;
    }

    int status;
    if (argc == 2 && strcmp(argv[1], "fpu") == 0) {
        status = CheckFloatingPointState();
    } else if (argc == 4 && strcmp(argv[1], "threads") == 0) {
        status = CallFromThreads(atoi(argv[2]), atoi(argv[3]));
    } else if (argc == 3 && strcmp(argv[1], "redirect") == 0) {
        status = CallRedirected(argv[2]);
    } else {
        fprintf(stderr, "usage: guest_caller fpu | guest_caller threads THREADS CALLS | guest_caller redirect FILE\n");
        return 2;
    }

    if (nvapiCounts != NULL) {
        long initialised = 0, unloaded = 0;
        nvapiCounts(&initialised, &unloaded);
        int balanced = initialised > 0 && initialised == unloaded;
        fprintf(stderr, "NVAPI initialised %ld times, unloaded %ld times%s\n", initialised, unloaded,
                balanced ? "" : "  UNBALANCED");
        if (!balanced && status == 0) status = 1;
    }
    FreeLibrary(vorn);
    if (nvapi != NULL) FreeLibrary(nvapi);
    return status;
}
