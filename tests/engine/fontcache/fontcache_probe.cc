// fontcache_probe FILE: one run of the program as far as fonts go. Renders FILE's first page
// through the bridge, so that poppler asks the system-font lookup for every font the page
// does not embed, then prints what the lookup recorded, one font a line
// ("font<TAB>name<TAB>path<TAB>substitute<TAB>bold<TAB>italic<TAB>oblique"), and "ink N", the
// number of pixels that are not white. The PDF library's messages come as "error TEXT" lines.
// The tests run it as a fresh process per run.
#include <cstdio>
#include <cstring>

#include "engine/GlobalParamsSystemFonts.h"
#include "engine/poppler.h"

void qiroErrorFunction(int, const char *message) {
  printf("error %s\n", message);
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: fontcache_probe FILE\n");
    return 2;
  }
  void *doc = pdfNew(argv[1]);
  if (!doc || !pdfDisplayPageSlice(doc, 1, 1.0, 0, 1, 0, 0, -1, -1, -1, -1, nullptr, nullptr)) {
    fprintf(stderr, "fontcache_probe: cannot render %s\n", argv[1]);
    return 1;
  }
  pdfBitmap bm;
  pdfGetBitmap(doc, &bm);
  long ink = 0;
  for (int y = 0; y < bm.height; y++) {
    const uint32_t *row = reinterpret_cast<const uint32_t *>(bm.data + y * bm.stride);
    for (int x = 0; x < bm.width; x++)
      ink += row[x] != 0xffffffffu;
  }
  pdfDelete(doc);
  for (const sysfontrecord &r : sysFontRecords())
    printf("font\t%s\t%s\t%s\t%d\t%d\t%d\n", r.name.c_str(), r.path.c_str(),
           r.substituteName.c_str(), r.bold, r.italic, r.oblique);
  printf("ink %ld\n", ink);
  return 0;
}
