// The shared fixture writers: temporary directories, hand-made PDF bytes and cairo-made documents.
#include "tests/harness/fixtures.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Test programs that write or render text meet fontconfig's caches, which it never frees.
extern "C" const char *__lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

// cairo's freed-object pools and caches are lock-free with atomics inside the uninstrumented
// library, so the race detector sees threads drawing with separate cairo contexts share memory
// without synchronisation. A Type 3 glyph is drawn by cairo with its font's lock held, and takes
// cairo's font map lock inside, which cairo elsewhere takes first: an order of cairo's own
// locks, both taken inside the library. Nothing of ours is suppressed.
extern "C" const char *__tsan_default_suppressions() {
  return "race:libcairo.so\ndeadlock:libcairo.so\n";
}

namespace fixtures {

// mkdtemp replaces the six X characters inside the string it is given, so the pattern is a
// writable string and holds the real name once the call succeeds.
TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "qiro-test-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a temporary directory");
  dir = pattern;
}

// The error_code overload keeps a failed removal from throwing out of the destructor; whatever
// could not be removed is left behind.
TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}

void writeFile(const fs::path &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out)
    throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty string, not an exception.
std::string readFile(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The body at index i becomes object i + 1 with generation 0, so callers write references such as
// "2 0 R" by position. The trailer names object 1 as the root, so the catalogue must come first.
std::string makePdf(const std::vector<std::string> &objects, const std::string &padding) {
  std::string pdf = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  // The padding travels in a comment line ahead of the objects, so it shifts their offsets without
  // changing what they say. It adds its own length plus two bytes and must hold no line break.
  if (!padding.empty())
    pdf += "%" + padding + "\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); i++) {
    // The offset is taken before the object is appended, so it points at the object's number.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  size_t xref = pdf.size();
  // The table has one entry more than there are objects, because entry 0 is the head of the list
  // of free objects.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char entry[24];
    // Readers find an entry by multiplying its number, so each must be exactly 20 bytes long; the
    // space before the newline is part of that length.
    snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    pdf += entry;
  }
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

// /Length counts the operators alone, not the newline before endstream: "0 0 1 rg 10 10 50 30 re
// f" gives 25.
std::string streamObject(const std::string &operators) {
  return "<< /Length " + std::to_string(operators.size()) + " >>\nstream\n" + operators +
         "\nendstream";
}

// The rotations may be fewer than the boxes; a page without one, or with 0, gets no /Rotate entry.
std::string makePagesPdf(const std::vector<MediaBox> &boxes, const std::vector<int> &rotations) {
  // 1 catalogue, 2 page tree, then a page and its content per box.
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", ""};
  std::string kids;
  for (size_t i = 0; i < boxes.size(); i++) {
    // This is the number the page gets when it is pushed below, and its content takes the next
    // one: 3 and 4 for the first page, 5 and 6 for the second.
    size_t pageObject = objects.size() + 1;
    kids += std::to_string(pageObject) + " 0 R ";
    std::ostringstream page;
    page << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " << boxes[i].width << " "
         << boxes[i].height << "] /Contents " << pageObject + 1 << " 0 R";
    if (i < rotations.size() && rotations[i])
      page << " /Rotate " << rotations[i];
    page << " >>";
    objects.push_back(page.str());
    objects.push_back(streamObject("0 0 1 rg 10 10 50 30 re f"));
  }
  // The page tree's place was held by an empty string, since its /Kids list is complete only after
  // the loop.
  objects[1] =
      "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(boxes.size()) + " >>";
  return makePdf(objects);
}

static void drawPage(cairo_t *cr, const PageSpec &spec, int number) {
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 2);
  cairo_rectangle(cr, 20, 20, spec.width - 40, spec.height - 40);
  cairo_stroke(cr);
  for (int i = 0; i < 6; i++) {
    // The three channels take 0, 0.5 and 1 in rotating order: bar 0 is (0, 0.5, 1), bar 1 is (0.5,
    // 1, 0), bar 2 is (1, 0, 0.5), and bars 3 to 5 repeat them.
    cairo_set_source_rgb(cr, (i % 3) / 2.0, ((i + 1) % 3) / 2.0, ((i + 2) % 3) / 2.0);
    // Bars start a sixth of the inner width apart but are a seventh wide, which leaves a gap
    // between neighbours.
    cairo_rectangle(cr, 40 + i * (spec.width - 80) / 6, spec.height / 2, (spec.width - 80) / 7,
                    spec.height / 4);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 36);
  cairo_move_to(cr, 50, 100);
  std::string text = spec.text.empty() ? "Page " + std::to_string(number) : spec.text;
  cairo_show_text(cr, text.c_str());
}

