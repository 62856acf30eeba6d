/*
 * Vorn: grades the PC it runs on for a game client.
 *
 * Vorn.dll exports one function. A call probes the display adapter, the graphics board, the
 * processor, the memory and the Windows version, and writes two hardware levels: the DX9C
 * level and the DX11 level (0: the PC does not reach the tier; larger is better). While it
 * works it prints a commentary in Simplified Chinese (code page 936) to standard output.
 *
 * Return codes:
 *   0  the PC does not reach the DX9C tier; nothing more was graded; both levels are 0.
 *   1  only the DX9C tier was graded (Windows major version 5, that is XP or Server 2003);
 *      *dx9Level is 1 or more and *dx11Level is 0.
 *   3  both tiers were graded; *dx9Level is 1 or more, *dx11Level 0 or more.
 * The value 2 is never returned.
 *
 * Both pointers must be valid; both levels are set to 0 before any probing starts.
 * Override files are read from the process's current directory: .\evalPerformance.ini
 * (per board) and .\Tolkgameset.ini (per machine).
 *
 * Calls from several threads are safe: they run one at a time, each as if it were alone.
 * A call returns with the calling thread's x87 control word and SSE MXCSR as it found them.
 *
 * A 64-bit program calls the 64-bit Vorn.dll through this same header. It grades through the
 * 32-bit library in a process of its own and answers as that library does; when it cannot,
 * it returns 0 with both levels 0 and says why in one line on standard error.
 */
#ifndef VORN_H
#define VORN_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define VORN_CALL __cdecl
#else
#define VORN_CALL
#endif

/* Vorn.dll exports VornLV through its module-definition file, Vorn.def; a program imports it
 * through libVorn.dll.a (mingw) or Vorn.lib (MSVC). There is no static library: the grading
 * runs in Vorn.dll, which the program ships. (VORN_LIBRARY_BUILD is the library's own build,
 * which compiles VornLV in.) */
#if defined(_WIN32) && !defined(VORN_LIBRARY_BUILD)
#define VORN_API __declspec(dllimport)
#else
#define VORN_API
#endif

VORN_API int VORN_CALL VornLV(unsigned short* dx9Level, unsigned short* dx11Level);

#ifdef __cplusplus
}
#endif

#endif /* VORN_H */
