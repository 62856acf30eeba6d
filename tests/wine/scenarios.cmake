# Wine test scenarios: each runs the Wine test program in a process of its own, with a filter
# and the environment that names Wine's board (VORN_WINE_VENDOR, VORN_WINE_DEVICE,
# VORN_WINE_VIDEO_MB) and the prefix (VORN_WINE_ARCH, VORN_WINE_VERSION).
vorn_wine_test(identity_amd "WineIdentity.*"
  ENV "VORN_WINE_VENDOR=0x1002;VORN_WINE_DEVICE=0x67df;VORN_WINE_EXPECT_LINE=VEN ID: 1002\\tDEV ID: 67df")
vorn_wine_test(identity_nvidia "WineIdentity.*" ENV "VORN_WINE_VENDOR=0x10de;VORN_WINE_DEVICE=0x0a20")
vorn_wine_test(processor "WineProcessor.*")
vorn_wine_test(os_win10 "WineOsVersion.*" ENV "VORN_WINE_EXPECT_MAJOR=10;VORN_WINE_EXPECT_WOW64=1")
vorn_wine_test(graphics_default "WineGraphics.DefaultBoard*" ENV "VORN_WINE_VIDEO_MB=2048")
vorn_wine_test(graphics_amd "WineGraphics.AmdBoard*"
  ENV "VORN_WINE_VENDOR=0x1002;VORN_WINE_DEVICE=0x67df;VORN_WINE_VIDEO_MB=1024")
vorn_wine_test(graphics_intel "WineGraphics.IntelBoard*" ENV "VORN_WINE_VENDOR=0x8086;VORN_WINE_DEVICE=0x0412")
vorn_wine_test(graphics_unknown "WineGraphics.UnknownVendor*" ENV "VORN_WINE_VENDOR=0x15ad;VORN_WINE_DEVICE=0x0405")
vorn_wine_test(profile "WineProfile.*" ENV "VORN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
