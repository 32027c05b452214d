// Area.mui: geometry, sizes, frames, backgrounds, the set-up/show/draw life cycle and the
// button input modes. The short-help text is an owned copy freed at disposal.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/graphics.h"
#include "host/mui/data.h"
#include "host/mui/handler.h"

namespace host::mui {

namespace {

// Every bit set rather than 0, because 0 is MUII_WindowBack, a background an object can really ask
// for.
constexpr IPTR kNoBackground = ~IPTR(0);
// Pushed to a held RelVerify button: the next count of MUIA_Timer is due.
constexpr ULONG kMethodRepeat = 0x8047030a;

IClass *areaClass() {
  static IClass *cl = MUI_GetClass(MUIC_Area);
  return cl;
}

// Border thickness in pixels per side, and the default spacing between border and contents,
// horizontal and vertical. raised picks the shading of the unselected state.
struct FrameSpec {
  WORD border, innerH, innerV;
  bool raised;
};

FrameSpec frameSpec(LONG type) {
  switch (type) {
    case MUIV_Frame_Button:
      return {2, 4, 2, true};
    case MUIV_Frame_ImageButton:
      return {2, 1, 1, true};
    case MUIV_Frame_Text:
      return {1, 2, 1, false};
    case MUIV_Frame_String:
      return {2, 2, 1, false};
    case MUIV_Frame_ReadList:
    case MUIV_Frame_InputList:
      return {2, 0, 0, false};
    case MUIV_Frame_Prop:
    case MUIV_Frame_Gauge:
    case MUIV_Frame_Slider:
      return {1, 0, 0, false};
    case MUIV_Frame_Group:
    case MUIV_Frame_Register:
      return {2, 4, 4, false};
    case MUIV_Frame_PopUp:
      return {2, 1, 1, true};
    default:
      return {0, 0, 0, false};
  }
}

// Used when the creator gave no MUIA_Background. Frames without an entry get kNoBackground, which
// makes BackgroundColor look on through the ancestors.
IPTR defaultBackground(LONG frame) {
  switch (frame) {
    case MUIV_Frame_Button:
    case MUIV_Frame_ImageButton:
    case MUIV_Frame_PopUp:
      return MUII_ButtonBack;
    case MUIV_Frame_String:
    case MUIV_Frame_InputList:
    case MUIV_Frame_ReadList:
      return MUII_TextBack;
    default:
      return kNoBackground;
  }
}

// Selection wins over any spec. Specs without a case of their own, image specs included, fall back
// to the plain background pen.
uint32_t specColor(IPTR spec, bool selected) {
  if (selected)
    return PenColor(MPEN_FILL);
  switch (spec) {
    case MUII_ButtonBack:
    case MUII_PopupBack:
      return PenColor(MPEN_HALFSHINE);
    case MUII_TextBack:
    case MUII_ListBack:
    case MUII_ReadListBack:
    case MUII_SHINE:
      return PenColor(MPEN_SHINE);
    case MUII_PropBack:
    case MUII_SliderBack:
    case MUII_HSHADOWBACK:
      return PenColor(MPEN_HALFSHADOW);
    case MUII_SelectedBack:
    case MUII_FILL:
    case MUII_ListCursor:
    case MUII_ListSelect:
      return PenColor(MPEN_FILL);
    case MUII_SHADOW:
      return PenColor(MPEN_SHADOW);
    default:
      return PenColor(MPEN_BACKGROUND);
  }
}

// Derives the offsets behind _mleft, _mtop, _mwidth and _mheight. A negative inner value means the
// frame's default, so an explicit 0 really removes the spacing. A button with no inner tags gets
// addleft 2+4=6, addtop 2+2=4, subwidth 4+4+4=12 and subheight 4+2+2=8; with MUIA_InnerLeft 0 that
// becomes addleft 2 and subwidth 8.
void computeSpacing(MUI_AreaData *d) {
  FrameSpec f = frameSpec(d->mad_FrameType);
  LONG l = d->mad_InnerLeft >= 0 ? d->mad_InnerLeft : f.innerH;
  LONG r = d->mad_InnerRight >= 0 ? d->mad_InnerRight : f.innerH;
  LONG t = d->mad_InnerTop >= 0 ? d->mad_InnerTop : f.innerV;
  LONG b = d->mad_InnerBottom >= 0 ? d->mad_InnerBottom : f.innerV;
  d->mad_addleft = static_cast<WORD>(f.border + l);
  d->mad_addtop = static_cast<WORD>(f.border + t);
  d->mad_subwidth = static_cast<WORD>(2 * f.border + l + r);
  d->mad_subheight = static_cast<WORD>(2 * f.border + t + b);
}

void setFlag(MUI_AreaData *d, ULONG flag, bool on) {
  if (on)
    d->mad_Flags |= flag;
  else
    d->mad_Flags &= ~flag;
}

// Establishes 0 <= min <= def <= max. The order matters: max is lifted to min before def is
// clamped, since std::clamp needs its low bound not above its high one. Where they conflict min
// wins: min 50, max 20, def 70 becomes 50, 50, 50.
void normalize(MUI_MinMax &m) {
  for (LONG *v : {&m.MinWidth, &m.MinHeight, &m.MaxWidth, &m.MaxHeight, &m.DefWidth, &m.DefHeight})
    *v = std::max<LONG>(*v, 0);
  m.MaxWidth = std::max(m.MaxWidth, m.MinWidth);
  m.MaxHeight = std::max(m.MaxHeight, m.MinHeight);
  m.DefWidth = std::clamp(m.DefWidth, m.MinWidth, m.MaxWidth);
  m.DefHeight = std::clamp(m.DefHeight, m.MinHeight, m.MaxHeight);
}

// Zero or less means "not fixed" and leaves the asked sizes alone.
void fixSize(LONG &min, LONG &max, LONG &def, LONG fixed) {
  if (fixed <= 0)
    return;
  min = max = def = fixed;
}

void drawFrame(Object *obj, MUI_AreaData *d) {
  FrameSpec f = frameSpec(d->mad_FrameType);
  if (!f.border)
    return;
  RastPort *rp = _rp(obj);
  LONG x1 = _left(obj), y1 = _top(obj), x2 = _right(obj), y2 = _bottom(obj);
  // Selecting inverts the relief, so a raised button looks pushed in while MADF_SELECTED is set.
  bool raised = f.raised != ((d->mad_Flags & MADF_SELECTED) != 0);
  int32_t light = raised ? MPEN_SHINE : MPEN_SHADOW, dark = raised ? MPEN_SHADOW : MPEN_SHINE;
  if (d->mad_FrameType == MUIV_Frame_Group || d->mad_FrameType == MUIV_Frame_Register)
    light = MPEN_HALFSHADOW, dark = MPEN_SHINE;
  // Draws one ring per border pixel, each a pixel further in: the outer one in the full pens, the
  // next in the half-tones. The bottom and right edges come second and so own the corners they
  // share with the top and left ones.
  for (WORD i = 0; i < f.border; ++i) {
    SetAPen(rp, i == 0 ? light : (raised ? MPEN_HALFSHINE : MPEN_HALFSHADOW));
    RectFill(rp, x1 + i, y1 + i, x2 - i, y1 + i);
    RectFill(rp, x1 + i, y1 + i, x1 + i, y2 - i);
    SetAPen(rp, i == 0 ? dark : (raised ? MPEN_HALFSHADOW : MPEN_HALFSHINE));
    RectFill(rp, x1 + i, y2 - i, x2 - i, y2 - i);
    RectFill(rp, x2 - i, y1 + i, x2 - i, y2 - i);
  }
}

// The held button's next MUIA_Timer count comes after ms.
void scheduleTick(Object *obj, ULONG ms) {
  // The 1 combined with the delay is the number of method words that follow, here just
  // kMethodRepeat. _app needs render info, so the object must be set up.
  DoMethod(_app(obj), MUIM_Application_PushMethod, obj, MUIV_PushMethod_Delay(ms) | 1,
           kMethodRepeat);
}

void stopTimer(Object *obj) {
  // Takes this object's queued repeats back out of the application. The render info check lets it
  // be called on an object that is not set up.
  if (MUI_RenderInfo *mri = muiRenderInfo(obj))
    DoMethod(mri->mri_ApplicationObject, MUIM_Application_UnpushMethod, obj, 0, kMethodRepeat);
}

// While the button stays pressed it repeats; with the pointer off it, it only waits.
IPTR repeat(Object *obj, MUI_AreaData *d) {
  // Ends the chain of ticks: a tick that arrives after the release or after hiding does not
  // schedule another. Testing MADF_SHOWN also ensures that _app is usable below, as areaCleanup
  // clears that flag along with the render info.
  if (!(d->mad_Flags & MADF_PRESSED) || !(d->mad_Flags & MADF_SHOWN))
    return 0;
  // applyTags has no case for MUIA_Timer, so the increment itself stores the count, and the set
  // serves to pass it up to the superclass. With the pointer off the button the count stands
  // still, but ticks go on so that counting resumes when the pointer returns.
  if (d->mad_Flags & MADF_SELECTED)
    set(obj, MUIA_Timer, ++d->mad_Timer);
  scheduleTick(obj, MUIV_Timer_Interval);
  return 0;
}

// Turns mouse messages into attribute changes. Immediate and Toggle are finished with the press;
// RelVerify goes on through moves until the button is released. Returning 0 leaves the event to
// others.
IPTR handleInput(Object *obj, MUI_AreaData *d, MUIP_HandleEvent *m) {
  IntuiMessage *im = m->imsg;
  MUI_EventHandlerNode *ehn = d->mad_InputHandler;
  if (!im || !ehn || (d->mad_Flags & MADF_DISABLED))
    return 0;
  // Whether a RelVerify press is in progress is kept in the handler's event mask: mouse moves are
  // requested at the press and dropped at the release.
  bool tracking = (ehn->ehn_Events & IDCMP_MOUSEMOVE) != 0;
  if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTDOWN && Inside(obj, im)) {
    switch (d->mad_InputMode) {
      case MUIV_InputMode_Immediate:
        set(obj, MUIA_Selected, TRUE);
        break;
      case MUIV_InputMode_Toggle:
        set(obj, MUIA_Selected, !(d->mad_Flags & MADF_SELECTED));
        break;
      case MUIV_InputMode_RelVerify:
        SetAttrs(obj, MUIA_Selected, TRUE, MUIA_Pressed, TRUE, TAG_DONE);
        // Moves are wanted from now on, even outside the object, to follow the pointer until the
        // release.
        ChangeHandlerEvents(obj, ehn, IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE);
        set(obj, MUIA_Timer, ++d->mad_Timer);
        scheduleTick(obj, MUIV_Timer_Delay);
        break;
    }
    return MUI_EventHandlerRC_Eat;
  }
  if (!tracking)
    return 0;
  if (im->Class == IDCMP_MOUSEMOVE) {
    // The selected look follows the pointer in and out, and changes without notification because
    // the click is not decided yet. Comparing first avoids a set for each move that crosses no
    // edge.
    if (Inside(obj, im) != ((d->mad_Flags & MADF_SELECTED) != 0))
      nnset(obj, MUIA_Selected, Inside(obj, im));
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class == IDCMP_MOUSEBUTTONS && im->Code == SELECTUP) {
    // Tracking and ticks end before the attributes change, so whatever the notifications trigger
    // finds the press already over.
    ChangeHandlerEvents(obj, ehn, IDCMP_MOUSEBUTTONS);
    stopTimer(obj);
    if (Inside(obj, im)) {  // a click: both notify
      set(obj, MUIA_Selected, FALSE);
      set(obj, MUIA_Pressed, FALSE);
    } else {
      // A release outside cancels the click: both flags are reset silently, and MUIA_NoNotify
      // stands first in the list for that.
      SetAttrs(obj, MUIA_NoNotify, TRUE, MUIA_Selected, FALSE, MUIA_Pressed, FALSE, TAG_DONE);
    }
    return MUI_EventHandlerRC_Eat;
  }
  return 0;
}

// Shared by OM_NEW and OM_SET. The first switch handles what may change at any time, the second
// what is accepted at creation alone. While creating, flags are just recorded, since there is
// nothing on screen to redraw or lay out.
void applyTags(Object *obj, MUI_AreaData *d, TagItem *tags, bool creating) {
  TagItem *state = tags;
  while (TagItem *t = NextTagItem(&state)) {
    IPTR v = t->ti_Data;
    switch (t->ti_Tag) {
      case MUIA_Selected: {
        // Compared before the flag is overwritten, so setting the same value again costs no
        // redraw.
        bool changed = ((d->mad_Flags & MADF_SELECTED) != 0) != (v != 0);
        setFlag(d, MADF_SELECTED, v);
        if (changed && !creating)
          MUI_Redraw(obj, MADF_DRAWOBJECT);
        break;
      }
      case MUIA_Pressed:
        setFlag(d, MADF_PRESSED, v);
        break;
      case MUIA_Disabled: {
        bool changed = ((d->mad_Flags & MADF_DISABLED) != 0) != (v != 0);
        setFlag(d, MADF_DISABLED, v);
        if (changed && !creating)
          MUI_Redraw(obj, MADF_DRAWOBJECT);
        break;
      }
      case MUIA_ShowMe: {
        bool changed = ((d->mad_Flags & MADF_SHOWME) != 0) != (v != 0);
        setFlag(d, MADF_SHOWME, v);
        // Before Setup the flag is enough, as ShowIfWanted reads it later. Once set up, the object
        // is hidden first and then the parent is laid out again, as its sizes may depend on which
        // children are wanted. A root object has no area as parent and starts from itself.
        if (changed && !creating && (d->mad_Flags & MADF_SETUP)) {
          if (!v)
            HideIfShown(obj);
          Object *parent = Parent(obj);
          Relayout(IsArea(parent) ? parent : obj);
        }
        break;
      }
      case MUIA_FillArea:
        setFlag(d, MADF_FILLAREA, v);
        break;
      case MUIA_Background:
        d->mad_Background = v;
        break;
      case MUIA_ShortHelp:
        std::free(d->mad_ShortHelp);
        d->mad_ShortHelp = v ? strdup(reinterpret_cast<const char *>(v)) : nullptr;
        break;
      case MUIA_CycleChain:
        d->mad_CycleChain = static_cast<WORD>(v);
        break;
      // weights take effect at the next layout (a balance bar asks for one)
      case MUIA_Weight:
        d->mad_HorizWeight = d->mad_VertWeight = static_cast<LONG>(v);
        break;
      case MUIA_HorizWeight:
        d->mad_HorizWeight = static_cast<LONG>(v);
        break;
      case MUIA_VertWeight:
        d->mad_VertWeight = static_cast<LONG>(v);
        break;
    }
    // The tags below feed the frame spacing, the input handler and the fixed sizes; a later OM_SET
    // of them has no effect here.
    if (!creating)
      continue;
    switch (t->ti_Tag) {
      case MUIA_Frame:
        d->mad_FrameType = static_cast<WORD>(v);
        break;
      case MUIA_InputMode:
        d->mad_InputMode = static_cast<WORD>(v);
        break;
      case MUIA_CustomBackfill:
        setFlag(d, MADF_CUSTOMBACKFILL, v);
        break;
      case MUIA_FixWidth:
        d->mad_FixWidth = static_cast<LONG>(v);
        break;
      case MUIA_FixHeight:
        d->mad_FixHeight = static_cast<LONG>(v);
        break;
      case MUIA_FixWidthTxt:
        d->mad_FixWidthTxt = reinterpret_cast<CONST_STRPTR>(v);
        break;
      case MUIA_InnerLeft:
        d->mad_InnerLeft = static_cast<WORD>(v);
        break;
      case MUIA_InnerRight:
        d->mad_InnerRight = static_cast<WORD>(v);
        break;
      case MUIA_InnerTop:
        d->mad_InnerTop = static_cast<WORD>(v);
        break;
      case MUIA_InnerBottom:
        d->mad_InnerBottom = static_cast<WORD>(v);
        break;
      case MUIA_ControlChar:
        d->mad_ControlChar = static_cast<UWORD>(v);
        break;
    }
  }
}

// The superclass makes the object first; its instance memory for this class is then constructed in
// place, which the atomics need. OM_DISPOSE runs the matching destructor.
IPTR areaNew(IClass *cl, Object *obj, opSet *m) {
  Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(m)));
  if (!o)
    return 0;
  auto *d = new (INST_DATA(cl, o)) MUI_AreaData{};
  // Defaults go in before the tags are applied so that the tags can override them. The -1 spacings
  // stand for the frame's own values.
  d->mad_Flags = MADF_SHOWME | MADF_FILLAREA;
  d->mad_HorizWeight = d->mad_VertWeight = 100;
  d->mad_Background = kNoBackground;
  d->mad_InnerLeft = d->mad_InnerRight = d->mad_InnerTop = d->mad_InnerBottom = -1;
  applyTags(o, d, m->ops_AttrList, true);
  // Has to wait for applyTags, as the default depends on the frame type. Looking for the tag
  // rather than its value keeps an explicit MUII_WindowBack, which is 0.
  if (!FindTagItem(MUIA_Background, m->ops_AttrList))
    d->mad_Background = defaultBackground(d->mad_FrameType);
  computeSpacing(d);
  return reinterpret_cast<IPTR>(o);
}

