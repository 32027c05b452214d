// DocumentViewClass: a group of toolbar, search bar, side panel and a display group whose
// one scroll group holds the layout group; a new layout mode replaces that scroll group and
// keeps page, scaling, zoom and rotation. A page's annotations are fetched from the bridge
// the first time it comes into sight; only the pages in sight carry pop-ups.
#include "view/documentview_class.h"

#include <cstdlib>
#include <cstring>

#include "support/qiro_locale.h"
#include "support/clipboard.h"
#include "host/mui/widgets/widgets.h"
#include "view/annotation_class.h"
#include "view/continuouslayout_class.h"
#include "view/input.h"
#include "view/outlineview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "view/singlepagelayout_class.h"
#include "view/thumbnaillist_class.h"
#include "view/toolbar_class.h"
#include "view/search_class.h"
#include "engine/poppler.h"
#include "support/functions.h"

namespace {

// The instance owns doc, filename and annotationLists, which mDispose releases. The gadget objects
// are members of the view's group tree and go with it; the renderer comes from the creator's tags
// and is not disposed of here.
struct Data {
  APTR doc;
  // Replaced by mLayout on each mode change, so read it afresh instead of keeping a copy across a
  // call that may change the mode.
  Object *layoutgroup;
  Object *scrollgroup;  // the display group's one child, holding layoutgroup
  Object *renderer;
  Object *sldPage;
  Object *grpDisplay;
  Object *grpOutline;
  LONG dragaction;
  LONG layoutmode;
  LONG renderpriority;
  char *filename;
  // Quarter turns, 0 to 3. It is kept here as well as in the layout so that a newly built layout
  // starts with the same rotation.
  LONG rotation;
  struct MUI_EventHandlerNode eh;
  BOOL ehadded;
  // Per page (index page - 1): nullptr not fetched yet, NO_ANNOTATIONS none, else the list.
  MinList **annotationLists;
};

// Marks a page that was asked for annotations and has none, so the document is not asked again. It
// is not an address: test for it, and for nullptr, before walking a list.
MinList *const NO_ANNOTATIONS = reinterpret_cast<MinList *>(-1);

// An unknown mode would leave the view without a layout group.
LONG validMode(IPTR mode) {
  // The signed cast lets a negative mode fail the range test: -1 and LAYOUTMODE_COUNT both become
  // LAYOUTMODE_SINGLE.
  SIPTR m = static_cast<SIPTR>(mode);
  return m >= 0 && m < LAYOUTMODE_COUNT ? static_cast<LONG>(m) : LAYOUTMODE_SINGLE;
}

// Two independent choices make up a mode: the class (single page or continuous) and the number of
// columns. LAYOUTMODE_FACING gives the single page class with 2 columns,
// LAYOUTMODE_CONTINUOUSFACING the continuous class with 2. The result may be nullptr, and both
// callers check it before touching the current state.
Object *buildLayoutObject(Data *data, LONG mode) {
  bool spread = mode == LAYOUTMODE_SINGLE || mode == LAYOUTMODE_FACING;
  bool facing = mode == LAYOUTMODE_FACING || mode == LAYOUTMODE_CONTINUOUSFACING;
  Class *cl = spread ? getSinglePageLayoutClass() : getContinuousLayoutClass();
  return NewObject(cl, nullptr, MUIA_DocumentLayout_Document, data->doc,
                   MUIA_DocumentLayout_Columns, facing ? 2 : 1, MUIA_DocumentLayout_Rotation,
                   data->rotation, TAG_DONE);
}

// Puts the layout group into a new scroll group inside the display group.
void showLayout(Data *data, Object *layout) {
  // From here the scroll group owns the layout: disposing of the scroll group disposes of the
  // layout and its page views too.
  data->layoutgroup = layout;
  data->scrollgroup = MUI_NewObject(MUIC_Scrollgroup, MUIA_Scrollgroup_Contents, layout, TAG_DONE);
  DoMethod(data->grpDisplay, OM_ADDMEMBER, data->scrollgroup);
}

// Notifications belong to the layout object and vanish with it, so this runs again for each new
// layout. The slider is set with MUIM_NoNotifySet because its own notification sets the view's
// page, which would set the layout's page again.
void installLayoutNotifications(Object *obj, Data *data) {
  Object *lg = data->layoutgroup;
  DoMethod(lg, MUIM_Notify, MUIA_DocumentLayout_Page, MUIV_EveryTime, data->sldPage, 3,
           MUIM_NoNotifySet, MUIA_Numeric_Value, MUIV_TriggerValue);
  // A page change can bring other pages into sight, so the pop-ups are brought up to date with it.
  DoMethod(lg, MUIM_Notify, MUIA_DocumentLayout_Page, MUIV_EveryTime, obj, 2,
           MUIM_DocumentView_UpdateAnnotations, MUIV_TriggerValue);
  DoMethod(lg, MUIM_Notify, MUIA_PageView_RenderRequest, MUIV_EveryTime, obj, 2,
           MUIM_DocumentView_EnqueueRender, MUIV_TriggerValue);
  // A page asked for by a page view takes the normal route through mSet to the layout; the next
  // notification shows the same number on the slider.
  DoMethod(lg, MUIM_Notify, MUIA_PageView_GotoPage, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_DocumentView_Page, MUIV_TriggerValue);
  DoMethod(lg, MUIM_Notify, MUIA_PageView_GotoPage, MUIV_EveryTime, data->sldPage, 3,
           MUIM_NoNotifySet, MUIA_Numeric_Value, MUIV_TriggerValue);
}

// The side panel: a page group under a row of page titles, for the outline tree and the
// thumbnails.
Object *buildSidePanel(BOOL visible, Object *title) {
  // Weight 30 against the default 100 of the display group gives the panel about 30/130, or 23
  // percent, of the shared width until the balance bar is moved.
  return MUI_NewObject(MUIC_Group, MUIA_Group_PageMode, TRUE, MUIA_Group_Child, title, MUIA_Frame,
                       MUIV_Frame_Group, MUIA_Weight, 30, MUIA_ShowMe, visible, TAG_DONE);
}

// The thumbnails page of the side panel, titled when the panel has page titles; a page chosen
// there moves the slider, and so the view.
void addThumbnails(Data *data, Object *title) {
  Object *list = NewObject(getThumbnailListClass(), nullptr, MUIA_ThumbnailList_Document, data->doc,
                           MUIA_ThumbnailList_Renderer, data->renderer, TAG_DONE);
  // Thumbnails are optional: without the list the view still opens.
  if (!list)
    return;
  DoMethod(data->grpOutline, OM_ADDMEMBER, list);
  if (title)
    DoMethod(title, OM_ADDMEMBER,
             MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "Thumbnails", TAG_DONE));
  // This uses MUIM_Set, not MUIM_NoNotifySet, since it is the slider's notification that moves the
  // layout.
  DoMethod(list, MUIM_Notify, MUIA_OutlineView_Page, MUIV_EveryTime, data->sldPage, 3, MUIM_Set,
           MUIA_Numeric_Value, MUIV_TriggerValue);
}

