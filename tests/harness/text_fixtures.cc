// Documents with links, outlines, annotations, titles and text, made through cairo's PDF
// surface or written by hand.
#include "tests/harness/text_fixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <jpeglib.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace fixtures {

namespace {

// A cairo PDF document open for drawing; finish() writes it.
class CairoDocument {
 public:
  // The font face chosen here serves the whole document; text() sets just the size.
  CairoDocument(const fs::path &path, double width, double height) : file(path) {
    surface = cairo_pdf_surface_create(path.c_str(), width, height);
    cr = cairo_create(surface);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  // This also runs when finish() throws, so a failed document still releases its context and
  // surface.
  ~CairoDocument() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
  }
  CairoDocument(const CairoDocument &) = delete;
  CairoDocument &operator=(const CairoDocument &) = delete;

  // The position is the left end of the baseline, measured from the page's top left corner as
  // cairo does, not from the bottom as in PDF.
  void text(double x, double y, double size, const std::string &utf8) {
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, utf8.c_str());
  }
  // A tag with no drawing inside: links carry their own rectangle.
  void tag(const char *name, const std::string &attributes) {
    cairo_tag_begin(cr, name, attributes.c_str());
    cairo_tag_end(cr, name);
  }
  // Returns the new entry's id, which is the parent to pass for entries below it; a parent
  // therefore has to be added before its children.
  int outline(int parent, const std::string &title, const std::string &link) {
    return cairo_pdf_surface_add_outline(surface, parent, title.c_str(), link.c_str(),
                                         CAIRO_PDF_OUTLINE_FLAG_OPEN);
  }
  void title(const std::string &utf8) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, utf8.c_str());
  }
  // The image scaled into the rectangle.
  void image(cairo_surface_t *image, double x, double y, double width, double height) {
    cairo_save(cr);
    // Moving before scaling keeps x and y in page units. The two scales are independent, so
    // proportions may change: 1500 x 1000 pixels in a 495 x 230 rectangle are scaled by 0.33 and
    // 0.23.
    cairo_translate(cr, x, y);
    cairo_scale(cr, width / cairo_image_surface_get_width(image),
                height / cairo_image_surface_get_height(image));
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // Call this between pages only, since finish() emits the last page itself.
  void nextPage() { cairo_show_page(cr); }
  // Must be the last call on the document. An error that the surface met earlier stays in its
  // status, so this one check reports it too.
  fs::path finish() {
    cairo_show_page(cr);
    cairo_surface_finish(surface);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
      throw std::runtime_error("cairo could not write " + file.string());
    return file;
  }

 private:
  fs::path file;
  cairo_surface_t *surface;
  cairo_t *cr;
};

// The rectangle is "x y width height" from the top left corner, and the target is a ready
// attribute such as dest='second' or uri='...'.
std::string link(const std::string &rect, const std::string &target) {
  return "rect=[" + rect + "] " + target;
}

// makePdf's output with an information dictionary (object info) named in its trailer; the
// trailer follows the cross-reference table, so no offset moves.
std::string withInfo(std::string pdf, int info) {
  // The search runs from the end because the trailer's /Root is the last one in the file.
  const std::string root = "/Root 1 0 R";
  pdf.insert(pdf.rfind(root) + root.size(), " /Info " + std::to_string(info) + " 0 R");
  return pdf;
}

// The resources of a page, written in place so that the font needs no object number of its own.
const char *helvetica =
    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";

}  // namespace