IPTR areaGet(MUI_AreaData *d, Object *obj, opGet *m) {
  IPTR *s = m->opg_Storage;
  switch (m->opg_AttrID) {
    case MUIA_Width:
      *s = static_cast<IPTR>(_width(obj));
      return TRUE;
    case MUIA_Height:
      *s = static_cast<IPTR>(_height(obj));
      return TRUE;
    // Edges can be negative, for instance in scrolled contents; going through SIPTR widens them
    // with their sign, so a caller who converts back to LONG reads -5 as -5.
    case MUIA_LeftEdge:
      *s = static_cast<IPTR>(static_cast<SIPTR>(_left(obj)));
      return TRUE;
    case MUIA_TopEdge:
      *s = static_cast<IPTR>(static_cast<SIPTR>(_top(obj)));
      return TRUE;
    case MUIA_RightEdge:
      *s = static_cast<IPTR>(static_cast<SIPTR>(_right(obj)));
      return TRUE;
    case MUIA_BottomEdge:
      *s = static_cast<IPTR>(static_cast<SIPTR>(_bottom(obj)));
      return TRUE;
    case MUIA_ShowMe:
      *s = (d->mad_Flags & MADF_SHOWME) != 0;
      return TRUE;
    case MUIA_Selected:
      *s = (d->mad_Flags & MADF_SELECTED) != 0;
      return TRUE;
    case MUIA_Pressed:
      *s = (d->mad_Flags & MADF_PRESSED) != 0;
      return TRUE;
    case MUIA_Timer:
      *s = d->mad_Timer;
      return TRUE;
    case MUIA_Disabled:
      *s = (d->mad_Flags & MADF_DISABLED) != 0;
      return TRUE;
    case MUIA_ShortHelp:
      *s = reinterpret_cast<IPTR>(d->mad_ShortHelp);
      return TRUE;
    case MUIA_CycleChain:
      *s = static_cast<IPTR>(d->mad_CycleChain);
      return TRUE;
    case MUIA_InputMode:
      *s = static_cast<IPTR>(d->mad_InputMode);
      return TRUE;
    case MUIA_HorizWeight:
      *s = static_cast<IPTR>(d->mad_HorizWeight);
      return TRUE;
    case MUIA_VertWeight:
      *s = static_cast<IPTR>(d->mad_VertWeight);
      return TRUE;
  }
  // Tells the dispatcher to ask the superclass.
  return FALSE;
}

