// The toolbar's button pictures, drawn as character maps (one letter a pixel, the palette
// below) and turned into image records on first use. The records are static: never freed.
#include "view/toolbar_images.h"

#include <array>

namespace {

// Turns each letter map into one flat byte record: four header words, then four bytes a pixel. A
// static_assert checks the width and letters of the maps at compile time, so the code that builds
// the records indexes rows and looks up letters without checks of its own. toolbarImage is the way
// in: its first call builds all the records into a static array, and later calls only hand out
// pointers into it. The pictures must stand in the order of the ToolbarImage enum, because its
// value is the index.
struct PaletteEntry {
  char key;
  // Alpha comes first, as in the record. The colours are not scaled by alpha: K keeps the 0x28 of
  // k and only its alpha drops to 0x80.
  UBYTE a, r, g, b;
};

// Upper case is the lower-case colour at half cover, for soft edges on the transparent ground.
constexpr PaletteEntry palette[] = {
    {'.', 0x00, 0x00, 0x00, 0x00},                                 // transparent
    {'k', 0xff, 0x28, 0x28, 0x28},                                 // outline
    {'K', 0x80, 0x28, 0x28, 0x28}, {'w', 0xff, 0xff, 0xff, 0xff},  // paper
    {'l', 0xff, 0x96, 0x96, 0x96},                                 // a line of text
    {'s', 0x8c, 0x5a, 0x5a, 0x5a},                                 // shadow
    {'g', 0xc8, 0xc8, 0xe1, 0xff},                                 // lens
    {'b', 0xff, 0x1e, 0x5a, 0xc8},                                 // arrow
    {'B', 0x80, 0x1e, 0x5a, 0xc8}, {'h', 0xff, 0x78, 0x50, 0x28},  // handle
    {'H', 0x80, 0x78, 0x50, 0x28},
};

using Picture = const char *[TOOLBARIMAGE_HEIGHT];

// Nothing checks that the order matches the enum: two swapped pictures still compile and put the
// wrong image on a button. A missing picture or row does stop the build, since it leaves a null
// pointer that picturesWellFormed cannot read in a constant expression.
constexpr Picture pictures[TOOLBARIMAGE_COUNT] = {
    // zoom in: a magnifying glass with a plus sign
    {
        ".......KkkkK..............",
        ".....KkkkkkkkK............",
        "....KkkgggggkkK...........",
        "....kkgggggggkk...........",
        "...KkggggkggggkK..........",
        "...kkggggkggggkk..........",
        "...kkggkkkkkggkk..........",
        "...kkggggkggggkk..........",
        "...KkggggkggggkK..........",
        "....kkgggggggkk...........",
        "....KkkgggggkkKH..........",
        ".....KkkkkkkkKhhH.........",
        ".......KkkkK.HhhhH........",
        "..............HhhhH.......",
        "...............HhhhH......",
        "................HhhH......",
    },
    // zoom out: a magnifying glass with a minus sign
    {
        ".......KkkkK..............",
        ".....KkkkkkkkK............",
        "....KkkgggggkkK...........",
        "....kkgggggggkk...........",
        "...KkgggggggggkK..........",
        "...kkgggggggggkk..........",
        "...kkggkkkkkggkk..........",
        "...kkgggggggggkk..........",
        "...KkgggggggggkK..........",
        "....kkgggggggkk...........",
        "....KkkgggggkkKH..........",
        ".....KkkkkkkkKhhH.........",
        ".......KkkkK.HhhhH........",
        "..............HhhhH.......",
        "...............HhhhH......",
        "................HhhH......",
    },
    // rotate counterclockwise: a page, the arrow at its right-hand side
    {
        "............Bb............",
        "...........bbb............",
        "..........bbbbbbbbB.......",
        "...........bbb...Bbb......",
        "..kkkkkkkkkkBb....Bbb.....",
        "..kwwwwwwwwk.......bbB....",
        "..kwwwwwwwwk.......Bbb....",
        "..kwllllllwk........bb....",
        "..kwwwwwwwwk........bb....",
        "..kwllllllwk........bb....",
        "..kwwwwwwwwk.......Bbb....",
        "..kwllllllwk.......bbB....",
        "..kwwwwwwwwk......Bbb.....",
        "..kwllllllwk....Bbbb......",
        "..kwwwwwwwwk..bbbbB.......",
        "..kkkkkkkkkk..............",
    },
    // rotate clockwise: a page, the arrow at its left-hand side
    {
        "............bB............",
        "............bbb...........",
        ".......Bbbbbbbbb..........",
        "......bbB...bbb...........",
        ".....bbB....bBkkkkkkkkkk..",
        "....Bbb.......kwwwwwwwwk..",
        "....bbB.......kwwwwwwwwk..",
        "....bb........kwllllllwk..",
        "....bb........kwwwwwwwwk..",
        "....bb........kwllllllwk..",
        "....bbB.......kwwwwwwwwk..",
        "....Bbb.......kwllllllwk..",
        ".....bbB......kwwwwwwwwk..",
        "......bbbB....kwllllllwk..",
        ".......Bbbbb..kwwwwwwwwk..",
        "..............kkkkkkkkkk..",
    },
    // single page: one page with a shadow
    {
        "........kkkkkkkkkk........",
        "........kwwwwwwwwk........",
        "........kwwwwwwwwkss......",
        "........kwllllllwkss......",
        "........kwwwwwwwwkss......",
        "........kwllllllwkss......",
        "........kwwwwwwwwkss......",
        "........kwllllllwkss......",
        "........kwwwwwwwwkss......",
        "........kwllllllwkss......",
        "........kwwwwwwwwkss......",
        "........kwllllllwkss......",
        "........kwwwwwwwwkss......",
        "........kkkkkkkkkkss......",
        "..........ssssssssss......",
        "..........ssssssssss......",
    },
    // continuous: the foot of one page above the head of the next
    {
        "........kwwwwwwwwk........",
        "........kwllllllwk........",
        "........kwwwwwwwwk........",
        "........kwllllllwk........",
        "........kwwwwwwwwk........",
        "........kkkkkkkkkk........",
        "..........................",
        "..........................",
        "........kkkkkkkkkk........",
        "........kwwwwwwwwk........",
        "........kwwwwwwwwk........",
        "........kwllllllwk........",
        "........kwwwwwwwwk........",
        "........kwllllllwk........",
        "........kwwwwwwwwk........",
        "........kwllllllwk........",
    },
    // facing: two pages side by side
    {
        "..........................",
        "..........................",
        "...kkkkkkkkkkkkkkkkkkkk...",
        "...kwwwwwwwwkkwwwwwwwwk...",
        "...kwwwwwwwwkkwwwwwwwwk...",
        "...kwllllllwkkwllllllwk...",
        "...kwwwwwwwwkkwwwwwwwwk...",
        "...kwllllllwkkwllllllwk...",
        "...kwwwwwwwwkkwwwwwwwwk...",
        "...kwllllllwkkwllllllwk...",
        "...kwwwwwwwwkkwwwwwwwwk...",
        "...kwllllllwkkwllllllwk...",
        "...kwwwwwwwwkkwwwwwwwwk...",
        "...kkkkkkkkkkkkkkkkkkkk...",
        "..........................",
        "..........................",
    },
    // continuous facing: two columns of pages
    {
        "..kwwwwwwwwk..kwwwwwwwwk..",
        "..kwllllllwk..kwllllllwk..",
        "..kwwwwwwwwk..kwwwwwwwwk..",
        "..kwllllllwk..kwllllllwk..",
        "..kwwwwwwwwk..kwwwwwwwwk..",
        "..kkkkkkkkkk..kkkkkkkkkk..",
        "..........................",
        "..........................",
        "..kkkkkkkkkk..kkkkkkkkkk..",
        "..kwwwwwwwwk..kwwwwwwwwk..",
        "..kwwwwwwwwk..kwwwwwwwwk..",
        "..kwllllllwk..kwllllllwk..",
        "..kwwwwwwwwk..kwwwwwwwwk..",
        "..kwllllllwk..kwllllllwk..",
        "..kwwwwwwwwk..kwwwwwwwwk..",
        "..kwllllllwk..kwllllllwk..",
    },
};

// Called from the static_assert alone, so a bad map costs a failed build and nothing at run time.
// The number of rows needs no test here, as the Picture type fixes it.
constexpr bool picturesWellFormed() {
  for (const Picture &picture : pictures)
    for (const char *row : picture) {
      // Declared outside the loop because the length is still needed after it.
      int n = 0;
      for (; row[n]; n++) {
        bool known = false;
        for (const PaletteEntry &e : palette)
          known = known || e.key == row[n];
        if (!known)
          return false;
      }
      // buildRecord reads exactly TOOLBARIMAGE_WIDTH letters a row: a shorter row would be read
      // past its end, a longer one would lose its right-hand pixels. A row of 25 letters leaves n
      // at 25, not 26, and fails.
      if (n != TOOLBARIMAGE_WIDTH)
        return false;
    }
  return true;
}
static_assert(picturesWellFormed(),
              "every row is as wide as the image and uses only palette letters");

// Upper and lower case are different keys. The reference points into the static palette, so it
// stays valid.
const PaletteEntry &colourOf(char key) {
  for (const PaletteEntry &e : palette)
    if (e.key == key)
      return e;
  // Letters that passed the compile-time check never get here; an unknown one would come out
  // transparent.
  return palette[0];
}

// Shifts instead of copying memory, so the highest byte comes first on a host of either byte
// order. Returns the place after the word, which lets calls follow one another: 26 becomes 00 00
// 00 1a and p moves on by 4.
UBYTE *putBE32(UBYTE *p, ULONG v) {
  p[0] = static_cast<UBYTE>(v >> 24);
  p[1] = static_cast<UBYTE>(v >> 16);
  p[2] = static_cast<UBYTE>(v >> 8);
  p[3] = static_cast<UBYTE>(v);
  return p + 4;
}

using Record = std::array<UBYTE, TOOLBARIMAGE_RECORDSIZE>;

// One pointer runs through the record without a bounds check. It fits because the loops and the
// record size use the same constants: 16 + 26 * 16 * 4 = 1680 bytes.
Record buildRecord(const Picture &picture) {
  Record record{};
  UBYTE *p = putBE32(record.data(), TOOLBARIMAGE_WIDTH);
  p = putBE32(p, TOOLBARIMAGE_HEIGHT);
  p = putBE32(p, 0);  // raw
  p = putBE32(p, 0);
  // Rows follow each other without padding, so pixel (x, y) starts at byte 16 + (y * 26 + x) * 4;
  // pixel (2, 1) starts at 16 + 28 * 4 = 128.
  for (const char *row : picture)
    for (int x = 0; x < TOOLBARIMAGE_WIDTH; x++) {
      const PaletteEntry &c = colourOf(row[x]);
      *p++ = c.a;
      *p++ = c.r;
      *p++ = c.g;
      *p++ = c.b;
    }
  return record;
}

}  // namespace

const UBYTE *toolbarImage(int which) {
  // Initialised during the first call, whatever its argument; the language makes other threads
  // that call meanwhile wait until it is done. Being static and const, the array keeps every
  // returned pointer valid and its bytes unchanged.
  static const std::array<Record, TOOLBARIMAGE_COUNT> records = [] {
    std::array<Record, TOOLBARIMAGE_COUNT> all;
    for (int i = 0; i < TOOLBARIMAGE_COUNT; i++)
      all[i] = buildRecord(pictures[i]);
    return all;
  }();
  // The count itself is out of range too: with eight pictures, 0 to 7 pass and 8 gives nullptr.
  if (which < 0 || which >= TOOLBARIMAGE_COUNT)
    return nullptr;
  return records[which].data();
}
