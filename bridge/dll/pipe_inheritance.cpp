// Starts a program that inherits only the one handle it is given, where Windows has the handle list
// to say so.
#include "pipe_inheritance.h"

#include <stdlib.h>

namespace {

// From the SDK of Windows Vista, which the headers of Windows XP x64 do not have.
typedef BOOL(WINAPI* InitializeAttributeListFn)(void* list, DWORD count, DWORD flags, SIZE_T* size);
typedef BOOL(WINAPI* UpdateAttributeFn)(void* list, DWORD flags, DWORD_PTR attribute, void* value, SIZE_T size,
                                        void* previous, SIZE_T* returnSize);
typedef void(WINAPI* DeleteAttributeListFn)(void* list);
struct StartupInfoWithAttributes {  // STARTUPINFOEXW
    STARTUPINFOW StartupInfo;
    void* AttributeList;
};
const DWORD kExtendedStartupInfoPresent = 0x00080000;  // EXTENDED_STARTUPINFO_PRESENT
const DWORD_PTR kHandleListAttribute = 0x00020002;     // PROC_THREAD_ATTRIBUTE_HANDLE_LIST

struct HandleListFunctions {
    InitializeAttributeListFn Initialize;
    UpdateAttributeFn Update;
    DeleteAttributeListFn Delete;
};

bool FindHandleList(HandleListFunctions* functions) {
#ifdef VORN_BRIDGE_TEST_WITHOUT_HANDLE_LIST
    // The tests' build that takes the way of Windows XP x64 on any Windows.
    (void)functions;
    return false;
#else
    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == NULL) return false;
    functions->Initialize = reinterpret_cast<InitializeAttributeListFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "InitializeProcThreadAttributeList")));
    functions->Update = reinterpret_cast<UpdateAttributeFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "UpdateProcThreadAttribute")));
    functions->Delete = reinterpret_cast<DeleteAttributeListFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel32, "DeleteProcThreadAttributeList")));
    return functions->Initialize != NULL && functions->Update != NULL && functions->Delete != NULL;
#endif
}

bool Start(const wchar_t* program, wchar_t* commandLine, StartupInfoWithAttributes* info, DWORD flags,
           PROCESS_INFORMATION* process, DWORD* error) {
    // The program by its full path; the command line only repeats it, quoted.
    BOOL started = CreateProcessW(program, commandLine, NULL, NULL, TRUE, CREATE_NO_WINDOW | flags, NULL, NULL,
                                  &info->StartupInfo, process);
    *error = started ? 0 : GetLastError();
    return started != 0;
}

// The program inherits PIPE alone, whatever else of this process is inheritable.
bool StartWithHandleList(const HandleListFunctions& list, const wchar_t* program, wchar_t* commandLine, HANDLE pipe,
                         StartupInfoWithAttributes* info, PROCESS_INFORMATION* process, DWORD* error) {
    SIZE_T size = 0;
    list.Initialize(NULL, 1, 0, &size);  // fails, and says how much memory the list takes
    if (size == 0) {
        *error = GetLastError();
        return false;
    }
    void* memory = malloc(size);
    if (memory == NULL) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
    if (!list.Initialize(memory, 1, 0, &size)) {
        *error = GetLastError();
        free(memory);
        return false;
    }
    HANDLE inherited = pipe;
    bool started = false;
    if (list.Update(memory, 0, kHandleListAttribute, &inherited, sizeof inherited, NULL, NULL)) {
        info->StartupInfo.cb = sizeof *info;
        info->AttributeList = memory;
        started = Start(program, commandLine, info, kExtendedStartupInfoPresent, process, error);
    } else {
        *error = GetLastError();
    }
    list.Delete(memory);
    free(memory);
    return started;
}

}  // namespace

bool StartInheritingOnly(const wchar_t* program, wchar_t* commandLine, HANDLE pipe, PROCESS_INFORMATION* process,
                         DWORD* error) {
    StartupInfoWithAttributes info;
    ZeroMemory(&info, sizeof info);
    info.StartupInfo.cb = sizeof info.StartupInfo;
    info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    info.StartupInfo.hStdInput = NULL;
    info.StartupInfo.hStdOutput = pipe;
    info.StartupInfo.hStdError = NULL;
    // Only an inheritable handle is inherited, even through the list.
    if (!SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
        *error = GetLastError();
        return false;
    }
    HandleListFunctions list;
    bool started = FindHandleList(&list)
                       ? StartWithHandleList(list, program, commandLine, pipe, &info, process, error)
                       : Start(program, commandLine, &info, 0, process, error);
    SetHandleInformation(pipe, HANDLE_FLAG_INHERIT, 0);
    return started;
}