fs::path writeCairoPdf(const fs::path &path, const std::vector<PageSpec> &pages) {
  if (pages.empty())
    throw std::invalid_argument("cairo cannot write a document without pages");
  cairo_surface_t *surface =
      cairo_pdf_surface_create(path.c_str(), pages[0].width, pages[0].height);
  cairo_t *cr = cairo_create(surface);
  for (size_t i = 0; i < pages.size(); i++) {
    // The size holds for the current page and has to be set before anything is drawn on it.
    cairo_pdf_surface_set_size(surface, pages[i].width, pages[i].height);
    drawPage(cr, pages[i], static_cast<int>(i + 1));
    cairo_show_page(cr);
  }
  // Finishing the surface writes the rest of the file, so the status is read after that and before
  // the surface is destroyed. The exception comes last, when nothing is left to release.
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not write " + path.string());
  return path;
}

// The count must be at least 1; zero makes an empty list, which writeCairoPdf refuses with an
// exception.
fs::path writeMultiPage(const fs::path &path, int count) {
  return writeCairoPdf(path, std::vector<PageSpec>(static_cast<size_t>(count)));
}

fs::path writeMixedSizes(const fs::path &path) {
  return writeCairoPdf(path, {{595.3, 841.9, ""}, {612, 792, ""}, {842, 300, ""}});
}

// The pages share one 200 x 100 box, so those turned by 90 and 270 degrees show as 100 x 200.
fs::path writeRotated(const fs::path &path) {
  std::vector<MediaBox> boxes(4, MediaBox{200, 100});
  writeFile(path, makePagesPdf(boxes, {0, 90, 180, 270}));
  return path;
}

fs::path writeBlendModes(const fs::path &path) {
  cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 64, 64);
  auto *data = cairo_image_surface_get_data(image);
  int stride = cairo_image_surface_get_stride(image);
  // The stride counts bytes, so the row is found on the byte pointer before the cast to whole
  // pixels. Each channel stays within its byte: red and green reach 252, blue runs from 255 down
  // to 129.
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 64; x++)
      reinterpret_cast<uint32_t *>(data + y * stride)[x] =
          static_cast<uint32_t>((x * 4) << 16 | (y * 4) << 8 | (255 - x * 2));
  // cairo must be told that the pixels were written behind its back, or it may use an older copy
  // of them.
  cairo_surface_mark_dirty(image);

  cairo_surface_t *surface = cairo_pdf_surface_create(path.c_str(), 400, 400);
  cairo_t *cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.9, 0.3, 0.1);
  // The colour fills the left half only. Each image reaches from x = 120 to 280 (64 * 2.5 = 160
  // wide), so it blends with the colour on one side and the bare page on the other.
  cairo_rectangle(cr, 0, 0, 200, 400);
  cairo_fill(cr);
  const cairo_operator_t modes[] = {CAIRO_OPERATOR_SCREEN, CAIRO_OPERATOR_LIGHTEN,
                                    CAIRO_OPERATOR_DIFFERENCE, CAIRO_OPERATOR_HSL_LUMINOSITY};
  for (int i = 0; i < 4; i++) {
    cairo_save(cr);
    cairo_translate(cr, 120, 10 + i * 98);
    cairo_scale(cr, 2.5, 1.4);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_set_operator(cr, modes[i]);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_status_t status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  cairo_surface_destroy(image);
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cairo could not write " + path.string());
  return path;
}