// The base answer is "min 0, as large as you like". It adds instead of assigning because classes
// accumulate into one structure that AskMinMax starts at zero; AskMinMax also cuts the sum back to
// MUI_MAXMAX.
IPTR areaAskMinMax(MUI_AreaData *, MUIP_AskMinMax *m) {
  m->MinMaxInfo->MaxWidth += MUI_MAXMAX;
  m->MinMaxInfo->MaxHeight += MUI_MAXMAX;
  return 0;
}

// Render info is stored before anything else because _win reads it. The node for button input is
// owned by this object and lives until areaCleanup. MADF_SETUP is set here, so a subclass that
// refuses before calling up leaves the object not set up.
IPTR areaSetup(IClass *cl, Object *obj, MUI_AreaData *d, MUIP_Setup *m) {
  d->mad_RenderInfo.store(m->RenderInfo, std::memory_order_release);
  d->mad_Font = DefaultFont();
  d->mad_Flags |= MADF_SETUP;
  if (d->mad_ControlChar)
    AddKeyObject(_win(obj), obj);
  if (d->mad_InputMode != MUIV_InputMode_None) {
    auto *ehn = new MUI_EventHandlerNode{};
    InitHandler(ehn, obj, cl);
    d->mad_InputHandler = ehn;
    DoMethod(_win(obj), MUIM_Window_AddEventHandler, ehn);
  }
  return TRUE;
}

