# A game with the MSVC ABI as a studio's Visual Studio builds it, made here with clang-cl and
# lld-link: no C runtime (there is none of MSVC's on this machine), kernel32 from mingw-w64.
#   -DVORN_GAME_ARCH=i686 or x86_64
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORN_GAME_ARCH)
if(NOT VORN_GAME_ARCH MATCHES "^(i686|x86_64)$")
  message(FATAL_ERROR "VORN_GAME_ARCH is '${VORN_GAME_ARCH}', not i686 or x86_64")
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${VORN_GAME_ARCH})
set(CMAKE_C_COMPILER clang-cl-14)
set(CMAKE_C_COMPILER_TARGET ${VORN_GAME_ARCH}-pc-windows-msvc)
set(CMAKE_LINKER lld-link)
set(CMAKE_MT llvm-mt-14)
set(CMAKE_RC_COMPILER llvm-rc-14)
# Without a C runtime no test program links, so the compiler is taken as it is.
set(CMAKE_C_COMPILER_WORKS ON)
set(CMAKE_C_FLAGS_INIT "/GS-")
set(CMAKE_C_STANDARD_LIBRARIES "/usr/${VORN_GAME_ARCH}-w64-mingw32/lib/libkernel32.a" CACHE STRING "kernel32 alone")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/nodefaultlib /entry:start /subsystem:console /manifest:no")
if(VORN_GAME_ARCH STREQUAL "i686")
  string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " /safeseh:no")
endif()