// The text "ab" uses both glyphs: code 97 is /square, drawn by the stream in object 6, and code 98
// is /broken, whose procedure is the number 42 where a stream belongs.
fs::path writeType3NonStreamGlyph(const fs::path &path) {
  writeFile(
      path,
      makePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R "
               "/Resources << /Font << /F1 5 0 R >> >> >>",
               streamObject("BT /F1 100 Tf 50 50 Td (ab) Tj ET"),
               "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] "
               "/FontMatrix [0.001 0 0 0.001 0 0] /CharProcs << /square 6 0 R /broken 42 >> "
               "/Encoding << /Type /Encoding /Differences [97 /square /broken] >> "
               "/FirstChar 97 /LastChar 98 /Widths [1000 1000] /Resources << >> >>",
               streamObject("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f")}));
  return path;
}

fs::path writeNoPages(const fs::path &path) {
  writeFile(path,
            makePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"}));
  return path;
}

// The page tree claims three pages but lists a single one.
fs::path writeDamagedPageTree(const fs::path &path) {
  writeFile(
      path,
      makePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 3 >>",
               "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R >>",
               streamObject("0 0 1 rg 10 10 50 30 re f")}));
  return path;
}

fs::path writeEmpty(const fs::path &path) {
  writeFile(path, "");
  return path;
}

// The objects fill more than half of the bytes, so the cut falls among them and takes the
// cross-reference table and trailer away.
fs::path writeTruncated(const fs::path &path) {
  std::string whole = makePagesPdf({{595.3, 841.9}, {595.3, 841.9}});
  writeFile(path, whole.substr(0, whole.size() / 2));
  return path;
}

fs::path writeBlockMultiple(const fs::path &path, int blocks) {
  const size_t target = 8192 * static_cast<size_t>(blocks);
  const std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                                         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>"};
  // Only startxref's digits move with the padding, so a few rounds settle the size.
  std::string padding;
  for (int round = 0; round < 4; round++) {
    std::string pdf = makePdf(objects, padding);
    if (pdf.size() == target) {
      writeFile(path, pdf);
      return path;
    }
    // The padding grows by what is missing. For one block the bare document has 335 bytes, so the
    // first length is 8192 - 335 - 2 = 7855. That makes 8193, because startxref grew from three
    // digits to four; the next round takes 7854 and fits.
    long length = static_cast<long>(padding.size()) + static_cast<long>(target) -
                  static_cast<long>(pdf.size()) -
                  (padding.empty() ? 2 : 0);  // an empty padding also drops its "%" and newline
    // A target smaller than the document itself cannot be reached by padding, and ends in the
    // exception below.
    if (length < 1)
      break;
    padding.assign(static_cast<size_t>(length), 'x');
  }
  throw std::invalid_argument("no document of exactly " + std::to_string(target) + " bytes");
}

// The result is pdf, then a gap of zero bytes, then a second cross-reference section that ends the
// file at exactly size bytes. The input needs a trailer and a startxref as makePdf writes them,
// and size must leave room for both parts.
fs::path writeWithHole(const fs::path &path, const std::string &pdf, uintmax_t size) {
  size_t trailer = pdf.rfind("trailer"), startxref = pdf.rfind("startxref");
  std::string dict = pdf.substr(trailer + 7, startxref - trailer - 7);
  long long previous = std::stoll(pdf.substr(startxref + 9));
  // The new trailer copies the old one and adds /Prev, through which a reader reaches the first
  // table and so the objects, since the new table lists none.
  dict.insert(dict.rfind(">>"), "/Prev " + std::to_string(previous) + " ");
  std::string update = "xref\n0 1\n0000000000 65535 f \ntrailer" + dict + "startxref\n";
  // Twenty zero-padded digits keep the section's length whatever its offset.
  const std::string end = "\n%%EOF\n";
  // This is the offset at which the update starts: its text so far, the 20 digits and the end are
  // all counted back from size.
  uintmax_t at = size - update.size() - 20 - end.size();
  char digits[24];
  snprintf(digits, sizeof digits, "%020ju", at);
  update += digits + end;
  writeFile(path, pdf);
  // By now the update includes its digits and end, so the file is extended to exactly the offset
  // named in startxref, and the appended text begins there.
  fs::resize_file(path, size - update.size());
  std::ofstream(path, std::ios::binary | std::ios::app) << update;
  return path;
}

}  // namespace fixtures
