// Pixel format converters between tightly packed formats (bytes in memory order:
// RGB888 R,G,B; ARGB8888 A,R,G,B; RGBA8888 R,G,B,A; L8; A8; YUV422 Y0,U,Y1,V).
// Each takes (source, destination, width, height); the caller owns both buffers.
#pragma once

#include <cstdint>

extern uint8_t yuvlookup[2048];  // entry k: k - 512 clamped to 0..255

void ConversionInit(void);

#define QIRO_CONVERTER(name) void name(const void *src, void *dst, int width, int height)
QIRO_CONVERTER(convertRGB888_to_ARGB8888);
QIRO_CONVERTER(convertRGB888_to_RGBA8888);
QIRO_CONVERTER(convertRGB888_to_L8);
QIRO_CONVERTER(convertRGB888_to_A8);
QIRO_CONVERTER(convertRGBA8888_to_RGB888);
QIRO_CONVERTER(convertARGB8888_to_RGB888);
QIRO_CONVERTER(convertRGBA8888_to_ARGB8888);
QIRO_CONVERTER(convertARGB8888_to_RGBA8888);
QIRO_CONVERTER(convertARGB0888_to_ARGB8888);
QIRO_CONVERTER(convertRGBA8888_to_A8);
QIRO_CONVERTER(convertRGBA8888_to_L8);
QIRO_CONVERTER(convertARGB8888_to_L8);
QIRO_CONVERTER(convertA8_to_RGBA8888);
QIRO_CONVERTER(convertA8_to_ARGB8888);
QIRO_CONVERTER(convertA8_to_RGB888);
QIRO_CONVERTER(convertL8_to_RGB888);
QIRO_CONVERTER(convertL8_to_ARGB8888);
QIRO_CONVERTER(convertL8_to_L8);
QIRO_CONVERTER(convertRGB888_to_RGB888);
QIRO_CONVERTER(convertARGB8888_to_ARGB8888);
// In place: dst may be src when src occupies the start of dst.
QIRO_CONVERTER(expandRGB888_to_ARGB8888);
QIRO_CONVERTER(expandRGB888_to_RGBA8888);
QIRO_CONVERTER(expandL8_to_ARGB8888);
// YUV: width at least 2.
QIRO_CONVERTER(convertRGB888_to_YUV422);
QIRO_CONVERTER(convertRGB888_to_YUV422_custom);
QIRO_CONVERTER(convertYUV422_to_RGB888);
QIRO_CONVERTER(convertYUV422_to_RGB888_custom);
QIRO_CONVERTER(convertYUV422_to_ARGB8888_custom);
#undef QIRO_CONVERTER
