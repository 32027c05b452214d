// LayClass: a layout hook puts the children in cells the size of the first shown child,
// centred as a whole; the background fill is clipped to a region with the cells in sight
// cut out, made and freed within one fill.
#include "view/lay_class.h"

#include <cmath>

#include "host/graphics.h"
#include "support/system.h"

namespace {

// Layout and fill share this record. MUI first asks the hook for sizes, where minMax counts the
// children and takes the cell size w by h; layout then places the cells and leaves columns,
// vertdist and childcount for mBackfill, which works out cell positions from them without asking
// each child. width and height hold the object size at the last clipped fill. A vertdist of 0
// means that no layout has finished yet.
struct Data {
  int n, w, h, hs, vs, columns, width, height, center, vertdist, childcount, keeppos;
};

struct Hook layoutHook;

// Region corners are 16-bit; the cells in sight are near the window, so clamping loses nothing.
WORD toWord(LONG v) {
  // A plain cast would wrap: 40000 would become -25536 and put the corner on the wrong side,
  // whereas here it becomes 32767.
  return static_cast<WORD>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

struct Rectangle rectangle(LONG left, LONG top, LONG right, LONG bottom) {
  return {toWord(left), toWord(top), toWord(right), toWord(bottom)};
}

// Answers nullptr for an empty list.
Object *firstChild(struct MinList *children) {
  Object *cstate = reinterpret_cast<Object *>(children->mlh_Head);
  return NextObject(&cstate);
}

IPTR minMax(Data *data, struct MUI_LayoutMsg *lm) {
  Object *cstate = reinterpret_cast<Object *>(lm->lm_Children->mlh_Head), *child;
  bool sized = false;
  data->n = 0;
  while ((child = NextObject(&cstate))) {
    data->n++;
    // Hidden children count in n, but the cell size comes from the first shown one. With none
    // shown, w and h keep their earlier values.
    if (!sized && xget(child, MUIA_ShowMe)) {
      data->w = _minwidth(child);
      data->h = _minheight(child);
      sized = true;
    }
  }
  // One cell is the smallest size, so the group can shrink to a single column.
  lm->lm_MinMax.MinWidth = lm->lm_MinMax.DefWidth = data->w;
  lm->lm_MinMax.MinHeight = lm->lm_MinMax.DefHeight = data->h;
  lm->lm_MinMax.MaxWidth = lm->lm_MinMax.MaxHeight = 10000;
  return 0;
}

int gridColumns(const Data *data, int width) {
  int pitch = data->w + data->hs;
  if (pitch <= 0)
    return data->n > 1 ? data->n : 1;  // every cell fits: no largest count exists
  // k columns need k * w + (k - 1) * hs, hence one extra spacing on the width before dividing.
  // With w 100 and hs 4, a width of 412 gives 416 / 104 = 4 columns and 411 gives 3. A width below
  // one cell still gives 1, which keeps the divisions in layout valid.
  int cols = (width + data->hs) / pitch;
  return cols < 1 ? 1 : cols;
}

IPTR layout(Object *obj, Data *data, struct MUI_LayoutMsg *lm, LONG oldtop, LONG oldheight) {
  int W = lm->lm_Layout.Width;
  int cols = gridColumns(data, W);
  int gridwidth = cols * data->w + (cols - 1) * data->hs;
  // With a width of 500 and four columns of 100 spaced by 4, the grid is 412 wide and starts at
  // 44.
  int x0 = data->center ? (W - gridwidth) / 2 : 0;
  // Rounds up: 9 children in 4 columns make 3 rows. No children make a height of 0, where the
  // formula alone would give -vs.
  int rows = (data->n + cols - 1) / cols;
  int V = data->n > 0 ? rows * data->h + (rows - 1) * data->vs : 0;
  if (data->keeppos) {
    // Keeps the same relative place when the height changes: top 300 of 1200 becomes 150 of 600.
    // An old height of 0 starts at the top. The request holds for one layout and is then cleared.
    LONG top = oldheight > 0
                   ? static_cast<LONG>(static_cast<float>(V) *
                                       (static_cast<float>(oldtop) / static_cast<float>(oldheight)))
                   : 0;
    SetAttrs(obj, MUIA_Group_Forward, FALSE, MUIA_Virtgroup_Top, top, TAG_DONE);
    data->keeppos = 0;
  }
  Object *cstate = reinterpret_cast<Object *>(lm->lm_Children->mlh_Head), *child;
  int i = 0;
  while ((child = NextObject(&cstate))) {
    int col = i % cols, row = i / cols;
    if (!MUI_Layout(child, x0 + col * (data->w + data->hs), row * (data->h + data->vs), data->w,
                    data->h, 0))
      return FALSE;
    i++;
  }
  // Reports the size of the grid back as the virtual size. The values for mBackfill are stored
  // after the loop, so a child that fails to lay out leaves those of the last complete layout.
  lm->lm_Layout.Width = gridwidth;
  lm->lm_Layout.Height = V;
  data->childcount = i;
  data->columns = cols;
  data->vertdist = data->h + data->vs;
  return TRUE;
}

IPTR layoutFunc(struct Hook *hook, Object *obj, struct MUI_LayoutMsg *lm) {
  // One hook serves all objects of the class; h_Data holds the class, which together with obj
  // leads to the instance. The old top and height are read before layout replaces them.
  Data *data = static_cast<Data *>(INST_DATA((Class *)hook->h_Data, obj));
  LONG oldtop = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Top));
  LONG oldheight = static_cast<LONG>(xget(obj, MUIA_Virtgroup_Height));
  switch (lm->lm_Type) {
    case MUILM_MINMAX:
      return minMax(data, lm);
    case MUILM_LAYOUT:
      return layout(obj, data, lm, oldtop, oldheight);
  }
  return static_cast<IPTR>(-1);
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  // MUIA_CustomBackfill makes MUI send MUIM_Backfill to this class for its background.
  obj = DoSuperNew(cl, obj, MUIA_Group_LayoutHook, &layoutHook, MUIA_CustomBackfill, TRUE,
                   MUIA_Group_SameSize, TRUE, TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct TagItem *tags = msg->ops_AttrList;
  data->hs = static_cast<int>(GetTagData(MUIA_Lay_HorizSpacing, 4, tags));
  data->vs = static_cast<int>(GetTagData(MUIA_Lay_VertSpacing, 4, tags));
  data->center = static_cast<int>(GetTagData(MUIA_Lay_Center, TRUE, tags));
  data->columns = 1;
  return reinterpret_cast<IPTR>(obj);
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  // Just noted here; the next layout acts on it.
  while ((tag = NextTagItem(&tstate)))
    if (tag->ti_Tag == MUIA_Lay_KeepPosition)
      data->keeppos = static_cast<int>(tag->ti_Data);
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// Cuts the cells that can be in sight out of the region.
void cutCells(Object *obj, Data *data, struct Region *region) {
  Object *child = firstChild(reinterpret_cast<struct MinList *>(xget(obj, MUIA_Group_ChildList)));
  if (!child)
    return;
  LONG t0 = _top(child), l0 = _left(child), cw = _width(child), ch = _height(child);
  // Rows scrolled off above: with the object's top at 10, the first child at -290 and a vertdist
  // of 100, f is 3. The extra row in inSight covers a view that cuts a row at both ends: a height
  // of 250 gives 3 + 1 rows.
  int f = (_top(obj) - t0) / data->vertdist;
  int inSight = (static_cast<int>(
                     ceilf(static_cast<float>(_height(obj)) / static_cast<float>(data->vertdist))) +
                 1) *
                data->columns;
  // Cells left from row f on, so the last row is not cut beyond its children: 18 children in 4
  // columns with f 3 leave 6. A negative rest skips the loop.
  int k = data->childcount - f * data->columns;
  if (inSight < k)
    k = inSight;
  for (int i = 0; i < k; i++) {
    LONG left = l0 + (i % data->columns) * (cw + data->hs);
    LONG top = t0 + (f + i / data->columns) * data->vertdist;
    // Corners are inclusive, hence the - 1. The spacing between cells stays in the region and gets
    // filled.
    struct Rectangle cell = rectangle(left, top, left + cw - 1, top + ch - 1);
    ClearRectRegion(region, &cell);
  }
}

IPTR mBackfill(Class *cl, Object *obj, struct MUIP_Backfill *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  if (msg->bottom < msg->top || msg->right < msg->left)
    return 0;
  if (!muiRenderInfo(obj))
    return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  // At an unchanged size a partial fill goes the plain way; cells are cut out after a change of
  // size or when the whole inner area is filled. The test of vertdist also protects the divisions
  // in cutCells.
  bool sameSize = _width(obj) == data->width && _height(obj) == data->height;
  bool wholeInner =
      msg->right - msg->left + 1 == _mwidth(obj) && msg->bottom - msg->top + 1 == _mheight(obj);
  // Before the first layout there are no cells to leave out.
  if ((sameSize && !wholeInner) || data->vertdist <= 0 || data->columns <= 0)
    return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  data->width = _width(obj);
  data->height = _height(obj);
  struct Region *region = NewRegion();
  if (!region)
    return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  struct Rectangle rect = rectangle(msg->left, msg->top, msg->right, msg->bottom);
  OrRectRegion(region, &rect);
  cutCells(obj, data, region);
  // The clip takes over the region, and MUI_RemoveClipRegion frees it, so it must not be disposed
  // here. The superclass fills between the two calls, and a clip left in place would cut later
  // drawing as well.
  APTR clip = MUI_AddClipRegion(muiRenderInfo(obj), region);
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  MUI_RemoveClipRegion(muiRenderInfo(obj), clip);
  return 0;
}

DISPATCHER(LayDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case MUIM_Backfill:
      return mBackfill(cl, obj, reinterpret_cast<struct MUIP_Backfill *>(msg));
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot layClass("LayClass", MUIC_Virtgroup, sizeof(Data), LayDispatcher);

}  // namespace

ULONG create_LayClass(void) {
  if (!layClass.Create())
    return FALSE;
  // The hook needs the class pointer, so it is filled after Create has succeeded and before the
  // first object can be made.
  layoutHook.h_Entry = reinterpret_cast<HOOKFUNC>(layoutFunc);
  layoutHook.h_Data = layClass.Get();
  return TRUE;
}
void delete_LayClass(void) {
  layClass.Delete();
}
Class *getLayClass(void) {
  return layClass.Get();
}
struct MUI_CustomClass *getLayClassroot(void) {
  return layClass.Custom();
}
