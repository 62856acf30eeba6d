# Wine test scenarios: each runs the Wine test program in a process of its own, with a filter
# and the environment that names Wine's board (VORN_WINE_VENDOR, VORN_WINE_DEVICE,
# VORN_WINE_VIDEO_MB) and the kind of its own prefix (VORN_WINE_ARCH, VORN_WINE_VERSION), and
# what the test must find there (VORN_WINE_EXPECT_*).
#
# Wine's DirectDraw reports VideoMemorySize less the desktop's framebuffer: 3 MB on the
# tests' 1024x768 Xvfb screen at 4 bytes a pixel, so 2048 gives 2045 MB and 1024 gives
# 1021 MB, which the probe rounds up to the next multiple of 64 MB.
vorn_wine_test(identity_amd "WineIdentity.*"
  ENV "VORN_WINE_VENDOR=0x1002;VORN_WINE_DEVICE=0x67df;VORN_WINE_EXPECT_LINE=VEN ID: 1002\\tDEV ID: 67df")
vorn_wine_test(identity_nvidia "WineIdentity.*"
  ENV "VORN_WINE_VENDOR=0x10de;VORN_WINE_DEVICE=0x0a20;VORN_WINE_EXPECT_LINE=VEN ID: 10de\\tDEV ID: 0a20")
# The machine's own processor and memory: compared with vorn-sim's lines for a profile of it.
vorn_wine_test(processor "WineProcessor.*" SIMULATED)
vorn_wine_test(os_win10 "WineOsVersion.*"
  ENV "VORN_WINE_EXPECT_MAJOR=10;VORN_WINE_EXPECT_MINOR=0;VORN_WINE_EXPECT_WOW64=1")
# XP as it is: no version numbers, the text "5.1", a 32-bit edition.
vorn_wine_test(os_winxp "WineOsVersion.*"
  ENV "VORN_WINE_ARCH=win32;VORN_WINE_VERSION=winxp;VORN_WINE_WITHOUT_VERSION_NUMBERS=1"
      "VORN_WINE_EXPECT_MAJOR=5;VORN_WINE_EXPECT_MINOR=1;VORN_WINE_EXPECT_WOW64=0")
vorn_wine_test(graphics_default "WineGraphics.DefaultBoard*"
  ENV "VORN_WINE_VIDEO_MB=2048;VORN_WINE_EXPECT_MEMORY_MB=2048")
vorn_wine_test(graphics_amd "WineGraphics.AmdBoard*"
  ENV "VORN_WINE_VENDOR=0x1002;VORN_WINE_DEVICE=0x67df;VORN_WINE_VIDEO_MB=1024"
      "VORN_WINE_EXPECT_LINE=VEN ID: 1002\\tDEV ID: 67df;VORN_WINE_EXPECT_MEMORY_MB=1024")
vorn_wine_test(graphics_intel "WineGraphics.IntelBoard*"
  ENV "VORN_WINE_VENDOR=0x8086;VORN_WINE_DEVICE=0x0412;VORN_WINE_EXPECT_LINE=VEN ID: 8086\\tDEV ID: 0412")
vorn_wine_test(graphics_unknown "WineGraphics.UnknownVendor*"
  ENV "VORN_WINE_VENDOR=0x15ad;VORN_WINE_DEVICE=0x0405;VORN_WINE_EXPECT_LINE=VEN ID: 15ad\\tDEV ID: 0405")
vorn_wine_test(profile "WineProfile.*" ENV "VORN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
# The tools' code page 936 conversions, as the host's iconv makes them.
vorn_wine_test(code_page "WineCodePage.*")