IPTR areaCleanup(Object *obj, MUI_AreaData *d) {
  if (!(d->mad_Flags & MADF_SETUP))
    return 0;
  // Must come before the render info is cleared, since it finds the application through it.
  stopTimer(obj);
  MUI_RenderInfo *mri = d->mad_RenderInfo.load();
  Object *win = mri ? mri->mri_WindowObject : nullptr;
  if (d->mad_InputHandler) {
    // The window has to let go of the node before it is deleted.
    DoMethod(win, MUIM_Window_RemEventHandler, d->mad_InputHandler);
    delete d->mad_InputHandler;
    d->mad_InputHandler = nullptr;
  }
  if (win)
    ForgetHandlersOf(win, obj);
  // MADF_SHOWN goes too, so an object cleaned up without a Hide no longer counts as drawable.
  d->mad_Flags &= ~(MADF_SETUP | MADF_SHOWN);
  d->mad_RenderInfo.store(nullptr, std::memory_order_release);
  return 0;
}

IPTR areaDraw(Object *obj, MUI_AreaData *d, MUIP_Draw *m) {
  // A draw with MADF_DRAWUPDATE alone leaves background and frame untouched, so a subclass can
  // repaint just a part of its contents.
  if (!(m->flags & MADF_DRAWOBJECT) || !(d->mad_Flags & MADF_SHOWN))
    return 0;
  if (d->mad_Flags & MADF_FILLAREA)
    FillBackground(obj, _mleft(obj), _mtop(obj), _mright(obj), _mbottom(obj));
  if (d->mad_FrameType != MUIV_Frame_None) {
    // Four strips cover the ring between outer and inner box. For a 100x20 button at 0,0 the inner
    // box is 6..93 by 4..15, so they are rows 0..3, rows 16..19, and columns 0..5 and 94..99
    // beside it. Strips with no width or height are dropped by FillBackground. The frame is drawn
    // last, over them.
    if (d->mad_Flags & MADF_FILLAREA) {  // the frame's own inner spacing
      FillBackground(obj, _left(obj), _top(obj), _right(obj), _mtop(obj) - 1);
      FillBackground(obj, _left(obj), _mbottom(obj) + 1, _right(obj), _bottom(obj));
      FillBackground(obj, _left(obj), _mtop(obj), _mleft(obj) - 1, _mbottom(obj));
      FillBackground(obj, _mright(obj) + 1, _mtop(obj), _right(obj), _mbottom(obj));
    }
    drawFrame(obj, d);
  }
  return 0;
}