fs::path writeLinks(const fs::path &path) {
  CairoDocument doc(path, 400, 300);
  doc.title("Über Straße 日本語");
  doc.text(50, 30, 12, "Links");
  // The named destinations are defined on later pages; cairo resolves the names when it finishes
  // the document.
  doc.tag(CAIRO_TAG_LINK, link("50 40 100 20", "dest='target'"));
  doc.tag(CAIRO_TAG_LINK, link("50 100 100 20", "dest='second'"));
  doc.tag(CAIRO_TAG_LINK, link("50 160 100 20", "uri='https://example.org/'"));
  // This link and the next overlap from x = 250 to 300 and y = 60 to 90 and lead to different
  // pages, so a hit in the shared area shows which of them is taken.
  doc.tag(CAIRO_TAG_LINK, link("200 40 100 50", "dest='second'"));
  doc.tag(CAIRO_TAG_LINK, link("250 60 100 50", "dest='target'"));
  doc.nextPage();
  doc.text(50, 50, 12, "Second page");
  doc.tag(CAIRO_TAG_DEST, "name='second'");
  doc.nextPage();
  doc.text(50, 50, 12, "Third page");
  doc.tag(CAIRO_TAG_DEST, "name='target'");
  // The link back to the first page goes by page number and position, not by name.
  doc.tag(CAIRO_TAG_LINK, link("50 100 100 20", "page=1 pos=[0 0]"));

  // The entries nest three deep: Chapter One holds Section A and Section B, and Section A holds
  // Detail. They reach their goals by page number, by name and by web address.
  int one = doc.outline(CAIRO_PDF_OUTLINE_ROOT, "Chapter One", "page=1");
  int a = doc.outline(one, "Section A", "page=2");
  doc.outline(a, "Detail", "page=3");
  doc.outline(one, "Section B", "dest='target'");
  doc.outline(CAIRO_PDF_OUTLINE_ROOT, "Chapter Two", "page=3");
  doc.outline(CAIRO_PDF_OUTLINE_ROOT, "Website", "uri='https://example.org/'");
  return doc.finish();
}

// Six sibling entries, objects 6 to 11, each with another kind of goal. The first names children
// in object 99, which does not exist, and the second has no goal at all.
fs::path writeOutlineEdges(const fs::path &path) {
  // Three entries reach the second page, object 4, by different ways: the name /there, a GoTo
  // action, and the page index 1, which counts from 0. The last entry's index 7 lies beyond the
  // two pages.
  writeFile(
      path,
      makePdf({
          "<< /Type /Catalog /Pages 2 0 R /Outlines 5 0 R /Dests << /there [4 0 R /Fit] >> >>",
          "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
          "<< /Type /Outlines /First 6 0 R /Last 11 0 R /Count 6 >>",
          "<< /Title (Broken kids) /Parent 5 0 R /Next 7 0 R /First 99 0 R /Last 99 0 R /Count 1 "
          ">>",
          "<< /Title (No action) /Parent 5 0 R /Prev 6 0 R /Next 8 0 R >>",
          "<< /Title (Named) /Parent 5 0 R /Prev 7 0 R /Next 9 0 R /Dest /there >>",
          "<< /Title (Page two) /Parent 5 0 R /Prev 8 0 R /Next 10 0 R /A << /S /GoTo /D [4 0 R "
          "/Fit] >> >>",
          "<< /Title (Page index) /Parent 5 0 R /Prev 9 0 R /Next 11 0 R /Dest [1 /Fit] >>",
          "<< /Title (Far page) /Parent 5 0 R /Prev 10 0 R /Dest [7 /Fit] >>",
      }));
  return path;
}

