/* A DLL that passes the release check except for one import by ordinal: WSAGetLastError as
 * WS2_32.dll ordinal 111, through ws2_32_by_ordinal.def. It is never loaded, only inspected. */
__declspec(dllimport) int __stdcall WSAGetLastError(void);

__declspec(dllexport) int VornLV(void) { return WSAGetLastError(); }