// The message carries window coordinates, but the box is kept relative to mad_Frame, so moving a
// frame's origin shifts its contents without placing them again. With windowX() 100, a left of 110
// is stored as 10, and _left gives 110 again.
IPTR areaLayout(MUI_AreaData *d, MUIP_Layout *m) {
  const MUI_Frame *f = d->mad_Frame.load(std::memory_order_relaxed);
  d->mad_Left.store(m->left - (f ? f->windowX() : 0), std::memory_order_relaxed);
  d->mad_Top.store(m->top - (f ? f->windowY() : 0), std::memory_order_relaxed);
  d->mad_Width.store(std::max<LONG>(m->width, 0), std::memory_order_relaxed);
  d->mad_Height.store(std::max<LONG>(m->height, 0), std::memory_order_relaxed);
  d->mad_Flags |= MADF_INLAYOUT;
  return TRUE;
}

IPTR areaTextDim(Object *obj, MUIP_TextDim *m) {
  if (!m->text)
    return 0;
  size_t len = m->len < 0 ? std::strlen(m->text) : static_cast<size_t>(m->len);
  TextFont *font = _font(obj) ? _font(obj) : DefaultFont();
  LONG w = FontTextLength(font, Latin1ToUtf8(std::string_view(m->text, len)));
  // Height in the upper half, width in the lower: 16 high and 50 wide gives 0x00100032. The mask
  // keeps the width out of the height's bits.
  return static_cast<IPTR>((static_cast<ULONG>(font->tf_YSize) << 16) |
                           (static_cast<ULONG>(w) & 0xffff));
}

