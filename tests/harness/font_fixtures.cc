// Documents with fonts that are named but not embedded, written as hand-made PDF bytes.
#include "tests/harness/font_fixtures.h"

#include <sstream>
#include <stdexcept>

namespace fixtures {

fs::path writeFontsPdf(const fs::path &path, const std::vector<FontLine> &lines) {
  // 1 catalogue, 2 page tree, 3 page, 4 content, then each font (and its descriptor).
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>",
                                   "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "", ""};
  std::string fonts, text;
  for (size_t i = 0; i < lines.size(); i++) {
    const FontLine &line = lines[i];
    // Fonts take one, two or three objects, so the number comes from the list's size and not from
    // i. For writeNonEmbeddedFonts the fonts are 5, 6, 7 and 8, and the descriptor of the last is
    // 9.
    size_t fontObject = objects.size() + 1;
    fonts += "/F" + std::to_string(i) + " " + std::to_string(fontObject) + " 0 R ";
    std::string descriptor =
        "<< /Type /FontDescriptor /FontName /" + line.baseFont + " /Flags " +
        std::to_string(line.flags) +
        " /FontBBox [-200 -250 1200 950] /ItalicAngle 0 /Ascent 900 /Descent -200"
        " /CapHeight 700 /StemV 80 >>";
    std::string shown = "(" + line.baseFont + " HAMBURGEFONTS)";
    if (!line.collection.empty()) {
      // "A-B" splits at its first dash into registry A and ordering B. Without a dash both become
      // the whole string, as npos + 1 wraps to 0.
      size_t dash = line.collection.find('-');
      // The three objects must be pushed in this order: the font refers to its descendant as
      // fontObject + 1, and the descendant to the descriptor as fontObject + 2.
      objects.push_back("<< /Type /Font /Subtype /Type0 /BaseFont /" + line.baseFont +
                        " /Encoding /Identity-H /DescendantFonts [" +
                        std::to_string(fontObject + 1) + " 0 R] >>");
      objects.push_back("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + line.baseFont +
                        " /CIDSystemInfo << /Registry (" + line.collection.substr(0, dash) +
                        ") /Ordering (" + line.collection.substr(dash + 1) +
                        ") /Supplement 0 >> /FontDescriptor " + std::to_string(fontObject + 2) +
                        " 0 R /DW 1000 >>");
      objects.push_back(descriptor);
      // Identity-H reads two bytes per code, so the line shows the four codes 0x24 to 0x27 as a
      // hex string in place of the readable text.
      shown = "<0024002500260027>";
    } else if (line.trueType) {
      objects.push_back("<< /Type /Font /Subtype /TrueType /BaseFont /" + line.baseFont +
                        " /Encoding /WinAnsiEncoding /FontDescriptor " +
                        std::to_string(fontObject + 1) + " 0 R >>");
      objects.push_back(descriptor);
    } else {
      objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /" + line.baseFont + " >>");
    }
    std::ostringstream op;
    // Baselines run down from 260 in steps of 40, so seven lines fit above the bottom edge, the
    // last at 20. The cast keeps the sum signed; with size_t it would wrap from the eighth line
    // on.
    op << "BT /F" << i << " 24 Tf 20 " << 260 - 40 * static_cast<int>(i) << " Td " << shown
       << " Tj ET\n";
    text += op.str();
  }
  // Slots 2 and 3 were reserved so that page and content keep the numbers 3 and 4 while the fonts
  // were collected.
  objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Resources << /Font << " +
               fonts + ">> >> /Contents 4 0 R >>";
  objects[3] = streamObject(text);
  writeFile(path, makePdf(objects));
  return path;
}

fs::path writeNonEmbeddedFonts(const fs::path &path) {
  return writeFontsPdf(path, {{"Helvetica"}, {"Times-Roman"}, {"Courier"}, {"Arial,Bold", true}});
}

// Replaces the text of the entry "/key (...)" and returns what it was.
static std::string replaceEntry(std::string &text, const std::string &key,
                                const std::string &value) {
  size_t at = text.find("/" + key + " (");
  // A missing key carries npos over to end, so one test covers both a missing entry and an
  // unclosed one.
  size_t end = at == std::string::npos ? at : text.find(')', at);
  if (end == std::string::npos)
    throw std::runtime_error("the font has no /" + key);
  // Skips the slash, the key, the space and the bracket: 9 characters for "/Weight (". The value
  // ends at the first closing bracket.
  at += key.size() + 3;
  std::string old = text.substr(at, end - at);
  text.replace(at, end - at, value);
  return old;
}

fs::path writeRestyledType1(const fs::path &source, const fs::path &path,
                            const std::string &style) {
  // A .pfb file is segments of 0x80, a type and a little-endian length; the first one is the
  // clear text that holds the names.
  std::string font = readFile(source);
  if (font.size() < 6 || static_cast<unsigned char>(font[0]) != 0x80 || font[1] != 1)
    throw std::runtime_error(source.string() + " is not a Type 1 binary font");
  // char may be signed, so each byte goes through unsigned char, or one above 127 would spread its
  // sign over the higher bytes.
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(font[i])); };
  uint32_t length = byte(2) | byte(3) << 8 | byte(4) << 16 | byte(5) << 24;
  std::string text = font.substr(6, length);
  // Blanking the entry is how its text is read; the next call puts it back. The family has to be
  // known before the full name is built from it.
  std::string family = replaceEntry(text, "FamilyName", "");
  replaceEntry(text, "FamilyName", family);
  replaceEntry(text, "FullName", family + " " + style);
  replaceEntry(text, "Weight", style);
  // The new names change the segment's length, so its header is written afresh: 300 becomes the
  // bytes 2c 01 00 00. The segments after it are copied as they are.
  uint32_t n = static_cast<uint32_t>(text.size());
  std::string head{'\x80',       '\x01', char(n & 0xff), char(n >> 8 & 0xff), char(n >> 16 & 0xff),
                   char(n >> 24)};
  writeFile(path, head + text + font.substr(6 + length));
  return path;
}

