// The output device that draws pages on screen: poppler's cairo device, except that a JPEG image
// drawn at a half or less of its size is decoded at that fraction (libjpeg's scaled decoding),
// which spares most of the decoding and the reducing of pixels that nobody sees. Everything
// else, and any image the reduced decoding cannot take exactly as poppler would, goes to the
// cairo device unchanged.
//
// Owned by the document handle like the device it replaces; called under the handle's lock,
// from whichever thread renders.
#pragma once

#include <CairoOutputDev.h>

class ScreenOutputDev : public CairoOutputDev {
 public:
  void drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                 GfxImageColorMap *colorMap, bool interpolate, const int *maskColors,
                 bool inlineImg) override;
};