fs::path writeAnnotations(const fs::path &path) {
  // Objects: 1 catalogue, 2 page tree, then per page: page, content, annotations.
  struct PageSpec {
    std::string box;  // media box
    int rotate;
    // Added to the positions of the text and of the rectangles made by around(), so that they keep
    // their place within a box that does not start at 0 0.
    double dx, dy;  // media box origin
    std::vector<std::string> annots;
  };
  // The rectangle spans 40 to 160 across and 80 to 130 up from the box's origin, and so surrounds
  // the start of the page's text at 50, 100.
  auto around = [](double dx, double dy) {
    return "[" + std::to_string(40 + dx) + " " + std::to_string(80 + dy) + " " +
           std::to_string(160 + dx) + " " + std::to_string(130 + dy) + "]";
  };
  // The entries without their brackets, so that each page can add its own /Contents before closing
  // the dictionary.
  const std::string square = "/Type /Annot /Subtype /Square /Rect " + around(0, 0);
  // The first page mixes annotation kinds, one of them with a made-up subtype and one without
  // /Contents. The next three are rotated, the fifth has a shifted media box, the sixth has no
  // annotations, and the last has just one without a text.
  const std::vector<PageSpec> pages{
      {"0 0 400 200",
       0,
       0,
       0,
       {"<< /Type /Annot /Subtype /Text /Rect " + around(0, 0) + " /Contents (caf\\351) >>",
        "<< /Type /Annot /Subtype /Link /Rect [200 20 300 60] /Contents (Link note) /Border [0 0 "
        "0] >>",
        "<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] >>",
        "<< /Type /Annot /Subtype /RichMedia /Rect [10 40 30 60] /Contents (rich) >>",
        "<< /Type /Annot /Subtype /Strange /Rect [10 70 30 90] /Contents (unknown) >>"}},
      {"0 0 400 200",
       90,
       0,
       0,
       {"<< " + square + " /Contents <FEFF0047007200FC00DF0065> >>",
        "<< /Type /Annot /Subtype /Square /Rect [40 110 60 130] /F 16 /Contents (fixed) >>"}},
      {"0 0 400 200", 270, 0, 0, {"<< " + square + " /Contents (note) >>"}},
      {"0 0 400 200", 180, 0, 0, {"<< " + square + " /Contents (note) >>"}},
      {"100 50 500 250",
       0,
       100,
       50,
       {"<< /Type /Annot /Subtype /Square /Rect " + around(100, 50) + " /Contents (note) >>"}},
      {"0 0 400 200", 0, 0, 0, {}},
      {"0 0 400 200", 0, 0, 0, {"<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] >>"}},
  };
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (const PageSpec &page : pages) {
    // The page takes this number, its content the next, and its annotations those from number + 2
    // on. The first page is 3, its content 4 and its five annotations 5 to 9, so the second page
    // is 10.
    size_t number = objects.size() + 1;
    kids += std::to_string(number) + " 0 R ";
    std::string annots;
    for (size_t i = 0; i < page.annots.size(); i++)
      annots += std::to_string(number + 2 + i) + " 0 R ";
    std::string body = "<< /Type /Page /Parent 2 0 R /MediaBox [" + page.box + "] /Rotate " +
                       std::to_string(page.rotate) + " /Resources " + helvetica + " /Contents " +
                       std::to_string(number + 1) + " 0 R";
    // A page without annotations gets no /Annots entry at all, not an empty array.
    if (!page.annots.empty())
      body += " /Annots [" + annots + "]";
    objects.push_back(body + " >>");
    objects.push_back(streamObject("BT /F1 24 Tf " + std::to_string(50 + page.dx) + " " +
                                   std::to_string(100 + page.dy) + " Td (Hello) Tj ET"));
    // The order of these pushes (page, content, annotations) has to match the numbers worked out
    // above.
    objects.insert(objects.end(), page.annots.begin(), page.annots.end());
  }
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  writeFile(path, makePdf(objects));
  return path;
}

// infoBody is the whole dictionary with its brackets. When it is empty, the trailer names no
// information dictionary.
fs::path writeTitled(const fs::path &path, const std::string &infoBody) {
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
  if (infoBody.empty()) {
    writeFile(path, makePdf(objects));
    return path;
  }
  objects.push_back(infoBody);
  // The information dictionary was pushed fourth, hence object 4.
  writeFile(path, withInfo(makePdf(objects), 4));
  return path;
}

// "alpha" occurs three times on the first page, not at all on the second and once on the third;
// "beta" occurs once on each of the first two. Tests that count matches depend on these words.
fs::path writeSearchText(const fs::path &path) {
  CairoDocument doc(path, 400, 300);
  doc.text(50, 50, 20, "alpha beta alpha");
  doc.text(50, 90, 20, "gamma alpha délta");
  doc.nextPage();
  doc.text(50, 50, 20, "beta only");
  doc.nextPage();
  doc.text(50, 50, 20, "alpha once");
  return doc.finish();
}

// The word "packages" is split by a hyphen at the end of the first line and goes on in the second.
fs::path writeHyphenated(const fs::path &path) {
  CairoDocument doc(path, 400, 300);
  doc.text(50, 50, 20, "source pack-");
  doc.text(50, 74, 20, "ages ship");
  return doc.finish();
}

