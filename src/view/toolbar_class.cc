// ToolbarClass: a horizontal group of buttons whose notifications call the toolbar's methods,
// which drive the document view; a document view given shows its layout mode and zoom on the
// buttons. The zoom menu strip is made for each pop-up and goes when it closes.
#include "view/toolbar_class.h"

#include <cmath>
#include <cstdio>

#include "host/mui/widgets/menustrip.h"
#include "host/mui/widgets/widgets.h"
#include "view/documentlayout_class.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "view/toolbar_images.h"
#include "support/qiro_locale.h"

namespace {

// Every gadget pointer here is a child of the toolbar's group and goes with it. The document is
// borrowed: the toolbar sends it methods and attributes but does not dispose of it.
struct Data {
  Object *strZoom;
  Object *btnZoomPopup;
  Object *btnLayouts[LAYOUTMODE_COUNT];
  Object *btnDragScroll;
  Object *btnDragMark;
  Object *document;
  LONG zoomid;  // MEN_ZOOM_*; 0 until a document view is given
};

// A button's index and its mode are the same number, so the index a notification carries picks
// both the button and the mode sent to the view.
struct LayoutMode {
  char name[128];
  LONG mode;
};

// Shared by all toolbars; every creation fills it again from the catalog.
LayoutMode layoutmodes[LAYOUTMODE_COUNT];

// Must stay in ascending order: presetIndex takes the first entry that is large enough. An entry's
// position is also its offset from MEN_ZOOM_PRESET0 in zoomid and in the menu.
constexpr float presets[TOOLBAR_PRESETS] = {8.33f,  12.5f,  25.0f,  33.33f, 50.0f,  66.67f,
                                            75.0f,  100.0f, 125.0f, 150.0f, 200.0f, 300.0f,
                                            400.0f, 600.0f, 800.0f, 1000.0f};

// The names stand in the same order as layoutImages in mNew; changing one without the other gives
// a button the help text of a different layout.
void fillLayoutModes(void) {
  static const LONG names[LAYOUTMODE_COUNT] = {MSG_TOOLBAR_SINGLE_ID, MSG_TOOLBAR_CONTINUOUS_ID,
                                               MSG_TOOLBAR_FACING_ID, MSG_TOOLBAR_CONT_FACING_ID};
  for (int i = 0; i < LAYOUTMODE_COUNT; i++) {
    // The catalog text goes through "%s" so that a percent sign in it is not read as a format.
    // Text beyond 127 characters is cut.
    snprintf(layoutmodes[i].name, sizeof layoutmodes[i].name, "%s",
             static_cast<const char *>(locale_getstr(names[i])));
    layoutmodes[i].mode = i;
  }
}

// The input mode decides which notification suits the button: RelVerify buttons are watched for
// their release, Immediate ones stay down and are watched for their selection.
Object *imageButton(int image, CONST_STRPTR help, LONG inputmode) {
  return MUI_NewObject(MUIC_Rawimage, MUIA_Rawimage_Data, toolbarImage(image), MUIA_Frame,
                       MUIV_Frame_Button, MUIA_Background, MUII_ButtonBack, MUIA_InputMode,
                       inputmode, MUIA_ShortHelp, help, TAG_DONE);
}

// Each click flips MUIA_Selected, so clicking twice gives two notifications with opposite values.
// "\33c" centres the text.
Object *textButton(CONST_STRPTR text) {
  return MUI_NewObject(MUIC_Text, MUIA_Text_Contents, text, MUIA_Text_PreParse, "\33c", MUIA_Frame,
                       MUIV_Frame_Button, MUIA_Background, MUII_ButtonBack, MUIA_InputMode,
                       MUIV_InputMode_Toggle, TAG_DONE);
}

Object *pair(Object *left, Object *right) {
  return MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Weight, 1, MUIA_Group_Child, left,
                       MUIA_Group_Child, right, TAG_DONE);
}

Object *space(void) {
  return MUI_MakeObject(MUIO_HSpace, 0);
}

// "100.00%": two decimals with a point whatever the C library's numeric locale says.
void formatPreset(char *buf, size_t size, int index) {
  // Rounding matters because 8.33 has no exact float: truncating a product just under 833 would
  // show 8.32. 12.5 becomes 1250, split into 12 and 50, thus "12.50%"; the two-digit remainder
  // keeps 10000 as "100.00%".
  long hundredths = lroundf(presets[index] * 100.0f);
  snprintf(buf, size, "%ld.%02ld%%", hundredths / 100, hundredths % 100);
}

