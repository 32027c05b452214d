// Image.mui: sizes from the font when asked, the arrow pictures drawn as triangles, the tick box.
#include "host/mui/widgets/image.h"

#include "host/graphics.h"
#include "host/mui/widgets/bevel.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace host::mui {

namespace {

// Handles one picture object whose settings are read from the creation tags and not changed here
// afterwards. Layout asks askMinMax for a size built on the superclass's figures; drawing lets the
// superclass go first, then centres a square in the box the layout gave and picks a shape by spec.
// Methods with no case of their own go to the superclass. The instance data is plain values, so
// disposal needs no code here.
constexpr LONG kSide = 10;  // natural size of a picture

struct Data {
  LONG spec;
  BOOL matchWidth, matchHeight, freeHoriz, freeVert;
};

Data *data(IClass *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

// Numbers are specs themselves; texts of the form "6:<n>" name standard image n.
LONG parseSpec(IPTR v) {
  // One tag carries both forms: a value below 0x10000 is taken as a number, anything larger as the
  // address of a text.
  if (v < 0x10000)
    return LONG(v);
  const char *s = reinterpret_cast<const char *>(v);
  // "6:19" gives 19. Text with another prefix gives -1.
  if (std::strncmp(s, "6:", 2) == 0)
    return std::atoi(s + 2);
  return -1;
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  Data *d = data(cl, obj);
  const LONG fh = _font(obj)->tf_YSize;
  const LONG w = d->matchWidth ? fh : kSide, h = d->matchHeight ? fh : kSide;
  MUI_MinMax *mm = msg->MinMaxInfo;
  mm->MinWidth += w;
  mm->DefWidth += w;
  // The maximum is taken after the picture's size has been added, so it includes what the
  // superclass asked for: 4 from there and a matched font height of 13 give 17 for both default
  // and maximum.
  mm->MaxWidth = d->freeHoriz ? MUI_MAXMAX : mm->DefWidth;
  mm->MinHeight += h;
  mm->DefHeight += h;
  mm->MaxHeight = d->freeVert ? MUI_MAXMAX : mm->DefHeight;
  return 0;
}

// Two strokes, thick enough to read at small font sizes.
void drawTick(RastPort *rp, LONG x, LONG y, LONG side) {
  const LONG t = std::max<LONG>(1, side / 6);
  for (LONG i = 0; i < side / 3; ++i)
    RectFill(rp, x + side / 6 + i, y + side / 2 + i, x + side / 6 + i + t, y + side / 2 + i + t);
  // With side 12 the short stroke steps down from (2,6) to (5,9), and the long one starts at
  // column 6 and climbs two rows per column. Its blocks are t + 1 rows high, so no gap opens even
  // when t is 1.
  const LONG bx = x + side / 6 + side / 3, by = y + side / 2 + side / 3;
  for (LONG i = 0; i < side / 2; ++i)
    RectFill(rp, bx + i, by - 2 * i - 1, bx + i + t, by - 2 * i + t - 1);
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return 0;
  RastPort *rp = _rp(obj);
  // The font height caps the square, so a stretched object gets more room around the picture, not
  // a larger picture.
  const LONG side = std::min({_mwidth(obj), _mheight(obj), _font(obj)->tf_YSize});
  const LONG x = _mleft(obj) + (_mwidth(obj) - side) / 2,
             y = _mtop(obj) + (_mheight(obj) - side) / 2;
  SetAPen(rp, MPEN_TEXT);
  switch (data(cl, obj)->spec) {
    case MUII_PopUp:  // a bar above a downward arrow
      // For side 15 the inset is 3: the bar spans columns 3 to 11 in row 3, and the triangle
      // starts at row 5, 9 wide and 7 high.
      RectFill(rp, x + side / 5, y + side / 5, x + side - 1 - side / 5, y + side / 5);
      DrawTriangle(rp, x + side / 5, y + side / 5 + 2, side - 2 * (side / 5),
                   side - 2 * (side / 5) - 2, Pointing::Down);
      break;
    case MUII_ArrowUp:
      DrawTriangle(rp, x, y, side, side, Pointing::Up);
      break;
    case MUII_ArrowDown:
    case MUII_Cycle:
      DrawTriangle(rp, x, y, side, side, Pointing::Down);
      break;
    case MUII_ArrowLeft:
      DrawTriangle(rp, x, y, side, side, Pointing::Left);
      break;
    case MUII_ArrowRight:
      DrawTriangle(rp, x, y, side, side, Pointing::Right);
      break;
    case MUII_CheckMark:  // a tick while selected
      if (_flags(obj) & MADF_SELECTED)
        drawTick(rp, x, y, side);
      break;
    default:
      break;  // backgrounds and unknown specs: the area's background only
  }
  return 0;
}

}  // namespace

const ULONG ImageDataSize = sizeof(Data);

DISPATCHER(ImageDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      // The instance data exists only in the object the superclass returned; during OM_NEW, obj is
      // not that object.
      Data *d = data(cl, o);
      d->spec = parseSpec(GetTagData(MUIA_Image_Spec, IPTR(-1), tags));
      d->matchWidth = BOOL(GetTagData(MUIA_Image_FontMatchWidth, FALSE, tags));
      d->matchHeight = BOOL(GetTagData(MUIA_Image_FontMatchHeight, FALSE, tags));
      d->freeHoriz = BOOL(GetTagData(MUIA_Image_FreeHoriz, FALSE, tags));
      d->freeVert = BOOL(GetTagData(MUIA_Image_FreeVert, FALSE, tags));
      return reinterpret_cast<IPTR>(o);
    }
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