IPTR areaText(Object *obj, MUIP_Text *m) {
  if (!m->text || !muiRenderInfo(obj))
    return 0;
  size_t len = m->len < 0 ? std::strlen(m->text) : static_cast<size_t>(m->len);
  RastPort *rp = _rp(obj);
  TextFont *font = _font(obj) ? _font(obj) : DefaultFont();
  SetFont(rp, font);
  SetAPen(rp, MPEN_TEXT);
  SetDrMd(rp, JAM1);
  // Text too long for the box is cut at its edges. The rectangle is inclusive, hence the -1, and
  // PopClip below has to match this push.
  PushClipRect(rp, m->left, m->top, m->left + m->width - 1, m->top + m->height - 1);
  // Centres the line and moves to its baseline: top 100, height 20, font height 12 and baseline 9
  // give 100+4+9=113.
  Move(rp, m->left, m->top + (m->height - font->tf_YSize) / 2 + font->tf_Baseline);
  Text(rp, m->text, len);
  PopClip(rp);
  return 0;
}

}  // namespace

// Does not check the class: obj must be an area, so callers holding any other kind of object test
// IsArea first.
MUI_AreaData *AreaData(Object *obj) {
  return static_cast<MUI_AreaData *>(INST_DATA(areaClass(), obj));
}
bool IsArea(Object *obj) {
  return IsInstanceOf(obj, areaClass());
}
bool Shown(Object *obj) {
  return IsArea(obj) && (AreaData(obj)->mad_Flags & MADF_SHOWN);
}
// Unlike Shown this has no class check, so obj must be an area.
bool Wanted(Object *obj) {
  return AreaData(obj)->mad_Flags & MADF_SHOWME;
}

// Collects the content sizes from the class chain, applies the fixed sizes, then adds frame and
// spacing to get the outer sizes kept in mad_MinMax. Fixed sizes therefore mean the contents:
// MUIA_FixWidth 50 on a default button gives an outer width of 62.
void AskMinMax(Object *obj) {
  MUI_AreaData *d = AreaData(obj);
  MUI_MinMax mm{};
  DoMethod(obj, MUIM_AskMinMax, &mm);
  if (d->mad_FixWidthTxt) {
    TextFont *font = d->mad_Font ? d->mad_Font : DefaultFont();
    mm.MinWidth = mm.DefWidth = mm.MaxWidth =
        FontTextLength(font, Latin1ToUtf8(d->mad_FixWidthTxt));
  }
  // Applied after the text width, so a positive MUIA_FixWidth wins over MUIA_FixWidthTxt.
  fixSize(mm.MinWidth, mm.MaxWidth, mm.DefWidth, d->mad_FixWidth);
  fixSize(mm.MinHeight, mm.MaxHeight, mm.DefHeight, d->mad_FixHeight);
  normalize(mm);
  mm.MinWidth += d->mad_subwidth, mm.DefWidth += d->mad_subwidth, mm.MaxWidth += d->mad_subwidth;
  mm.MinHeight += d->mad_subheight, mm.DefHeight += d->mad_subheight,
      mm.MaxHeight += d->mad_subheight;
  // Cuts the maximum back, but never below the minimum: a content maximum of 10050 plus 12 of
  // spacing becomes 10000. The default may now lie above the maximum, which the second normalize
  // puts right.
  mm.MaxWidth = std::max(std::min<LONG>(mm.MaxWidth, MUI_MAXMAX), mm.MinWidth);
  mm.MaxHeight = std::max(std::min<LONG>(mm.MaxHeight, MUI_MAXMAX), mm.MinHeight);
  normalize(mm);
  d->mad_MinMax = mm;
}

void Place(Object *obj, LONG left, LONG top, LONG width, LONG height) {
  DoMethod(obj, MUIM_Layout, left, top, width, height, 0);
}

void SetupTree(Object *obj, MUI_RenderInfo *mri) {
  MUI_AreaData *d = AreaData(obj);
  // Setting up twice would register a second input handler, so an object already set up is left
  // alone. When Setup is refused the render info is taken back, and muiRenderInfo gives NULL
  // again.
  if (d->mad_Flags & MADF_SETUP)
    return;
  d->mad_RenderInfo.store(mri,
                          std::memory_order_release);  // _win and _app work from the start of Setup
  if (!DoMethod(obj, MUIM_Setup, mri))
    d->mad_RenderInfo.store(nullptr, std::memory_order_release);
}

void ShowIfWanted(Object *obj) {
  MUI_AreaData *d = AreaData(obj);
  // One comparison checks three bits: set up and wanted must be set, shown must be clear.
  if ((d->mad_Flags & (MADF_SETUP | MADF_SHOWME | MADF_SHOWN)) != (MADF_SETUP | MADF_SHOWME))
    return;
  DoMethod(obj, MUIM_Show);
}

void HideIfShown(Object *obj) {
  if (Shown(obj))
    DoMethod(obj, MUIM_Hide);
}