namespace {

// One page of the book's words: 45 lines of 11 words, "needle" three times a page.
void bookPage(CairoDocument &doc, unsigned *seed) {
  static const char *words[] = {"the",      "viewer", "shows", "pages", "of",       "a",
                                "document", "while",  "text",  "flows", "along",    "lines",
                                "and",      "search", "finds", "each",  "word",     "in",
                                "turn",     "across", "many",  "long",  "chapters", "then"};
  for (int line = 0; line < 45; line++) {
    std::string text;
    for (int word = 0; word < 11; word++) {
      *seed = *seed * 1103515245 + 12345;
      bool needle = line % 15 == 7 && word == 4;
      // The word comes from the generator's upper bits, because the low bits of such a generator
      // repeat after short periods.
      text += std::string(word ? " " : "") +
              (needle ? "needle" : words[(*seed >> 16) % (sizeof words / sizeof *words)]);
    }
    doc.text(50, 60 + line * 17, 11, text);
  }
}

// The outline entry and destination of a manual's page, when one starts there: a chapter
// every 24 pages, a section every 6, a subsection every 2 pages inside a section.
int manualLevel(int page) {
  // The page counts from 0 and the widest step is tested first, since a multiple of 24 is also one
  // of 6 and 2. Page 24 gives 1, page 30 gives 2, page 32 gives 3 and page 33 gives 0.
  return page % 24 == 0 ? 1 : page % 6 == 0 ? 2 : page % 2 == 0 ? 3 : 0;
}

}  // namespace

fs::path writeBook(const fs::path &path, int pages) {
  CairoDocument doc(path, 595, 842);
  // The seed is fixed and runs on from page to page, so the pages differ from each other but each
  // run writes the same words.
  unsigned seed = 12345;
  for (int page = 0; page < pages; page++) {
    if (page)
      doc.nextPage();
    bookPage(doc, &seed);
  }
  return doc.finish();
}

fs::path writeManual(const fs::path &path, int pages) {
  CairoDocument doc(path, 595, 842);
  unsigned seed = 12345;
  // Slot n holds the id of the latest entry at level n, and slot 0 the root. A new entry hangs
  // under the slot before its own: the one for page index 8, level 3, goes under that of page
  // index 6.
  int parents[4] = {CAIRO_PDF_OUTLINE_ROOT, 0, 0, 0};
  for (int page = 0; page < pages; page++) {
    if (page)
      doc.nextPage();
    bookPage(doc, &seed);
    // Names count from 1 while page counts from 0.
    const std::string name = "p." + std::to_string(page + 1);
    if (const int level = manualLevel(page)) {
      doc.tag(CAIRO_TAG_DEST, "name='" + name + "'");
      parents[level] = doc.outline(parents[level - 1], "Part " + name, "dest='" + name + "'");
    }
    // Below the text, a link back to the chapter's start, as a manual's cross-references.
    const std::string chapter = "p." + std::to_string(page / 24 * 24 + 1);
    // The integer division rounds down to the chapter's first page: page index 30 gives 24 and so
    // "p.25". That page is at level 1, so its destination exists.
    doc.tag(CAIRO_TAG_LINK, link("50 800 200 20", "dest='" + chapter + "'"));
  }
  return doc.finish();
}