// The zoom field shows a fit mode's name or a preset's percentage.
void formatZoomText(char buf[32], LONG zoomid) {
  // An id that is neither a fit mode nor a preset, such as the initial 0, leaves the text empty.
  buf[0] = 0;
  if (zoomid == MEN_ZOOM_FITPAGE)
    snprintf(buf, 32, "%s", static_cast<const char *>(locale_getstr(MSG_TOOLBAR_FITPAGE_ID)));
  else if (zoomid == MEN_ZOOM_FITWIDTH)
    snprintf(buf, 32, "%s", static_cast<const char *>(locale_getstr(MSG_TOOLBAR_FITWIDTH_ID)));
  else if (zoomid >= MEN_ZOOM_PRESET0 && zoomid < MEN_ZOOM_PRESET0 + TOOLBAR_PRESETS)
    formatPreset(buf, 32, zoomid - MEN_ZOOM_PRESET0);
}

// Reads data->zoomid, so callers set that first. The buffer may go at return because MUI's text
// class keeps its own copy of the contents.
void showZoomText(Data *data) {
  char buf[32];
  formatZoomText(buf, data->zoomid);
  SetAttrs(data->strZoom, MUIA_Text_Contents, buf, TAG_DONE);
}

// The first preset not below the view's zoom; 0 at or below the smallest, 16 above the largest.
int presetIndex(Object *document) {
  // The view's zoom is 16.16 fixed point, with 65536 for 100%: 32768 gives 50.0 and index 4, while
  // a zoom of 110% gives index 8, the 125% preset.
  float percent = static_cast<float>(static_cast<ULONG>(xget(document, MUIA_DocumentLayout_Zoom))) *
                  100.0f / 65536.0f;
  if (percent <= presets[0])
    return 0;
  for (int i = 1; i < TOOLBAR_PRESETS; i++)
    if (presets[i] >= percent)
      return i;
  // One past the last entry, so no valid index: callers must check for it before they use
  // presets[].
  return TOOLBAR_PRESETS;
}

// The inverse of the conversion in presetIndex, 655.36 being 65536 / 100: 50% gives 32768. The
// fraction is dropped, so 8.33% gives 5459, which reads back just under 8.33 and still finds index
// 0; rounding up could find the next preset instead.
LONG presetZoom(int index) {
  return static_cast<LONG>(presets[index] * 655.36f);
}

// The index must lie within presets[]; both callers check it. The field takes its text from the
// preset, not from what the view makes of the zoom.
void applyPreset(Data *data, int index) {
  data->zoomid = MEN_ZOOM_PRESET0 + index;
  showZoomText(data);
  SetAttrs(data->document, MUIA_DocumentLayout_Scaling, SCALING_ZOOM, MUIA_DocumentLayout_Zoom,
           presetZoom(index), TAG_DONE);
}