// The maximum of 100 holds only until mNew has opened the document and sets the real page count.
Object *buildSlider(void) {
  return MUI_NewObject(MUIC_Slider, MUIA_Numeric_Value, 1, MUIA_Numeric_Default, 1,
                       MUIA_Numeric_Min, 1, MUIA_Numeric_Max, 100, MUIA_Weight, 200,
                       MUIA_Numeric_Format, locale_getstr(MSG_SLIDER_PAGE_ID), MUIA_CycleChain,
                       TRUE, TAG_DONE);
}

// The outline tree joins the side panel when the document has an outline; without one the
// panel shows no page titles. Answers the title object while it stays.
Object *addOutline(Data *data, Object *title) {
  Object *outline =
      NewObject(getOutlineViewClass(), nullptr, MUIA_OutlineView_Document, data->doc, TAG_DONE);
  // A tree that could not be made is treated like an empty one: the panel goes on without it.
  if (outline && !xget(outline, MUIA_OutlineView_IsEmpty)) {
    DoMethod(data->grpOutline, OM_ADDMEMBER, outline);
    DoMethod(title, OM_ADDMEMBER, MUI_NewObject(MUIC_Text, MUIA_Text_Contents, "Tree", TAG_DONE));
    DoMethod(outline, MUIM_Notify, MUIA_OutlineView_Page, MUIV_EveryTime, data->sldPage, 3,
             MUIM_Set, MUIA_Numeric_Value, MUIV_TriggerValue);
    return title;
  }
  MUI_DisposeObject(outline);
  // The title has to leave the group before it is disposed of, or the group would keep a dead
  // member. The caller's pointer is invalid afterwards; use the returned value instead.
  DoMethod(data->grpOutline, OM_REMMEMBER, title);
  MUI_DisposeObject(title);
  return nullptr;
}

