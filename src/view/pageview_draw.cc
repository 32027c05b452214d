// A page view's size and drawing: the page's box from its layout plus the page-number line,
// the pixel copy centred in the box over the background, the current page's frame and the marks.
#include "view/pageview_data.h"

#include <climits>
#include <cstdio>

#include "host/graphics.h"
#include "view/documentlayout_class.h"

namespace pageview {

namespace {

// Adds in 64 bits and clamps to 0..INT_MAX, so a huge zoomed size cannot wrap to a negative one:
// INT_MAX + 1 stays INT_MAX, and 5 + -9 gives 0.
LONG satAdd(LONG a, LONG b) {
  long long s = static_cast<long long>(a) + b;
  return s > INT_MAX ? INT_MAX : s < 0 ? 0 : static_cast<LONG>(s);
}

// Empty and negative strips are dropped here, so callers can pass the gaps as computed.
void fillBackground(Object *obj, LONG left, LONG top, LONG width, LONG height) {
  if (width > 0 && height > 0)
    DoMethod(obj, MUIM_DrawBackground, left, top, width, height, 0, 0, 0);
}

void drawPageNumber(Object *obj, Data *data, LONG L, LONG T, LONG W, LONG H) {
  char text[32];
  int len = snprintf(text, sizeof(text), "%d", static_cast<int>(data->page));
  // The low 16 bits of the result are the text's width. A text 20 wide in a box of 200 then starts
  // 90 pixels from the left.
  LONG tw = static_cast<LONG>(DoMethod(obj, MUIM_TextDim, text, len, nullptr, 0) & 0xffff);
  LONG band = _font(obj)->tf_YSize + 2;
  DoMethod(obj, MUIM_Text, L + W / 2 - tw / 2, T + H - 1 - band, W, band, text, len, nullptr, 0);
}

// The current page's frame: two pixels along the inside of the drawn image.
void drawFrame(Object *obj, LONG x0, LONG y0, LONG w, LONG h) {
  if (w < 1 || h < 1)
    return;
  struct RastPort *rp = _rp(obj);
  LONG x1 = x0 + w - 1, y1 = y0 + h - 1;
  setMarkPen(rp);
  RectFill(rp, x0, y0, x1, y0 + 1 < y1 ? y0 + 1 : y1);
  RectFill(rp, x0, y1 - 1 > y0 ? y1 - 1 : y0, x1, y1);
  RectFill(rp, x0, y0, x0 + 1 < x1 ? x0 + 1 : x1, y1);
  RectFill(rp, x1 - 1 > x0 ? x1 - 1 : x0, y0, x1, y1);
}

void drawImage(Object *obj, Data *data, LONG layoutpage) {
  ThbImage *img = data->image;
  LONG L = _mleft(obj), T = _mtop(obj), W = _mwidth(obj), H = _mheight(obj);
  LONG N = numberLine(obj, data), avail = H - N;
  // Starts with the image filling the page area. A smaller image is centred, 500 in a width of 600
  // starting at 50; a larger one is cut at the right and bottom.
  LONG x0 = L, dw = W, y0 = T, dh = avail;
  if (img->width < W) {
    x0 = L + (W - img->width) / 2;
    dw = img->width;
  }
  if (img->height < avail) {
    y0 = T + (avail - img->height) / 2;
    dh = img->height;
  }
  // Stored before the quiet test, so the offsets follow the image's place even when nothing is
  // painted.
  data->offsetx = x0 - L;
  data->offsety = y0 - T;
  if (data->quiet)
    return;
  // The rows have no padding, so a source row is exactly bpp * width bytes long.
  if (dw > 0 && dh > 0)
    WritePixelArray(img->data, 0, 0, img->bpp * img->width, _rp(obj), x0, y0, dw, dh,
                    img->bpp == 4 ? RECTFMT_ARGB : RECTFMT_GREY8);
  // Compares with the full H, so the number line's band is cleared as well. With H 820, a number
  // line of 16 and an image 780 high, tg is 12 and bg is 28. The side strips take the full height
  // and the other two lie between them, so no pixel is filled twice.
  if (img->width < W || img->height < H) {
    LONG lg = x0 - L, rg = W - img->width - lg, tg = y0 - T, bg = H - img->height - tg;
    if (rg < 0)
      rg = 0;
    fillBackground(obj, L, T, lg, H);
    fillBackground(obj, L + W - rg, T, rg, H);
    fillBackground(obj, L + lg, T, W - lg - rg, tg);
    fillBackground(obj, L + lg, T + H - bg, W - lg - rg, bg);
  }
  if (N)
    drawPageNumber(obj, data, L, T, W, H);
  // Frame and marks come after the pixels, which would otherwise cover them.
  if (data->page == layoutpage)
    drawFrame(obj, x0, y0, dw, dh);
  drawMarkers(obj, data, x0, y0);
}

// The layout is still to size its views for the width it is shown at: a render now would be
// of the wrong size. The relayout's redraw asks for the right one.
bool boxesPending(Object *parent) {
  IPTR pending = FALSE;
  return GetAttr(MUIA_DocumentLayout_RelayoutPending, parent, &pending) && pending;
}

}  // namespace

int numberLine(Object *obj, Data *data) {
  if (!(data->information & 1) || !_font(obj))
    return 0;
  return _font(obj)->tf_YSize + 2;
}

IPTR mAskMinMax(Class *cl, Object *obj, struct MUIP_AskMinMax *msg) {
  // The superclass fills in its own minimum and default first; the page's size is added to those.
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct MUI_MinMax *mi = msg->MinMaxInfo;
  LONG w = data->layoutwidth, h = satAdd(data->layoutheight, numberLine(obj, data));
  mi->MinWidth = satAdd(mi->MinWidth, w);
  mi->DefWidth = satAdd(mi->DefWidth, w);
  mi->MinHeight = satAdd(mi->MinHeight, h);
  mi->DefHeight = satAdd(mi->DefHeight, h);
  // At high zoom the minimum passes 10000; the maximum never drops below it.
  mi->MaxWidth = mi->MinWidth > 10000 ? mi->MinWidth : 10000;
  mi->MaxHeight = mi->MinHeight > 10000 ? mi->MinHeight : 10000;
  return 0;
}

IPTR mDraw(Class *cl, Object *obj, struct MUIP_Draw *msg) {
  IPTR rc = DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return rc;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  ObtainSemaphore(&data->sema);
  if (!data->parent)
    data->parent = reinterpret_cast<Object *>(xget(obj, MUIA_Parent));
  LONG layoutpage = static_cast<LONG>(xget(data->parent, MUIA_DocumentLayout_Page));
  bool pixels = data->image && data->image->data;
  if (pixels)
    drawImage(obj, data, layoutpage);
  else if (!data->quiet)
    fillBackground(obj, _mleft(obj), _mtop(obj), _mwidth(obj), _mheight(obj));
  if ((data->invalid || (!pixels && !data->requested)) && !boxesPending(data->parent)) {
    data->invalid = 0;
    data->requested = true;
    data->refused = false;
    SetAttrs(reinterpret_cast<Object *>(xget(obj, MUIA_Parent)), MUIA_Group_Forward, FALSE,
             MUIA_PageView_RenderRequest, data->page, TAG_DONE);
  }
  ReleaseSemaphore(&data->sema);
  return rc;
}

}  // namespace pageview
