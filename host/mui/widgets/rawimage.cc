// Rawimage.mcc: the big-endian record turned into a premultiplied cairo image once per set.
#include "host/mui/widgets/rawimage.h"

#include "host/graphics.h"

#include <cairo.h>

namespace host::mui {

namespace {

// Decodes a pixel record into a cairo surface and paints that surface centred in the object.
// load() does the conversion when the object is made or the attribute is set, so draw() never
// touches the caller's record. A surface and its size are stored together after a full conversion;
// otherwise the image is NULL and the size 0, which askMinMax() and draw() accept. The surface is
// released when it is replaced or the object is disposed of.
constexpr ULONG kMaxSide = 4096;  // a bigger record is taken as damaged

struct Data {
  cairo_surface_t *image;  // owned; NULL without a usable record
  LONG width, height;
};

Data *data(IClass *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

// The bytes are widened before the shift, so a first byte of 0x80 or more does not run into the
// sign bit of an int.
ULONG be32(const UBYTE *p) {
  return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3];
}

void load(Data *d, IPTR record) {
  // The old picture goes first, so a NULL or rejected record leaves the object empty. A new object
  // comes through here too, so its image pointer must start as NULL.
  if (d->image)
    cairo_surface_destroy(d->image);
  d->image = nullptr;
  d->width = d->height = 0;
  const auto *p = reinterpret_cast<const UBYTE *>(record);
  if (!p)
    return;
  const ULONG w = be32(p), h = be32(p + 4), format = be32(p + 8);
  // The side limit also bounds the memory: 4096 x 4096 pixels of 4 bytes are 64 MB.
  if (format != 0 || w == 0 || h == 0 || w > kMaxSide || h > kMaxSide)
    return;
  cairo_surface_t *s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(w), int(h));
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return;
  }
  UBYTE *dst = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  const UBYTE *src = p + 16;
  for (ULONG y = 0; y < h; ++y) {
    // Rows are found by cairo's stride, not by w * 4, because cairo decides the row length.
    auto *row = reinterpret_cast<uint32_t *>(dst + y * stride);
    for (ULONG x = 0; x < w; ++x, src += 4) {
      const uint32_t a = src[0];
      // Adding 127 rounds to the nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255
      // leaves a colour unchanged and alpha 0 makes it 0.
      const auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };  // cairo wants premultiplied
      row[x] = a << 24 | pm(src[1]) << 16 | pm(src[2]) << 8 | pm(src[3]);
    }
  }
  // Cairo must be told that the pixels were written behind its back.
  cairo_surface_mark_dirty(s);
  d->image = s;
  d->width = LONG(w);
  d->height = LONG(h);
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  Data *d = data(cl, obj);
  MUI_MinMax *mm = msg->MinMaxInfo;
  mm->MinWidth += d->width;
  mm->DefWidth += d->width;
  // Maximum equals default, so layout has no reason to stretch the object beyond the picture.
  mm->MaxWidth = mm->DefWidth;
  mm->MinHeight += d->height;
  mm->DefHeight += d->height;
  mm->MaxHeight = mm->DefHeight;
  return 0;
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  Data *d = data(cl, obj);
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)) || !d->image)
    return 0;
  cairo_t *cr = _rp(obj)->cairo();
  cairo_save(cr);
  cairo_rectangle(cr, _mleft(obj), _mtop(obj), _mwidth(obj), _mheight(obj));
  cairo_clip(cr);
  // A picture of 60 in an area of 100 starts 20 in. One larger than the area gets a negative
  // offset and loses both edges to the clip.
  cairo_set_source_surface(cr, d->image, _mleft(obj) + (_mwidth(obj) - d->width) / 2,
                           _mtop(obj) + (_mheight(obj) - d->height) / 2);
  cairo_paint(cr);
  cairo_restore(cr);
  return 0;
}

}  // namespace

const ULONG RawimageDataSize = sizeof(Data);

DISPATCHER(RawimageDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (o)
        load(data(cl, o),
             GetTagData(MUIA_Rawimage_Data, 0, reinterpret_cast<opSet *>(msg)->ops_AttrList));
      return reinterpret_cast<IPTR>(o);
    }
    case OM_SET:
      if (TagItem *t =
              FindTagItem(MUIA_Rawimage_Data, reinterpret_cast<opSet *>(msg)->ops_AttrList)) {
        // The picture is replaced before the redraw, which centres the new one in the area the
        // object already has.
        load(data(cl, obj), t->ti_Data);
        if (_flags(obj) & MADF_SHOWN)
          MUI_Redraw(obj, MADF_DRAWOBJECT);
      }
      return DoSuperMethodA(cl, obj, msg);
    case OM_DISPOSE:
      if (data(cl, obj)->image)
        cairo_surface_destroy(data(cl, obj)->image);
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