void DrawObject(Object *obj, ULONG flags) {
  if (Shown(obj))
    DoMethod(obj, MUIM_Draw, flags);
}

// Starts from the outer box and cuts it with the inner box of each virtual group above. Rows
// 90..130 in a group showing 10..100 leave 90..100; rows 110..130 leave 110..100, which is empty
// and returns false.
bool VisibleRect(Object *obj, LONG &x1, LONG &y1, LONG &x2, LONG &y2) {
  x1 = _left(obj), y1 = _top(obj), x2 = _right(obj), y2 = _bottom(obj);
  for (Object *p = Parent(obj); IsArea(p); p = Parent(p)) {
    if (!IsGroup(p) || !Group(p)->isVirtual)
      continue;
    x1 = std::max(x1, _mleft(p)), y1 = std::max(y1, _mtop(p));
    x2 = std::min(x2, _mright(p)), y2 = std::min(y2, _mbottom(p));
  }
  return x1 <= x2 && y1 <= y2;
}

// The nearest object with its own background decides, and it is that object's selection that
// counts, not obj's: a selected object without a background keeps the colour of its ancestor.
uint32_t BackgroundColor(Object *obj) {
  for (Object *o = obj; IsArea(o); o = Parent(o)) {
    MUI_AreaData *d = AreaData(o);
    if (d->mad_Background != kNoBackground)
      return specColor(d->mad_Background, d->mad_Flags & MADF_SELECTED);
  }
  return specColor(MUII_WindowBack, false);
}

void FillBackground(Object *obj, LONG x1, LONG y1, LONG x2, LONG y2) {
  if (x2 < x1 || y2 < y1 || !muiRenderInfo(obj))
    return;
  // Looks for a custom backfill no further than the first object with its own background. The
  // method goes to the object that asked for it, which may be an ancestor of obj, while the
  // rectangle stays in window coordinates.
  for (Object *o = obj; IsArea(o); o = Parent(o)) {
    MUI_AreaData *d = AreaData(o);
    if (d->mad_Flags & MADF_CUSTOMBACKFILL) {
      DoMethod(o, MUIM_Backfill, x1, y1, x2, y2, 0, 0);
      return;
    }
    if (d->mad_Background != kNoBackground)
      break;
  }
  SetAPenColor(_rp(obj), BackgroundColor(obj));
  RectFill(_rp(obj), x1, y1, x2, y2);
}

// Applies a size change with as little layout as possible. Each step up asks the parent again, as
// its sizes may build on the child's. If a 60 wide child now needs 80, the loop moves on to its
// parent; if the parent's box still suits it, only that parent is placed again, in its present
// box. Reaching the root leaves the work to the window.
void Relayout(Object *obj) {
  if (!IsArea(obj) || !(AreaData(obj)->mad_Flags & MADF_SETUP))
    return;
  Object *o = obj;
  for (;;) {  // up to the first object whose place still suits its new sizes
    AskMinMax(o);
    const MUI_MinMax &mm = AreaData(o)->mad_MinMax;
    bool fits = _width(o) >= mm.MinWidth && _width(o) <= mm.MaxWidth &&
                _height(o) >= mm.MinHeight && _height(o) <= mm.MaxHeight;
    Object *parent = Parent(o);
    if (!IsArea(parent)) {
      if (IsWindow(parent))
        RelayoutWindow(parent, true);
      return;
    }
    if (fits)
      break;
    o = parent;
  }
  // Geometry must be final when Show runs, so the object is hidden, placed and shown again in that
  // order. One that was hidden before stays hidden with its new layout.
  bool wasShown = Shown(o);
  HideIfShown(o);
  Place(o, _left(o), _top(o), _width(o), _height(o));
  if (!wasShown)
    return;
  ShowIfWanted(o);
  MUI_Redraw(o, MADF_DRAWOBJECT);
}