// Builds the gadgets first, then the group around them, then opens the document and fills in what
// depends on it: page count, annotation table, layout and side panel. Failures after DoSuperNew go
// through mDispose, so fields it reads must be either set or still zero by then.
IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  struct TagItem *tags = msg->ops_AttrList;
  const char *filename =
      reinterpret_cast<const char *>(GetTagData(MUIA_DocumentView_FileName, 0, tags));
  if (!filename)
    return 0;
  BOOL visible = static_cast<BOOL>(GetTagData(MUIA_DocumentView_OutlineVisible, TRUE, tags));
  // Starts empty; showLayout adds the scroll group once the document is open.
  Object *grpDisplay = MUI_NewObject(MUIC_Group, TAG_DONE);
  Object *title = MUI_NewObject(MUIC_Title, TAG_DONE);
  Object *grpOutline = buildSidePanel(visible, title);
  Object *mainRow = MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, grpDisplay,
                                  MUIA_Group_Child, MUI_NewObject(MUIC_Balance, TAG_DONE),
                                  MUIA_Group_Child, grpOutline, TAG_DONE);
  Object *sldPage = buildSlider();
  Object *search = NewObject(getSearchClass(), nullptr, TAG_DONE);
  // The toolbar goes below this row.
  Object *bottomBar = MUI_NewObject(
      MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child,
      MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, sldPage, MUIA_Group_Child,
                    MUI_NewObject(MUIC_Rectangle, MUIA_FixWidth, 5, TAG_DONE), MUIA_Group_Child,
                    search, TAG_DONE),
      TAG_DONE);
  Object *grpToolbar =
      NewObject(getToolbarClass(), nullptr, MUIA_DocumentView_OutlineVisible, visible, TAG_DONE);
  // The caller's tags follow through TAG_MORE, so general group and area attributes reach the
  // superclass.
  obj = DoSuperNew(cl, obj, MUIA_Group_Horiz, FALSE, MUIA_Group_Child, mainRow, MUIA_Group_Child,
                   bottomBar, MUIA_Group_Child, grpToolbar, TAG_MORE, tags);
  if (!obj)
    return 0;

  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  // A private copy, because OM_GET hands the name out for as long as the object lives.
  data->filename = strdup(filename);
  data->renderer = reinterpret_cast<Object *>(GetTagData(MUIA_DocumentView_Renderer, 0, tags));
  data->doc = data->filename ? pdfNew(data->filename) : nullptr;
  data->layoutmode = validMode(GetTagData(MUIA_DocumentView_LayoutMode, LAYOUTMODE_SINGLE, tags));
  data->renderpriority = static_cast<LONG>(GetTagData(MUIA_DocumentView_RenderPriority, 0, tags));
  data->sldPage = sldPage;
  data->grpDisplay = grpDisplay;
  data->grpOutline = grpOutline;
  // CoerceMethod enters this class's own dispatcher, so a subclass whose instance data is not set
  // up yet never sees the OM_DISPOSE. The gadgets are already members and go along with obj.
  if (!data->doc) {
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  // The search bar was made before obj existed, so it learns of its document view only now. The
  // toolbar gets the same further down.
  SetAttrs(search, MUIA_Search_DocumentView, obj, TAG_DONE);
  // Done before the slider has a notification, so the new range cannot trigger a page change on a
  // layout that does not exist yet.
  SetAttrs(sldPage, MUIA_Numeric_Max, pdfGetPagesNum(data->doc), TAG_DONE);
  int pages = pdfGetPagesNum(data->doc);
  // Zeroed entries mean "not fetched yet". At least one entry is requested because calloc may
  // answer nullptr for a size of zero, which would look like a lack of memory.
  data->annotationLists = static_cast<MinList **>(
      calloc(pages > 0 ? static_cast<size_t>(pages) : 1, sizeof(MinList *)));
  if (!data->annotationLists) {
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }

  Object *layout = buildLayoutObject(data, data->layoutmode);
  if (!layout) {
    CoerceMethod(cl, obj, OM_DISPOSE);
    return 0;
  }
  ULONG scaling =
      static_cast<ULONG>(GetTagData(MUIA_DocumentLayout_Scaling, SCALING_FITPAGE, tags));
  // The whole value is compared, not just the mode bits, so a fixed width of 800 pixels,
  // 0x03200004, passes through unchanged.
  if (scaling == SCALING_ORIGINAL)
    scaling = SCALING_ZOOM;
  SetAttrs(layout, MUIA_DocumentLayout_Scaling, scaling, TAG_DONE);
  showLayout(data, layout);
  // addOutline runs first as the argument, so the tree and its title come before the thumbnails
  // and theirs, and titles and pages stay in the same order. With no outline it answers nullptr
  // and the thumbnails get no title.
  addThumbnails(data, addOutline(data, title));
  SetAttrs(grpToolbar, MUIA_Toolbar_DocumentView, obj, TAG_DONE);

  // The slider is the hub for page changes: keys, tree and thumbnails set its value, and this
  // passes the value on to the layout through mSet.
  DoMethod(sldPage, MUIM_Notify, MUIA_Numeric_Value, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_DocumentView_Page, MUIV_TriggerValue);
  installLayoutNotifications(obj, data);
  return reinterpret_cast<IPTR>(obj);
}