// Needs the button pointers in data, so mNew calls it after filling them. The targets are the
// toolbar's own methods, which look up the document at the time of the click; the view can
// therefore be set or exchanged later.
void installNotifications(Object *obj, Object *zoomIn, Object *zoomOut, Object *rotateLeft,
                          Object *rotateRight, Object *outline, Data *data) {
  // Pressed turning FALSE is the release of the button. Of the 10 and -10 mZoom uses just the
  // sign.
  DoMethod(zoomIn, MUIM_Notify, MUIA_Pressed, FALSE, obj, 2, MUIM_Toolbar_Zoom, 10);
  DoMethod(zoomOut, MUIM_Notify, MUIA_Pressed, FALSE, obj, 2, MUIM_Toolbar_Zoom, -10);
  DoMethod(data->btnZoomPopup, MUIM_Notify, MUIA_Selected, FALSE, obj, 1, MUIM_Toolbar_ZoomPopup);
  DoMethod(rotateLeft, MUIM_Notify, MUIA_Pressed, FALSE, obj, 1, MUIM_DocumentView_RotateLeft);
  DoMethod(rotateRight, MUIM_Notify, MUIA_Pressed, FALSE, obj, 1, MUIM_DocumentView_RotateRight);
  // The trigger value is the button's new state, so one notification serves for both showing and
  // hiding the outline.
  DoMethod(outline, MUIM_Notify, MUIA_Selected, MUIV_EveryTime, obj, 2, MUIM_Toolbar_ToggleOutline,
           MUIV_TriggerValue);
  DoMethod(data->btnDragMark, MUIM_Notify, MUIA_Selected, MUIV_EveryTime, obj, 2,
           MUIM_Toolbar_DragAction, 1);
  DoMethod(data->btnDragScroll, MUIM_Notify, MUIA_Selected, MUIV_EveryTime, obj, 2,
           MUIM_Toolbar_DragAction, 0);
  // Fires on selection alone; a layout button that is deselected has nothing to tell the view.
  for (int i = 0; i < LAYOUTMODE_COUNT; i++)
    DoMethod(data->btnLayouts[i], MUIM_Notify, MUIA_Selected, TRUE, obj, 2, MUIM_Toolbar_Layout, i);
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  static const int layoutImages[LAYOUTMODE_COUNT] = {TOOLBARIMAGE_SINGLE, TOOLBARIMAGE_CONTINUOUS,
                                                     TOOLBARIMAGE_FACING,
                                                     TOOLBARIMAGE_CONTINUOUSFACING};
  // Must come before the layout buttons are made, as they take their help texts from layoutmodes.
  fillLayoutModes();
  Object *strZoom = MUI_NewObject(MUIC_Text, MUIA_Text_PreParse, "\33c", MUIA_Weight, 50, TAG_DONE);
  Object *btnZoomPopup =
      MUI_NewObject(MUIC_Image, MUIA_Image_Spec, MUII_PopUp, MUIA_Frame, MUIV_Frame_Button,
                    MUIA_Background, MUII_ButtonBack, MUIA_Image_FontMatchWidth, TRUE,
                    MUIA_Image_FreeVert, TRUE, MUIA_InputMode, MUIV_InputMode_RelVerify, TAG_DONE);
  Object *zoomIn = imageButton(TOOLBARIMAGE_ZOOMIN, locale_getstr(MSG_TOOLBAR_ZOOMIN_ID),
                               MUIV_InputMode_RelVerify);
  Object *zoomOut = imageButton(TOOLBARIMAGE_ZOOMOUT, locale_getstr(MSG_TOOLBAR_ZOOMOUT_ID),
                                MUIV_InputMode_RelVerify);
  Object *rotateLeft =
      imageButton(TOOLBARIMAGE_ROTATELEFT, locale_getstr(MSG_TOOLBAR_COUNTERCLOCKWISE_ID),
                  MUIV_InputMode_RelVerify);
  Object *rotateRight = imageButton(
      TOOLBARIMAGE_ROTATERIGHT, locale_getstr(MSG_TOOLBAR_CLOCKWISE_ID), MUIV_InputMode_RelVerify);
  Object *layouts[LAYOUTMODE_COUNT];
  for (int i = 0; i < LAYOUTMODE_COUNT; i++)
    layouts[i] = imageButton(layoutImages[i], layoutmodes[i].name, MUIV_InputMode_Immediate);
  Object *mark = textButton(locale_getstr(MSG_TOOLBAR_MARK_ID));
  Object *scroll = textButton(locale_getstr(MSG_TOOLBAR_SCROLL_ID));
  // Scrolling is the drag action shown at the start. This selects the button's look and sends
  // nothing to the view.
  SetAttrs(scroll, MUIA_NoNotify, TRUE, MUIA_Selected, TRUE, TAG_DONE);
  Object *outline = textButton(locale_getstr(MSG_TOOLBAR_OUTLINE_ID));

  obj = DoSuperNew(cl, obj, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, strZoom, MUIA_Group_Child,
                   btnZoomPopup, MUIA_Group_Child, pair(zoomIn, zoomOut), MUIA_Group_Child, space(),
                   MUIA_Group_Child, rotateLeft, MUIA_Group_Child, rotateRight, MUIA_Group_Child,
                   space(), MUIA_Group_Child, layouts[0], MUIA_Group_Child, layouts[1],
                   MUIA_Group_Child, layouts[2], MUIA_Group_Child, layouts[3], MUIA_Group_Child,
                   space(), MUIA_Group_Child, pair(mark, scroll), MUIA_Group_Child, space(),
                   MUIA_Group_Child, outline, TAG_MORE, msg->ops_AttrList);
  // The gadgets made above are not disposed of here: MUI's group class takes charge of the
  // children in its creation tags, also when creation fails.
  if (!obj)
    return 0;

  // The instance data exists only once the superclass has made the object; until then the gadgets
  // are kept in local variables.
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  *data = Data{};
  data->strZoom = strZoom;
  data->btnZoomPopup = btnZoomPopup;
  for (int i = 0; i < LAYOUTMODE_COUNT; i++)
    data->btnLayouts[i] = layouts[i];
  data->btnDragScroll = scroll;
  data->btnDragMark = mark;

  struct TagItem *tags = msg->ops_AttrList;
  if (struct TagItem *tag = FindTagItem(MUIA_DocumentView_OutlineVisible, tags))
    SetAttrs(outline, MUIA_NoNotify, TRUE, MUIA_Selected, tag->ti_Data, TAG_DONE);
  // Merely stored here. Layout buttons and zoom field follow when MUIA_Toolbar_DocumentView is set
  // on the finished toolbar, through showDocumentView.
  data->document = reinterpret_cast<Object *>(GetTagData(MUIA_Toolbar_DocumentView, 0, tags));

  installNotifications(obj, zoomIn, zoomOut, rotateLeft, rotateRight, outline, data);
  return reinterpret_cast<IPTR>(obj);
}

