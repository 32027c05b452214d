// The hostile documents, each one page (or the claim of one) built with makePdf.
#include "tests/harness/hostile_fixtures.h"

#include "tests/harness/fixtures.h"

namespace fixtures {

namespace {

// The pieces below rely on fixed places in makePdf's list: catalogue 1, page tree 2, page 3,
// content 4, and extra objects from 5.
const std::string catalog = "<< /Type /Catalog /Pages 2 0 R >>";
const std::string oneKid = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";

// Digits enough that the number is infinite as a double (400) or 1e300 (301).
const std::string infinite(400, '9');
// PDF has no exponent notation for numbers, so the value is spelled out as a 1 and 300 zeros.
const std::string e300 = "1" + std::string(300, '0');

// extra goes into the page dictionary as raw text, so a caller can add entries or leave one
// unclosed.
std::string page(const std::string &mediaBox, const std::string &extra = "") {
  return "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox + " /Contents 4 0 R " + extra + " >>";
}

// The text part selects a font /F1, while the pages built here carry no /Resources to define it.
const std::string content = streamObject("0 0 1 rg 10 10 50 30 re f BT /F1 12 Tf ET");

// A page of 200 x 200 with one annotation (object 5) of the given subtype and rectangle.
std::string annotated(const std::string &subtype, const std::string &rect) {
  // The subtype decides which entry matters to a reader: /Contents is the note of a Text
  // annotation and /Dest the target of a Link, and both are written for either.
  return makePdf({catalog, oneKid, page("[0 0 200 200]", "/Annots [5 0 R]"), content,
                  "<< /Type /Annot /Subtype /" + subtype + " /Rect " + rect +
                      " /Contents (note) /Dest [3 0 R /Fit] >>"});
}

std::string withMediaBox(const std::string &mediaBox, const std::string &extra = "") {
  return makePdf({catalog, oneKid, page(mediaBox, extra), content});
}

// An outline of count items from object 5 on; item i links to item i + 1 as its first kid
// (nested) or as its next sibling (chain). loopTo >= 0 sends the last item back to that one.
std::string outline(int count, bool nested, int loopTo = -1) {
  // The items are objects 5 to 4 + count and the outline's root follows them: with count 5, items
  // 5 to 9 and root 10. The catalogue needs the root's number before any item exists, so it is
  // worked out from count.
  std::vector<std::string> objects{
      "<< /Type /Catalog /Pages 2 0 R /Outlines " + std::to_string(5 + count) + " 0 R >>", oneKid,
      page("[0 0 200 200]"), content};
  for (int i = 0; i < count; i++) {
    int self = 5 + i;
    // A nested item's parent is the item before it; the first item, and every item of a chain,
    // belongs to the root.
    int parent = nested && i > 0 ? self - 1 : 5 + count;
    std::string item = "<< /Title (Item " + std::to_string(i) + ") /Parent " +
                       std::to_string(parent) + " 0 R /Dest [3 0 R /Fit]";
    // loopTo is an item's index, so 5 is added to get its object number. outline(5, false, 1)
    // gives object 9 a /Next of 6, and outline(5, true, 0) gives it a /First of 5. Object 0 is
    // never a real object, so 0 can stand for no link.
    int following = i + 1 < count ? self + 1 : loopTo >= 0 ? 5 + loopTo : 0;
    if (following)
      item += (nested ? " /First " : " /Next ") + std::to_string(following) + " 0 R";
    objects.push_back(item + " >>");
  }
  // Nested items leave one at the top level, so first and last are both object 5; a chain ends at
  // 4 + count.
  objects.push_back("<< /Type /Outlines /First 5 0 R /Last " +
                    std::to_string(nested ? 5 : 4 + count) + " 0 R >>");
  return makePdf(objects);
}

// Depth 2 gives "/Deep << /A << /A 1 >> >>" in the page dictionary. The nesting is direct, without
// references, so reading the page object means parsing all of it.
std::string nestedDictionary(int depth) {
  std::string open, close;
  for (int i = 0; i < depth; i++) {
    open += "<< /A ";
    close += " >>";
  }
  return makePdf({catalog, oneKid, page("[0 0 200 200]", "/Deep " + open + "1" + close), content});
}

}  // namespace

// Each call builds the whole list anew, including two outlines of 30000 items. The names tell the
// cases apart. A page box from infinity to infinity is the not-a-number case, since its width is
// infinity less infinity, and 2147483648 is one more than a 32-bit signed integer holds.
std::vector<HostileDocument> hostileDocuments() {
  return {
      // An array never closed, then a stream longer than the file.
      {"unclosed-array-long-stream",
       makePdf({catalog, oneKid, page("[0 0 200 200]", "/Annots [ 1 2 "),
                "<< /Length 2147483648 >>\nstream\nq Q\nendstream"})},
      {"link-infinite", annotated("Link", "[0 0 " + infinite + " " + infinite + "]")},
      {"link-minus-infinite", annotated("Link", "[-" + infinite + " -" + infinite + " 10 10]")},
      {"link-1e300", annotated("Link", "[-" + e300 + " 0 " + e300 + " 100]")},
      {"annotation-infinite", annotated("Text", "[0 0 " + infinite + " " + infinite + "]")},
      {"annotation-1e300", annotated("Text", "[0 -" + e300 + " 100 " + e300 + "]")},
      {"mediabox-zero", withMediaBox("[0 0 0 0]")},
      {"mediabox-negative", withMediaBox("[0 0 -200 -300]")},
      {"mediabox-infinite-width", withMediaBox("[0 0 " + infinite + " 200]")},
      {"mediabox-infinite-both-sides", withMediaBox("[-" + infinite + " 0 " + infinite + " 200]")},
      {"mediabox-not-a-number", withMediaBox("[" + infinite + " 0 " + infinite + " 200]")},
      {"mediabox-2e31", withMediaBox("[0 0 2147483648 4294967296]")},
      {"mediabox-1e300", withMediaBox("[0 0 " + e300 + " 200]")},
      {"mediabox-names", withMediaBox("[/a /b /c /d]")},
      {"page-under-a-point", withMediaBox("[0 0 0.5 0.5]")},
      {"page-taller-than-cairo", withMediaBox("[0 0 100 40000]")},
      {"rotate-huge", withMediaBox("[0 0 200 100]", "/Rotate 2147483647")},
      {"rotate-infinite", withMediaBox("[0 0 200 100]", "/Rotate " + infinite)},
      {"rotate-name", withMediaBox("[0 0 200 100]", "/Rotate /Ninety")},
      {"count-beyond-kids", makePdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 5 >>",
                                     page("[0 0 200 200]"), content})},
      {"kids-self", makePdf({catalog, "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
                             page("[0 0 200 200]"), content})},
      {"parent-loop",
       makePdf({catalog, "<< /Type /Pages /Kids [3 0 R] /Count 1 /Parent 2 0 R >>",
                "<< /Type /Pages /Parent 3 0 R /Kids [2 0 R] /Count 1 >>", content})},
      {"outline-deep", outline(30000, true)},
      {"outline-long", outline(30000, false)},
      {"outline-next-loop", outline(5, false, 1)},
      {"outline-first-loop", outline(5, true, 0)},
      {"dictionary-nested-1000", nestedDictionary(1000)},
  };
}

}  // namespace fixtures