// Needs the document still open, as both the page count and the release of each list go through
// it. lists is nullptr when mNew gave up before allocating the table.
void freeAnnotationLists(void *doc, MinList **lists) {
  if (!lists)
    return;
  for (int p = 0, n = pdfGetPagesNum(doc); p < n; p++)
    if (lists[p] && lists[p] != NO_ANNOTATIONS)
      pdfFreeAnnotations(doc, lists[p]);
  free(lists);
}

// The superclass's OM_DISPOSE frees the instance data, so the pointers are copied to locals
// beforehand and data must not be touched after it. The lists then go before the document they
// came from, and the document before the file name.
IPTR mDispose(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  // The children go first: the page views and layouts must not outlive the handle.
  void *doc = data->doc;
  char *filename = data->filename;
  MinList **lists = data->annotationLists;
  IPTR rc = DoSuperMethodA(cl, obj, msg);
  freeAnnotationLists(doc, lists);
  if (doc)
    pdfDelete(doc);
  free(filename);
  return rc;
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  while ((tag = NextTagItem(&tstate))) {
    switch (tag->ti_Tag) {
      case MUIA_DocumentView_Page:
        // MUIA_Group_Forward FALSE keeps the attribute at the layout group instead of passing it
        // to all its page views. The page the layout settles on comes back to the slider by
        // notification.
        SetAttrs(data->layoutgroup, MUIA_Group_Forward, FALSE, MUIA_DocumentLayout_Page,
                 tag->ti_Data, TAG_DONE);
        break;
      case MUIA_DocumentView_LayoutMode:
        // Rebuilds the layout even when the mode is the current one.
        DoMethod(obj, MUIM_DocumentView_Layout, tag->ti_Data);
        break;
      case MUIA_DocumentView_OutlineVisible:
        SetAttrs(data->grpOutline, MUIA_ShowMe, tag->ti_Data, TAG_DONE);
        break;
      case MUIA_DocumentView_DragAction:
        data->dragaction = static_cast<LONG>(tag->ti_Data);
        break;
    }
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

IPTR mGet(Class *cl, Object *obj, struct opGet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  IPTR *store = msg->opg_Storage;
  switch (msg->opg_AttrID) {
    case MUIA_DocumentView_Document:
      *store = reinterpret_cast<IPTR>(data->doc);
      return TRUE;
    case MUIA_DocumentView_FileName:
      *store = reinterpret_cast<IPTR>(data->filename);
      return TRUE;
    // Answered from the slider, which the layout's page notification keeps in step.
    case MUIA_DocumentView_Page:
      *store = xget(data->sldPage, MUIA_Numeric_Value);
      return TRUE;
    case MUIA_DocumentView_DragAction:
      *store = static_cast<IPTR>(data->dragaction);
      return TRUE;
    case MUIA_DocumentView_LayoutMode:
      *store = static_cast<IPTR>(data->layoutmode);
      return TRUE;
    // The layout holds the only copy of these two, so a change made there needs no report to the
    // view.
    case MUIA_DocumentLayout_Scaling:
    case MUIA_DocumentLayout_Zoom:
      *store = xget(data->layoutgroup, msg->opg_AttrID);
      return TRUE;
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// Hands the page to the renderer together with the layout group, the key by which Renderer_Remove
// later withdraws it. The pop-up update is pushed to the application, so it changes the group's
// members after the current method has returned, not in the middle of it.
IPTR mEnqueueRender(Object *obj, Data *data, LONG page) {
  DoMethod(data->renderer, MUIM_Renderer_Enqueue, page, data->layoutgroup, data->renderpriority);
  DoMethod(_app(obj), MUIM_Application_PushMethod, obj, 2, MUIM_DocumentView_UpdateAnnotations,
           page);
  return 0;
}

// The pop-ups were members of the layout group and are already disposed of when this runs.
// Clearing the pointers stops removePopups from disposing of them a second time and lets addPopups
// make new ones; the lists themselves stay.
void forgetPopups(Data *data) {
  for (int p = 0, n = pdfGetPagesNum(data->doc); p < n; p++) {
    MinList *list = data->annotationLists[p];
    if (!list || list == NO_ANNOTATIONS)
      continue;
    for (MinNode *node = GetHead(list); node; node = GetSucc(node))
      reinterpret_cast<pdfAnnotation *>(node)->obj = nullptr;
  }
}

// The run of visible pages around page.
void visibleRun(Data *data, LONG page, LONG pages, LONG *first, LONG *last) {
  Object *lg = data->layoutgroup;
  LONG f = page, l;
  // With pages 4 to 6 in sight and page 5 given, first goes down to 4 and stops as 3 is hidden;
  // last then climbs from 4 to 6. The given page itself is not tested, so it is part of the run in
  // any case.
  while (f > 1 && DoMethod(lg, MUIM_DocumentLayout_IsPageVisible, f - 1))
    f--;
  for (l = f; l < pages && DoMethod(lg, MUIM_DocumentLayout_IsPageVisible, l + 1);)
    l++;
  *first = f;
  *last = l;
}

// Gives every annotation of the list without a pop-up one over its page view.
void addPopups(Data *data, MinList *list, Object *view, bool *changing) {
  for (MinNode *node = GetHead(list); node; node = GetSucc(node)) {
    pdfAnnotation *a = reinterpret_cast<pdfAnnotation *>(node);
    // This check makes repeated updates harmless: an annotation gets one pop-up however often its
    // page is visited.
    if (a->obj)
      continue;
    Object *popup = NewObject(getAnnotationClass(), nullptr, MUIA_Annotation_Contents, a->contents,
                              MUIA_Annotation_RefObject, view, TAG_DONE);
    if (!popup)
      continue;  // the next update tries again
    // The group change opens at the first real change and the flag is shared by all pages, so one
    // update causes at most one relayout, and none when nothing changed. mUpdateAnnotations closes
    // it.
    if (!*changing)
      DoMethod(data->layoutgroup, MUIM_Group_InitChange);
    *changing = true;
    a->obj = popup;
    DoMethod(data->layoutgroup, OM_ADDMEMBER, popup);
    float coords[4] = {static_cast<float>(a->x1), static_cast<float>(a->y1),
                       static_cast<float>(a->x2), static_cast<float>(a->y2)};
    // The page view gets the annotation's rectangle with the pop-up, as the layout group knows
    // nothing of positions on a page.
    DoMethod(view, MUIM_PageView_AddAnnotation, popup, coords);
  }
}

// The counterpart of addPopups, for pages out of sight. It shares the same changing flag, so
// additions and removals fall into one group change.
void removePopups(Data *data, MinList *list, Object *view, bool *changing) {
  for (MinNode *node = GetHead(list); node; node = GetSucc(node)) {
    pdfAnnotation *a = reinterpret_cast<pdfAnnotation *>(node);
    if (!a->obj)
      continue;
    if (!*changing)
      DoMethod(data->layoutgroup, MUIM_Group_InitChange);
    *changing = true;
    // Both the layout group and the page view must let go of the pop-up before it is disposed of.
    // The cleared pointer then lets addPopups make a new one when the page returns.
    DoMethod(data->layoutgroup, OM_REMMEMBER, a->obj);
    DoMethod(view, MUIM_PageView_RemoveAnnotation, a->obj);
    MUI_DisposeObject(static_cast<Object *>(a->obj));
    a->obj = nullptr;
  }
}

// Keeps a pop-up on every annotation with text of the pages in sight, and on no other page.
IPTR mUpdateAnnotations(Data *data, LONG page) {
  LONG pages = pdfGetPagesNum(data->doc), first, last;
  // Page numbers start at 1 while the table starts at 0, so this check also guards the index page
  // - 1.
  if (page < 1 || page > pages)
    return 1;
  visibleRun(data, page, pages, &first, &last);
  for (LONG p = first; p <= last; p++)
    if (!data->annotationLists[p - 1]) {
      MinList *list = pdfGetAnnotations(data->doc, static_cast<int>(p));
      // A nullptr stored here would make each later update fetch the page again.
      data->annotationLists[p - 1] = list ? list : NO_ANNOTATIONS;
    }
  bool changing = false;
  // All pages are walked, not just the visible run, because pages that have left it still carry
  // pop-ups to be removed. Pages never fetched, or without annotations, are skipped before their
  // view is looked up.
  for (LONG p = pages; p >= 1; p--) {
    MinList *list = data->annotationLists[p - 1];
    if (!list || list == NO_ANNOTATIONS)
      continue;
    Object *view = reinterpret_cast<Object *>(
        DoMethod(data->layoutgroup, MUIM_DocumentLayout_FindViewForPage, p));
    if (first <= p && p <= last)
      addPopups(data, list, view, &changing);
    else
      removePopups(data, list, view, &changing);
  }
  // Must match the InitChange that addPopups or removePopups sent, otherwise the group stays
  // locked in its change.
  if (changing)
    DoMethod(data->layoutgroup, MUIM_Group_ExitChange);
  return 1;
}

// Replaces the layout group by one for the new mode, keeping page, scaling, zoom and rotation.
IPTR mLayout(Object *obj, Data *data, LONG mode) {
  mode = validMode(static_cast<IPTR>(mode));
  Object *old = data->layoutgroup;
  // Read before the old layout is disposed of. Rotation needs no reading, since buildLayoutObject
  // takes it from data.
  IPTR zoom = xget(old, MUIA_DocumentLayout_Zoom);
  IPTR scaling = xget(old, MUIA_DocumentLayout_Scaling);
  IPTR page = xget(old, MUIA_DocumentLayout_Page);
  Object *layout = buildLayoutObject(data, mode);
  if (!layout)
    return 0;  // the old layout stays
  // Queued renders name the old layout group, so they are withdrawn while it still exists.
  DoMethod(data->renderer, MUIM_Renderer_Remove, -1, old);
  DoMethod(data->grpDisplay, MUIM_Group_InitChange);
  // Removing the scroll group from the display group leaves its disposal to this method; the old
  // layout, its page views and the pop-ups go with it.
  DoMethod(data->grpDisplay, OM_REMMEMBER, data->scrollgroup);
  MUI_DisposeObject(data->scrollgroup);
  forgetPopups(data);  // they went with the old layout group
  data->layoutmode = mode;
  SetAttrs(layout, MUIA_DocumentLayout_Zoom, zoom, MUIA_DocumentLayout_Scaling, scaling, TAG_DONE);
  showLayout(data, layout);
  DoMethod(data->grpDisplay, MUIM_Group_ExitChange);
  // The page is set by a pushed method, which runs after this one has returned and the new group
  // has been through ExitChange. _app(obj) requires the view to be part of an application here.
  DoMethod(_app(obj), MUIM_Application_PushMethod, layout, 3, MUIM_Set, MUIA_DocumentLayout_Page,
           page);
  installLayoutNotifications(obj, data);
  return 0;
}

IPTR mRotate(Data *data, LONG step) {
  // Adding 4 keeps the operand of % from going negative: a left turn from 0 gives (0 - 1 + 4) % 4
  // = 3, a right turn from 3 gives (3 + 1 + 4) % 4 = 0.
  data->rotation = (data->rotation + step + 4) % 4;
  SetAttrs(data->layoutgroup, MUIA_DocumentLayout_Rotation, data->rotation, TAG_DONE);
  return 1;
}

// Goes through all pages, since a selection may sit on a page that has been scrolled out of sight.
IPTR mClearSelection(Data *data) {
  int pages = pdfGetPagesNum(data->doc);
  for (int p = 1; p <= pages; p++)
    if (Object *view = reinterpret_cast<Object *>(
            DoMethod(data->layoutgroup, MUIM_DocumentLayout_FindViewForPage, p)))
      DoMethod(view, MUIM_PageView_ClearSelection);
  return 1;
}

// Copies the text of the lowest page that holds a selection to the clipboard.
IPTR mSelectionCopy(Data *data) {
  int pages = pdfGetPagesNum(data->doc);
  for (int p = 1; p <= pages; p++) {
    Object *view = reinterpret_cast<Object *>(
        DoMethod(data->layoutgroup, MUIM_DocumentLayout_FindViewForPage, p));
    PageViewSelectionRegion region;
    // region is filled in by the page view and is read only after it has answered that it holds a
    // selection.
    if (!view || !DoMethod(view, MUIM_PageView_GetSelection, &region))
      continue;
    pdfSelectionText *text =
        pdfBuildTextForSelection(data->doc, p, region.x1, region.y1, region.x2, region.y2);
    // The answer is 1 once a selection was found, even if no text could be built from it; 0 means
    // that no page has a selection.
    if (text) {
      clipboard_write_text(text->utf8, 0);
      pdfDisposeTextForSelection(data->doc, text);
    }
    return 1;
  }
  return 0;
}

IPTR mSetup(Class *cl, Object *obj, Msg msg) {
  // When the superclass's setup fails there is no matching cleanup, so the handler is added only
  // after it has succeeded.
  if (!DoSuperMethodA(cl, obj, msg))
    return FALSE;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  viewAddHandler(cl, obj, &data->eh, &data->ehadded, IDCMP_RAWKEY);
  return TRUE;
}

// Undoes mSetup in reverse: the handler leaves while the window is still known, and the superclass
// comes last. Renders still queued for the layout are dropped first, as nothing will show them.
IPTR mCleanup(Class *cl, Object *obj, Msg msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  DoMethod(data->renderer, MUIM_Renderer_Remove, -1, data->layoutgroup);
  host::mui::RemHandler(obj, &data->eh, &data->ehadded);
  return DoSuperMethodA(cl, obj, msg);
}

// Space shows the next page, backspace the previous one; the slider keeps to its range.
IPTR mHandleEvent(Data *data, struct MUIP_HandleEvent *msg) {
  if (!msg->imsg || msg->imsg->Class != IDCMP_RAWKEY)
    return 0;
  // Releasing a key sends its code with bit 0x80 set, 0xC0 for space, so one press and release
  // moves a single page.
  LONG step = msg->imsg->Code == 0x40 ? 1 : msg->imsg->Code == 0x41 ? -1 : 0;
  if (!step)
    return 0;
  LONG value = static_cast<LONG>(xget(data->sldPage, MUIA_Numeric_Value));
  // The slider's notification carries the new value to the layout. The event is eaten even on the
  // first or last page, where the value stays as it is.
  SetAttrs(data->sldPage, MUIA_Numeric_Value, value + step, TAG_DONE);
  return MUI_EventHandlerRC_Eat;
}

DISPATCHER(DocumentViewDispatcher) {
  // For OM_NEW obj is not an instance yet, so data is meaningless in that case; mNew finds its own
  // after DoSuperNew.
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<struct opGet *>(msg));
    case MUIM_Setup:
      return mSetup(cl, obj, msg);
    case MUIM_Cleanup:
      return mCleanup(cl, obj, msg);
    case MUIM_HandleEvent:
      return mHandleEvent(data, reinterpret_cast<struct MUIP_HandleEvent *>(msg));
    case MUIM_DocumentView_EnqueueRender:
      return mEnqueueRender(
          obj, data,
          static_cast<LONG>(reinterpret_cast<struct MUIP_DocumentView_EnqueueRender *>(msg)->page));
    case MUIM_DocumentView_Layout:
      return mLayout(
          obj, data,
          static_cast<LONG>(reinterpret_cast<struct MUIP_DocumentView_Layout *>(msg)->layout));
    case MUIM_DocumentView_FindViewForPage:
      // Passed straight to the current layout; a view obtained this way dies with the next mode
      // change.
      return DoMethod(data->layoutgroup, MUIM_DocumentLayout_FindViewForPage,
                      reinterpret_cast<struct MUIP_DocumentView_FindViewForPage *>(msg)->page);
    case MUIM_DocumentView_RotateRight:
      return mRotate(data, 1);
    case MUIM_DocumentView_RotateLeft:
      return mRotate(data, -1);
    case MUIM_DocumentView_UpdateAnnotations:
      return mUpdateAnnotations(
          data, static_cast<LONG>(
                    reinterpret_cast<struct MUIP_DocumentView_UpdateAnnotations *>(msg)->page));
    case MUIM_DocumentView_ClearSelection:
      return mClearSelection(data);
    case MUIM_DocumentView_SelectionCopy:
      return mSelectionCopy(data);
  }
  return DoSuperMethodA(cl, obj, msg);
}

// sizeof(Data) reserves the instance data that INST_DATA finds, and MUIC_Group receives the
// methods the dispatcher does not handle itself.
host::mui::CustomClassSlot documentViewClass("DocumentViewClass", MUIC_Group, sizeof(Data),
                                             DocumentViewDispatcher);

}  // namespace

ULONG create_DocumentViewClass(void) {
  return documentViewClass.Create();
}
void delete_DocumentViewClass(void) {
  documentViewClass.Delete();
}
Class *getDocumentViewClass(void) {
  return documentViewClass.Get();
}
struct MUI_CustomClass *getDocumentViewClassroot(void) {
  return documentViewClass.Custom();
}