// Shows the view's layout mode on the layout buttons and its scaling or zoom in the field.
void showDocumentView(Data *data, Object *document) {
  data->document = document;
  LONG mode = static_cast<LONG>(xget(document, MUIA_DocumentView_LayoutMode));
  // Without MUIA_NoNotify, selecting the matching button would send MUIM_Toolbar_Layout and set
  // the layout on the view it was just read from.
  for (int i = 0; i < LAYOUTMODE_COUNT; i++)
    SetAttrs(data->btnLayouts[i], MUIA_NoNotify, TRUE, MUIA_Selected, layoutmodes[i].mode == mode,
             TAG_DONE);
  ULONG scaling = static_cast<ULONG>(xget(document, MUIA_DocumentLayout_Scaling));
  int index = presetIndex(document);
  // Above the largest preset there is no entry to show, so the field and zoomid keep what they
  // had.
  if (index >= TOOLBAR_PRESETS)
    return;
  // Outside the fit modes the field names the preset not below the zoom: a view at 110% shows
  // "125.00%".
  data->zoomid = scaling == SCALING_FITPAGE    ? MEN_ZOOM_FITPAGE
                 : scaling == SCALING_FITWIDTH ? MEN_ZOOM_FITWIDTH
                                               : MEN_ZOOM_PRESET0 + index;
  showZoomText(data);
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  if (struct TagItem *tag = FindTagItem(MUIA_Toolbar_DocumentView, msg->ops_AttrList))
    showDocumentView(data, reinterpret_cast<Object *>(tag->ti_Data));
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// At 100% the index is 7: a step in gives 8 (125%), a step out 6 (75%). From a fit mode at 110%
// the index is 8: in gives 125%, out gives 100%. At index 0 a step out applies the smallest preset
// again.
IPTR mZoom(Data *data, LONG change) {
  int index = presetIndex(data->document);
  // From a preset a step moves to the next one; from a fit mode zooming in lands on the
  // first preset not below the zoom shown.
  if (change > 0 && data->zoomid >= MEN_ZOOM_PRESET0)
    index++;
  else if (change < 0 && index > 0)
    index--;
  // Stepping in from the last preset ends here. A zoom above 1000% starts at 16, so a step out
  // brings it to 15 and passes.
  if (index >= TOOLBAR_PRESETS)
    return 0;
  applyPreset(data, index);
  return 0;
}

// The user data of an entry is what the pop-up answers when it is chosen, and it uses the same ids
// as zoomid.
Object *buildZoomMenu(void) {
  Object *menu = MUI_NewObject(MUIC_Menu, MUIA_Menu_Title, "Zoom", TAG_DONE);
  char title[32];
  for (int i = 0; i < TOOLBAR_PRESETS; i++) {
    formatPreset(title, sizeof title, i);
    // The title must be copied: the buffer is overwritten for the next preset and gone when the
    // function returns. The literal titles below need no copy.
    DoMethod(menu, OM_ADDMEMBER,
             MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, title, MUIA_Menuitem_CopyStrings,
                           TRUE, MUIA_UserData, MEN_ZOOM_PRESET0 + i, TAG_DONE));
  }
  DoMethod(menu, OM_ADDMEMBER,
           MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "Fit page", MUIA_UserData,
                         MEN_ZOOM_FITPAGE, TAG_DONE));
  DoMethod(menu, OM_ADDMEMBER,
           MUI_NewObject(MUIC_Menuitem, MUIA_Menuitem_Title, "Fit width", MUIA_UserData,
                         MEN_ZOOM_FITWIDTH, TAG_DONE));
  return MUI_NewObject(MUIC_Menustrip, MUIA_Family_Child, menu, TAG_DONE);
}