IPTR AreaDispatcher(IClass *cl, Object *obj, Msg msg) {
  switch (msg->MethodID) {
    case OM_NEW:
      return areaNew(cl, obj, reinterpret_cast<opSet *>(msg));
    // The parent lets go first, then Hide and Cleanup undo the object's life cycle. They are sent
    // as methods, so subclass versions run as well.
    case OM_DETACH: {
      Object *parent = Parent(obj);
      if (IsGroup(parent))
        DoMethod(parent, OM_REMMEMBER, obj);
      else if (IsWindow(parent))
        DetachRoot(parent);
      HideIfShown(obj);
      if (AreaData(obj)->mad_Flags & MADF_SETUP)
        DoMethod(obj, MUIM_Cleanup);
      return DoSuperMethodA(cl, obj, msg);
    }
    // The superclass call comes last because it frees the memory that the instance data lives in.
    case OM_DISPOSE: {
      auto *d = static_cast<MUI_AreaData *>(INST_DATA(cl, obj));
      std::free(d->mad_ShortHelp);
      d->~MUI_AreaData();
      return DoSuperMethodA(cl, obj, msg);
    }
    // Own state is updated before the superclass sees the tags, so a get made from there already
    // returns the new values.
    case OM_SET:
      applyTags(obj, static_cast<MUI_AreaData *>(INST_DATA(cl, obj)),
                reinterpret_cast<opSet *>(msg)->ops_AttrList, false);
      return DoSuperMethodA(cl, obj, msg);
    case OM_GET:
      if (areaGet(static_cast<MUI_AreaData *>(INST_DATA(cl, obj)), obj,
                  reinterpret_cast<opGet *>(msg)))
        return TRUE;
      return DoSuperMethodA(cl, obj, msg);
    case MUIM_AskMinMax:
      return areaAskMinMax(static_cast<MUI_AreaData *>(INST_DATA(cl, obj)),
                           reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Setup:
      return areaSetup(cl, obj, static_cast<MUI_AreaData *>(INST_DATA(cl, obj)),
                       reinterpret_cast<MUIP_Setup *>(msg));
    case MUIM_Cleanup:
      return areaCleanup(obj, static_cast<MUI_AreaData *>(INST_DATA(cl, obj)));
    case MUIM_Show:
      static_cast<MUI_AreaData *>(INST_DATA(cl, obj))->mad_Flags |= MADF_SHOWN;
      return TRUE;
    case MUIM_Hide:
      static_cast<MUI_AreaData *>(INST_DATA(cl, obj))->mad_Flags &= ~MADF_SHOWN;
      return TRUE;
    case MUIM_Draw:
      return areaDraw(obj, static_cast<MUI_AreaData *>(INST_DATA(cl, obj)),
                      reinterpret_cast<MUIP_Draw *>(msg));
    case MUIM_Layout:
      return areaLayout(static_cast<MUI_AreaData *>(INST_DATA(cl, obj)),
                        reinterpret_cast<MUIP_Layout *>(msg));
    case MUIM_HandleEvent:
      return handleInput(obj, static_cast<MUI_AreaData *>(INST_DATA(cl, obj)),
                         reinterpret_cast<MUIP_HandleEvent *>(msg));
    // Default for objects with MUIA_CustomBackfill whose class does not override the method. It
    // fills directly, because FillBackground would send MUIM_Backfill again and never end.
    case MUIM_Backfill: {
      auto *m = reinterpret_cast<MUIP_Backfill *>(msg);
      if (!muiRenderInfo(obj) || m->right < m->left || m->bottom < m->top)
        return 0;
      SetAPenColor(_rp(obj), BackgroundColor(obj));
      RectFill(_rp(obj), m->left, m->top, m->right, m->bottom);
      return 0;
    }
    case MUIM_DrawBackground: {
      auto *m = reinterpret_cast<MUIP_DrawBackground *>(msg);
      // Converts a size to inclusive edges: left 10 and width 5 fill columns 10..14.
      if (m->width > 0 && m->height > 0)
        FillBackground(obj, m->left, m->top, m->left + m->width - 1, m->top + m->height - 1);
      return 0;
    }
    case MUIM_TextDim:
      return areaTextDim(obj, reinterpret_cast<MUIP_TextDim *>(msg));
    case MUIM_Text:
      return areaText(obj, reinterpret_cast<MUIP_Text *>(msg));
    case MUIM_GoActive:
      static_cast<MUI_AreaData *>(INST_DATA(cl, obj))->mad_Flags |= MADF_ACTIVE;
      return 0;
    case MUIM_GoInactive:
      static_cast<MUI_AreaData *>(INST_DATA(cl, obj))->mad_Flags &= ~MADF_ACTIVE;
      return 0;
    case kMethodRepeat:
      return repeat(obj, static_cast<MUI_AreaData *>(INST_DATA(cl, obj)));
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui

// Does nothing for an object that is hidden or scrolled fully out of view. Drawing is clipped to
// the visible part so that scrolled contents do not spill over their group, and the same rectangle
// is then reported as damaged and presented.
void MUI_Redraw(Object *obj, ULONG flags) {
  using namespace host::mui;
  if (!Shown(obj) || !muiRenderInfo(obj))
    return;
  LONG x1, y1, x2, y2;
  if (!VisibleRect(obj, x1, y1, x2, y2))
    return;
  RastPort *rp = _rp(obj);
  PushClipRect(rp, x1, y1, x2, y2);
  DoMethod(obj, MUIM_Draw, flags);
  PopClip(rp);
  Damage(_win(obj), x1, y1, x2, y2);
  Present(_win(obj));
}

// The region itself serves as the handle, and passes to MUI_RemoveClipRegion on success. On NULL
// no clip was pushed, and removing a NULL handle does nothing, so the pair stays balanced.
APTR MUI_AddClipRegion(struct MUI_RenderInfo *mri, struct Region *region) {
  if (!mri || !mri->mri_RastPort || !region)
    return nullptr;
  PushClip(mri->mri_RastPort, host::RegionCairo(region));
  return region;
}

void MUI_RemoveClipRegion(struct MUI_RenderInfo *mri, APTR handle) {
  if (!mri || !handle)
    return;
  // Pops the newest clip whatever the handle, so clips must be removed in the reverse order of
  // adding.
  PopClip(mri->mri_RastPort);
  DisposeRegion(static_cast<Region *>(handle));
}