namespace {

// A photograph-like picture (smooth colour fields under grain), as a JPEG file's bytes, in
// the colour encoding asked for.
std::string jpegPicture(int width, int height, int variant, JpegKind kind = JpegKind::Jfif) {
  const int comps = kind == JpegKind::Gray ? 1 : 3;
  std::vector<unsigned char> pixels(size_t(width) * height * comps);
  unsigned seed = 777 + variant;
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++) {
      seed = seed * 1103515245 + 12345;
      // The top four bits give a grain of 0 to 15, repeatable for the same variant.
      const int grain = int(seed >> 28);
      unsigned char *p = &pixels[(size_t(y) * width + x) * comps];
      // The mask lets the sum wrap instead of overflowing the byte: near the right edge 254 + 15 =
      // 269 becomes 13.
      p[0] = static_cast<unsigned char>((x * 255 / width + grain) & 255);
      // A grey pixel has a single byte, so writing p[1] would spoil the next pixel or run past the
      // end.
      if (comps == 1)
        continue;
      p[1] = static_cast<unsigned char>((y * 255 / height + variant * 80) & 255);
      p[2] = static_cast<unsigned char>(((x + y) * 255 / (width + height) + grain * 2) & 255);
    }
  jpeg_compress_struct c{};
  jpeg_error_mgr errors{};
  // The error manager must be in place before the compressor is created. Its standard handler ends
  // the process on a fatal error, which is why no call below is checked.
  c.err = jpeg_std_error(&errors);
  jpeg_create_compress(&c);
  unsigned char *out = nullptr;
  unsigned long size = 0;
  // The library allocates the output itself and sets out and size when compression finishes. The
  // bytes are copied after that, and the buffer goes back with free.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = width;
  c.image_height = height;
  c.input_components = comps;
  c.in_color_space = comps == 1 ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on in_color_space, so it is set first. They choose YCbCr for RGB input,
  // which the AdobeRgb kind then overrides.
  jpeg_set_defaults(&c);
  // Stored as RGB, the file carries an Adobe marker that says so instead of a JFIF one.
  if (kind == JpegKind::AdobeRgb)
    jpeg_set_colorspace(&c, JCS_RGB);
  jpeg_set_quality(&c, 85, TRUE);
  jpeg_start_compress(&c, TRUE);
  for (int y = 0; y < height; y++) {
    JSAMPROW row = &pixels[size_t(y) * width * comps];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  std::string bytes(reinterpret_cast<char *>(out), size);
  free(out);
  return bytes;
}

}  // namespace

fs::path writePhotos(const fs::path &path) {
  constexpr int kWidth = 1500, kHeight = 1000;
  CairoDocument doc(path, 595, 842);
  doc.text(50, 60, 24, "Photographs");
  for (int i = 0; i < 3; i++) {
    // The PDF surface embeds the JPEG bytes as they are; the pixels only give the size.
    auto *jpeg = new std::string(jpegPicture(kWidth, kHeight, i));
    cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    // The string has to outlive this loop round, because the PDF surface may keep the data after
    // the image is destroyed. cairo calls the function to delete it once the data is no longer
    // needed.
    cairo_surface_set_mime_data(
        image, CAIRO_MIME_TYPE_JPEG, reinterpret_cast<const unsigned char *>(jpeg->data()),
        jpeg->size(), [](void *bytes) { delete static_cast<std::string *>(bytes); }, jpeg);
    // The pictures start at y = 90, 335 and 580, and the last ends at 810, inside the page's 842.
    doc.image(image, 50, 90 + i * 245, 495, 230);
    cairo_surface_destroy(image);
  }
  return doc.finish();
}

fs::path writeJpegImage(const fs::path &path, JpegKind kind, bool truncated) {
  constexpr int kSide = 800;
  std::string jpeg = jpegPicture(kSide, kSide, 1, kind);
  // The cut comes before /Length is written, so the PDF around it stays consistent and just the
  // JPEG data ends early; /Height still gives all 800 rows.
  if (truncated)
    jpeg.resize(jpeg.size() / 2);
  // Both colour kinds are declared as /DeviceRGB, whichever way the JPEG stores them, since its
  // decoder gives back RGB.
  const std::string space = kind == JpegKind::Gray ? "/DeviceGray" : "/DeviceRGB";
  const std::string image = "<< /Type /XObject /Subtype /Image /Width " + std::to_string(kSide) +
                            " /Height " + std::to_string(kSide) + " /ColorSpace " + space +
                            " /BitsPerComponent 8 /Filter /DCTDecode /Length " +
                            std::to_string(jpeg.size()) + " >>\nstream\n" + jpeg + "\nendstream";
  // An image fills the unit square, so the matrix 180 0 0 180 10 10 draws it 180 units wide and
  // high, with a margin of 10 on each side of the 200 x 200 page.
  writeFile(path, makePdf({"<< /Type /Catalog /Pages 2 0 R >>",
                           "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
                           "/Resources << /XObject << /Im 5 0 R >> >> >>",
                           streamObject("q 180 0 0 180 10 10 cm /Im Do Q"), image}));
  return path;
}

}  // namespace fixtures