static uint32_t bigEndian(const std::string &bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; i++)
    value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
  return value;
}

// Calls edit(font, offset of the record, offset of the string storage) for each name record.
template <typename Edit>
static void forEachNameRecord(std::string &font, const fs::path &source, Edit edit) {
  // The table count is at offset 4, and the directory's 16-byte entries start at 12 with the tag
  // first and the table's offset 8 bytes in.
  uint32_t tables = bigEndian(font, 4, 2);
  for (uint32_t t = 0; t < tables; t++) {
    size_t entry = 12 + 16 * t;
    if (font.compare(entry, 4, "name") != 0)
      continue;
    size_t name = bigEndian(font, entry + 8, 4);
    // The name table holds its record count at 2, the storage offset, relative to the table, at 4,
    // and 12-byte records from 6. In a record the platform is at 0, the name id at 6, the text's
    // length at 8 and its offset in the storage at 10.
    uint32_t count = bigEndian(font, name + 2, 2);
    size_t storage = name + bigEndian(font, name + 4, 2);
    // edit must keep the font's size, since the offsets read here stay in use for the records that
    // follow.
    for (uint32_t r = 0; r < count; r++)
      edit(name + 6 + 12 * r, storage);
    return;
  }
  throw std::runtime_error(source.string() + " has no name table");
}

fs::path writeFamilylessTrueType(const fs::path &source, const fs::path &path) {
  std::string font = readFile(source);
  forEachNameRecord(font, source, [&](size_t record, size_t) {
    uint32_t nameId = bigEndian(font, record + 6, 2);
    if (nameId == 1 || nameId == 16 || nameId == 21) {
      // The id is two bytes, high byte first, so 0 and 255 make 255.
      font[record + 6] = 0;
      font[record + 7] = char(255);
    }
  });
  writeFile(path, font);
  return path;
}

fs::path writeRenamedTrueType(const fs::path &source, const fs::path &path, int platform,
                              int nameId, const std::string &bytes) {
  std::string font = readFile(source);
  bool renamed = false;
  forEachNameRecord(font, source, [&](size_t record, size_t storage) {
    if (bigEndian(font, record, 2) != uint32_t(platform) ||
        bigEndian(font, record + 6, 2) != uint32_t(nameId))
      return;
    // An equal length lets the text be replaced in place, with the record and the other strings'
    // offsets still right. A mismatch throws before the file is written.
    if (bigEndian(font, record + 8, 2) != bytes.size())
      throw std::invalid_argument("the new name must be as long as the old one");
    font.replace(storage + bigEndian(font, record + 10, 2), bytes.size(), bytes);
    // The search goes on after a match, so records of the same platform and id in other languages
    // are renamed too.
    renamed = true;
  });
  if (!renamed)
    throw std::invalid_argument(source.string() + " has no such name record");
  writeFile(path, font);
  return path;
}

}  // namespace fixtures
