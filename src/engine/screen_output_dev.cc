// Reduced decoding: the image's JPEG bytes go to libjpeg with a scale of 1/2, 1/4 or 1/8, the
// largest that keeps the image no smaller than it is drawn, and the decoded samples go to the
// cairo device as an image of that size through the same colour map; cairo's device then
// reduces the rest of the way as it would have. The colour transform is chosen as poppler's
// JPEG decoder chooses it, so the samples are those it would give, averaged.
#include "engine/screen_output_dev.h"

#include <GfxState.h>
#include <Object.h>
#include <Stream.h>
#include <cairo.h>

// libjpeg's header needs the size types declared first.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Reduced {
  std::vector<unsigned char> samples;
  int width = 0, height = 0;
};

struct JpegError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void leaveDecoding(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError *>(cinfo->err)->jump, 1);
}

// Warnings about damaged data are poppler's to give, on the path that keeps them.
void quiet(j_common_ptr) {}

// Colour spaces whose samples may be averaged before they are mapped: no palettes or tints.
bool averageable(GfxImageColorMap *colorMap) {
  if (colorMap->getBits() != 8)
    return false;
  switch (colorMap->getColorSpace()->getMode()) {
    case csDeviceGray:
    case csCalGray:
    case csDeviceRGB:
    case csCalRGB:
    case csICCBased:
      return colorMap->getNumPixelComps() == 1 || colorMap->getNumPixelComps() == 3;
    default:
      return false;
  }
}

// The ColorTransform of an image whose only filter is DCTDecode (-1 when it names none);
// nothing when the image has other filters too.
std::optional<int> onlyDctTransform(Dict *dict) {
  if (!dict)
    return std::nullopt;
  Object filter = dict->lookup("Filter"), params = dict->lookup("DecodeParms");
  if (filter.isArray() && filter.arrayGetLength() == 1) {
    filter = filter.arrayGet(0);
    if (params.isArray() && params.arrayGetLength() == 1)
      params = params.arrayGet(0);
  }
  if (!filter.isName("DCTDecode"))
    return std::nullopt;
  if (params.isDict()) {
    Object transform = params.dictLookup("ColorTransform");
    if (transform.isInt())
      return transform.getInt();
  }
  return -1;
}

// Largest of 1/8, 1/4 and 1/2 that keeps the image at least as large as it is drawn; 1 when
// none does.
int reduction(int width, int height, int drawnWidth, int drawnHeight) {
  for (int denom = 8; denom >= 2; denom /= 2)
    if (width / denom >= drawnWidth && height / denom >= drawnHeight)
      return denom;
  return 1;
}

// The colour transform poppler's decoder applies to a three-component image.
J_COLOR_SPACE threeComponentSpace(const jpeg_decompress_struct &cinfo, int transform) {
  if (cinfo.saw_Adobe_marker)
    transform = cinfo.Adobe_transform;
  else if (transform == -1)
    transform = cinfo.saw_JFIF_marker || cinfo.comp_info[0].component_id != 'R' ||
                cinfo.comp_info[1].component_id != 'G' || cinfo.comp_info[2].component_id != 'B';
  return transform ? JCS_YCbCr : JCS_RGB;
}

// A huge image that does not fit in memory goes back to poppler, which has its own limits.
bool allocate(std::vector<unsigned char> *samples, size_t size) {
  try {
    samples->resize(size);
    return true;
  } catch (const std::bad_alloc &) {
    return false;
  }
}

// Decodes the JPEG in bytes at 1/denom; false, with nothing kept, unless it is a width x height
// image of comps components decoded whole. No object with a destructor lives in this frame
// across the jump.
bool decode(const std::string &bytes, int width, int height, int comps, int transform, int denom,
            Reduced *out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = leaveDecoding;
  err.pub.output_message = quiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
  bool fits = jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK &&
              static_cast<int>(cinfo.image_width) == width &&
              static_cast<int>(cinfo.image_height) == height && cinfo.num_components == comps;
  if (fits) {
    if (comps == 3) {
      cinfo.jpeg_color_space = threeComponentSpace(cinfo, transform);
      cinfo.out_color_space = JCS_RGB;
    }
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned>(denom);
    jpeg_start_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    size_t row = static_cast<size_t>(out->width) * static_cast<size_t>(comps);
    fits = cinfo.output_components == comps;
    if (fits)
      fits = allocate(&out->samples, row * static_cast<size_t>(out->height));
    while (fits && cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW line = out->samples.data() + row * cinfo.output_scanline;
      fits = jpeg_read_scanlines(&cinfo, &line, 1) == 1;
    }
    if (fits)
      jpeg_finish_decompress(&cinfo);
    // Damaged data (a file cut short, say) is left to poppler, which draws what it can read.
    fits = fits && err.pub.num_warnings == 0;
  }
  jpeg_destroy_decompress(&cinfo);
  return fits;
}

// The image decoded at 1/denom, or nothing when it cannot be, exactly.
std::optional<Reduced> decodeReduced(Stream *str, int width, int height, int comps, int transform,
                                     int denom) {
  Stream *encoded = str->getNextStream();
  if (!encoded)
    return std::nullopt;
  std::string bytes;
  encoded->fillString(bytes);
  // Some files put bytes before the start marker; poppler's decoder looks for it.
  size_t start = bytes.find("\xff\xd8");
  if (start == std::string::npos)
    return std::nullopt;
  bytes.erase(0, start);
  Reduced reduced;
  if (!decode(bytes, width, height, comps, transform, denom, &reduced))
    return std::nullopt;
  return reduced;
}

}  // namespace

void ScreenOutputDev::drawImage(GfxState *state, Object *ref, Stream *str, int width, int height,
                                GfxImageColorMap *colorMap, bool interpolate, const int *maskColors,
                                bool inlineImg) {
  std::optional<int> transform;
  if (!printing && !inlineImg && !maskColors && str->getKind() == strDCT && averageable(colorMap))
    transform = onlyDctTransform(str->getDict());
  if (transform) {
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    int drawnWidth, drawnHeight;
    getScaledSize(&matrix, width, height, &drawnWidth, &drawnHeight);
    int denom = reduction(width, height, drawnWidth, drawnHeight);
    std::optional<Reduced> reduced;
    if (denom > 1)
      reduced = decodeReduced(str, width, height, colorMap->getNumPixelComps(), *transform, denom);
    if (reduced) {
      MemStream samples(reinterpret_cast<const char *>(reduced->samples.data()), 0,
                        static_cast<Goffset>(reduced->samples.size()), Object(objNull));
      CairoOutputDev::drawImage(state, nullptr, &samples, reduced->width, reduced->height, colorMap,
                                interpolate, nullptr, true);
      return;
    }
  }
  CairoOutputDev::drawImage(state, ref, str, width, height, colorMap, interpolate, maskColors,
                            inlineImg);
}
