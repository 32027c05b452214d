// The page view's pixel copy: the render process lends its bitmap through MUIA_PageView_Image
// and the view copies it under its semaphore, as grey bytes when every pixel is grey (a quarter
// of the memory), else as native ARGB words.
#include "view/pageview_data.h"

#include <cstdlib>
#include <cstring>

#include "support/system.h"

namespace pageview {

namespace {

// Pixels a block of the scans below: loops of a fixed count, which the compiler vectorises at
// the build's optimisation level, as it does not the loops over a whole row.
constexpr int kBlock = 16;

// Blue against green, green against red: 0 for a grey pixel.
uint32_t colourOf(uint32_t word) {
  return (word ^ (word >> 8)) & 0xffff;
}

// A row is grey when every pixel has red = green = blue; cairo's words are native. The row is
// scanned whole, without an early exit, so that the scan stays vectorised.
bool isGreyRow(const uint32_t *row, int width) {
  uint32_t differ = 0;
  int x = 0;
  for (; x + kBlock <= width; x += kBlock)
    for (int i = 0; i < kBlock; i++)
      differ |= colourOf(row[x + i]);
  for (; x < width; x++)
    differ |= colourOf(row[x]);
  return differ == 0;
}

// The red byte of each word, which equals green and blue in a grey row.
void greyRow(uint8_t *__restrict dst, const uint32_t *__restrict words, int width) {
  int x = 0;
  for (; x + kBlock <= width; x += kBlock)
    for (int i = 0; i < kBlock; i++)
      dst[x + i] = static_cast<uint8_t>(words[x + i] >> 16);
  for (; x < width; x++)
    dst[x] = static_cast<uint8_t>(words[x] >> 16);
}

bool isGrey(const pdfBitmap *bm) {
  for (int y = 0; y < bm->height; y++)
    if (!isGreyRow(
            reinterpret_cast<const uint32_t *>(bm->data + static_cast<size_t>(y) * bm->stride),
            bm->width))
      return false;
  return true;
}

void copyPixels(ThbImage *img, const pdfBitmap *bm) {
  for (int y = 0; y < img->height; y++) {
    const uint8_t *src = bm->data + static_cast<size_t>(y) * bm->stride;
    uint8_t *dst = img->data + static_cast<size_t>(y) * img->width * img->bpp;
    if (img->bpp == 4)
      memcpy(dst, src, static_cast<size_t>(img->width) * 4);
    else
      greyRow(dst, reinterpret_cast<const uint32_t *>(src), img->width);
  }
}

}  // namespace

void releasePixels(Data *data) {
  if (data->image && data->image->data) {
    mfree(data->image->data);
    data->image->data = nullptr;
  }
}

void setImage(Data *data, const pdfBitmap *bm) {
  ObtainSemaphore(&data->sema);
  if (!bm) {
    releasePixels(data);
    ReleaseSemaphore(&data->sema);
    return;
  }
  if (!data->image) {
    data->image = static_cast<ThbImage *>(calloc(1, sizeof(ThbImage)));
    if (!data->image) {
      ReleaseSemaphore(&data->sema);
      return;
    }
    data->region = {0, bm->width - 1, 0, bm->height - 1};
  }
  releasePixels(data);  // a caller that did not set nullptr first must not leak
  data->requested = false;
  data->refused = false;
  ThbImage *img = data->image;
  img->width = bm->width;
  img->height = bm->height;
  img->bpp = !bm->data || isGrey(bm) ? 1 : 4;
  if (bm->width > 0 && bm->height > 0 && bm->data) {
    size_t bytes = static_cast<size_t>(bm->width) * static_cast<size_t>(bm->height) *
                   static_cast<size_t>(img->bpp);
    if (bytes / static_cast<size_t>(img->bpp) / static_cast<size_t>(bm->width) ==
        static_cast<size_t>(bm->height))
      img->data = static_cast<uint8_t *>(mmalloc(bytes));
    if (img->data)
      copyPixels(img, bm);
  }
  updateMarkers(data);
  invertRegion(data, heldRegion(data));  // the highlight survives the new render
  ReleaseSemaphore(&data->sema);
}

}  // namespace pageview