IPTR mZoomPopup(Data *data) {
  Object *strip = buildZoomMenu();
  Object *button = data->btnZoomPopup;
  // Opens the menu at the button's left edge, just beneath it, and comes back when the menu has
  // closed.
  LONG choice = static_cast<LONG>(DoMethod(strip, MUIM_Menustrip_Popup, button, 0, _left(button),
                                           _top(button) + _height(button)));
  // The choice is a plain number, so the strip can go before it is acted on. An answer outside the
  // ids tested below, as when nothing was chosen, changes nothing.
  MUI_DisposeObject(strip);
  if (choice == MEN_ZOOM_FITPAGE || choice == MEN_ZOOM_FITWIDTH) {
    data->zoomid = choice;
    showZoomText(data);
    // No zoom is sent with a fit mode, as the view works it out from its size; the field shows the
    // mode's name instead of a percentage.
    SetAttrs(data->document, MUIA_DocumentLayout_Scaling,
             choice == MEN_ZOOM_FITPAGE ? SCALING_FITPAGE : SCALING_FITWIDTH, TAG_DONE);
  } else if (choice >= MEN_ZOOM_PRESET0 && choice < MEN_ZOOM_PRESET0 + TOOLBAR_PRESETS) {
    applyPreset(data, choice - MEN_ZOOM_PRESET0);
  }
  return 0;
}

IPTR mLayout(Data *data, LONG layout) {
  // The number indexes both btnLayouts and layoutmodes, so it is checked before either is touched.
  if (layout < 0 || layout >= LAYOUTMODE_COUNT)
    return 0;
  // Makes the buttons exclude each other. The clicked one has already selected itself; the others
  // are cleared silently.
  for (int i = 0; i < LAYOUTMODE_COUNT; i++)
    if (i != layout)
      SetAttrs(data->btnLayouts[i], MUIA_NoNotify, TRUE, MUIA_Selected, FALSE, TAG_DONE);
  return DoMethod(data->document, MUIM_DocumentView_Layout, layoutmodes[layout].mode);
}

// "Mark" and "Scroll" toggle: choosing one deselects the other. Clicking the selected one again
// deselects it and sends its drag action once more, so the action stays as it was last set.
IPTR mDragAction(Data *data, LONG dragaction) {
  Object *other = dragaction == 1 ? data->btnDragScroll : data->btnDragMark;
  // Both buttons notify on every change of selection, so a notifying deselection would call this
  // method again with the opposite action and clear the button just clicked.
  SetAttrs(other, MUIA_NoNotify, TRUE, MUIA_Selected, FALSE, TAG_DONE);
  SetAttrs(data->document, MUIA_DocumentView_DragAction, dragaction, TAG_DONE);
  return 1;
}

DISPATCHER(ToolbarDispatcher) {
  // For OM_NEW there is no object yet and this pointer is meaningless; mNew fetches its own after
  // the superclass has run.
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_GET:
      // Render requests of page views climb the parents; the toolbar answers them as seen.
      if (reinterpret_cast<struct opGet *>(msg)->opg_AttrID == MUIA_PageView_RenderRequest)
        return TRUE;
      break;
    case MUIM_Toolbar_Zoom:
      return mZoom(data, reinterpret_cast<struct MUIP_Toolbar_Zoom *>(msg)->change);
    case MUIM_Toolbar_Layout:
      return mLayout(data, reinterpret_cast<struct MUIP_Toolbar_Layout *>(msg)->layout);
    case MUIM_Toolbar_ZoomPopup:
      return mZoomPopup(data);
    case MUIM_Toolbar_ToggleOutline:
      SetAttrs(data->document, MUIA_DocumentView_OutlineVisible,
               reinterpret_cast<struct MUIP_Toolbar_ToggleOutline *>(msg)->visible, TAG_DONE);
      return 1;
    case MUIM_Toolbar_DragAction:
      return mDragAction(data, reinterpret_cast<struct MUIP_Toolbar_DragAction *>(msg)->dragaction);
    // The rotate buttons send the view's own method ids to the toolbar, so the message can be
    // handed on unchanged.
    case MUIM_DocumentView_RotateRight:
    case MUIM_DocumentView_RotateLeft:
      return DoMethodA(data->document, msg);
  }
  return DoSuperMethodA(cl, obj, msg);
}

// Reserves sizeof(Data) for each toolbar, the space INST_DATA points to.
host::mui::CustomClassSlot toolbarClass("ToolbarClass", MUIC_Group, sizeof(Data),
                                        ToolbarDispatcher);

}  // namespace

ULONG create_ToolbarClass(void) {
  return toolbarClass.Create();
}
// MUI can remove a custom class only when none of its objects is left, so the toolbars must be
// disposed of first.
void delete_ToolbarClass(void) {
  toolbarClass.Delete();
}
Class *getToolbarClass(void) {
  return toolbarClass.Get();
}
struct MUI_CustomClass *getToolbarClassroot(void) {
  return toolbarClass.Custom();
}
