// String.mui: editing, the cursor, scrolling the text to keep the cursor in sight. A click
// makes the field the window's active object, which gets the keys before every handler.
#include "host/mui/widgets/string.h"

#include "host/display/display.h"
#include "host/graphics.h"
#include "host/mui/handler.h"
#include "host/mui/window.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace host::mui {

namespace {

// Runs a one-line text field from a per-object StringState shared by the dispatcher's cases.
// Program changes enter through OM_SET and apply; keys, pastes and clicks enter through
// handleEvent, and the edits among them go through edited, which sets the contents attribute so
// that both paths meet in apply. draw works out the scroll position, which columnAt later uses to
// turn a click into a cursor place. The event handler is in the window's list from MUIM_Show to
// MUIM_Hide, and the active flag follows MUIM_GoActive and MUIM_GoInactive.
constexpr UWORD kRawV = 0x34, kRawKeypadEnter = 0x43, kRawF1 = 0x50, kRawKeypadFirst = 0x5A,
                kRawKeypadLast = 0x5E;

// cursor and scroll are byte indexes into contents, one byte being one character. A cursor equal
// to the size stands after the last character.
struct StringState {
  std::string contents;
  std::string accept;  // empty: any character
  LONG format = MUIV_String_Format_Left;
  size_t cursor = 0, scroll = 0, maxlen = 0;
  // mouseAdded tells whether the node below is in the window's handler list, so that it is added
  // once and removed once. The node serves keys as well as clicks.
  bool active = false, mouseAdded = false;
  MUI_EventHandlerNode mouse{};
};

// Instance memory is raw, so it holds just a pointer: OM_NEW makes the state with new, which runs
// the string constructors, and OM_DISPOSE deletes it.
struct Data {
  StringState *s;
};

StringState &state(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->s;
}

void clip(StringState &s) {
  // The limit counts the terminator: with maxlen 5 at most 4 characters stay, and the excess is
  // cut from the end.
  if (s.maxlen > 0 && s.contents.size() > s.maxlen - 1)
    s.contents.resize(s.maxlen - 1);
  s.cursor = std::min(s.cursor, s.contents.size());
}

void redraw(Object *obj) {
  if (_flags(obj) & MADF_SHOWN)
    MUI_Redraw(obj, MADF_DRAWUPDATE);
}

// Tells the notifications about an edit made by the user.
void edited(Object *obj, StringState &s) {
  // SetAttrs comes back through OM_SET to apply, which assigns contents and moves the cursor to
  // the end. The copy keeps the passed text apart from the string being assigned; the saved cursor
  // undoes the move.
  const std::string copy = s.contents;
  const size_t cursor = s.cursor;
  SetAttrs(obj, MUIA_String_Contents, copy.c_str(), TAG_DONE);
  // A notification may have set shorter contents meanwhile, so the saved position is limited
  // again.
  s.cursor = std::min(cursor, s.contents.size());
  redraw(obj);
}

void activate(Object *obj, StringState &s, bool on) {
  if (s.active == on)
    return;
  s.active = on;
  redraw(obj);
}

void insert(Object *obj, StringState &s, const std::string &latin1) {
  std::string clean;
  // Control characters are dropped, so a pasted "a\nb" arrives as "ab". Without the unsigned cast,
  // accented letters would be negative where char is signed and be dropped too.
  for (char c : latin1)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F &&
        (s.accept.empty() || s.accept.find(c) != std::string::npos))
      clean += c;
  if (clean.empty())
    return;
  // In a full field the end gives way: with maxlen 5, "abcd" and the cursor at 1, inserting "X"
  // leaves "aXbc" and the cursor at 2.
  s.contents.insert(s.cursor, clean);
  s.cursor += clean.size();
  clip(s);
  edited(obj, s);
}

// The window column the visible text starts at: the format's place while the whole text
// fits, else the left edge (the text scrolls to keep the cursor in sight).
LONG textLeft(Object *obj, StringState &s) {
  const LONG left = _mleft(obj) + 1;
  if (s.format == MUIV_String_Format_Left || s.scroll > 0)
    return left;
  const LONG room = std::max<LONG>(_mwidth(obj) - 3, 1);
  // With an inner width of 103, room is 100; a text 40 wide leaves 60 spare, so it starts 60
  // further right when right-aligned and 30 when centred.
  const LONG spare = room - TextLength(_rp(obj), s.contents.data(), s.contents.size());
  if (spare <= 0)
    return left;
  return left + (s.format == MUIV_String_Format_Right ? spare : spare / 2);
}

// Index of the character boundary nearest to window column x.
size_t columnAt(Object *obj, StringState &s, LONG x) {
  RastPort *rp = _rp(obj);
  const LONG left = textLeft(obj, s);
  size_t best = s.scroll;
  // Takes the last boundary at most two pixels right of x. With left 10 and letters 8 wide, x 15
  // gives the first boundary and x 16 the second. A click before the text keeps the first visible
  // index.
  for (size_t i = s.scroll; i <= s.contents.size(); ++i) {
    const LONG w = TextLength(rp, s.contents.data() + s.scroll, i - s.scroll);
    if (left + w <= x + 2)
      best = i;
  }
  return best;
}

// Keys while active. Raw key presses of the typing block are eaten, so that the window's other
// handlers (a space turns the page) do not see them; the characters come as vanilla keys.
IPTR keys(Object *obj, StringState &s, const IntuiMessage *im) {
  // The event is eaten even when insert drops the character.
  if (im->Class == IDCMP_VANILLAKEY) {
    insert(obj, s, std::string(1, char(im->Code)));
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Code & IECODE_UP_PREFIX)
    return 0;
  const bool control = im->Qualifier & IEQUALIFIER_CONTROL;
  const bool shift = im->Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT);
  switch (im->Code) {
    case RAWKEY_RETURN:
    case kRawKeypadEnter:
      set(obj, MUIA_String_Acknowledge, s.contents.c_str());
      return MUI_EventHandlerRC_Eat;
    case RAWKEY_ESCAPE:
      set(_win(obj), MUIA_Window_ActiveObject, nullptr);
      return MUI_EventHandlerRC_Eat;
    // These leave before the typing test at the end, so that the window's other handlers still get
    // them.
    case RAWKEY_TAB:
    case RAWKEY_PAGEUP:
    case RAWKEY_PAGEDOWN:
      return 0;
    case RAWKEY_CRSRLEFT:
      // Subtracting the comparison takes off 1 or 0, so the unsigned index cannot wrap below zero.
      s.cursor = shift ? 0 : s.cursor - (s.cursor > 0);
      redraw(obj);
      return MUI_EventHandlerRC_Eat;
    case RAWKEY_CRSRRIGHT:
      s.cursor = shift ? s.contents.size() : std::min(s.cursor + 1, s.contents.size());
      redraw(obj);
      return MUI_EventHandlerRC_Eat;
    case RAWKEY_HOME:
      s.cursor = 0;
      redraw(obj);
      return MUI_EventHandlerRC_Eat;
    case RAWKEY_END:
      s.cursor = s.contents.size();
      redraw(obj);
      return MUI_EventHandlerRC_Eat;
    case RAWKEY_BACKSPACE:
      if (s.cursor > 0) {
        s.contents.erase(--s.cursor, 1);
        edited(obj, s);
      }
      return MUI_EventHandlerRC_Eat;
    case RAWKEY_DELETE:
      if (s.cursor < s.contents.size()) {
        s.contents.erase(s.cursor, 1);
        edited(obj, s);
      }
      return MUI_EventHandlerRC_Eat;
  }
  if (control && im->Code == kRawV) {
    insert(obj, s, Utf8ToLatin1(qiro::display::Display::get().clipboardText()));
    return MUI_EventHandlerRC_Eat;
  }
  const bool typing =
      im->Code < kRawF1 || (im->Code >= kRawKeypadFirst && im->Code <= kRawKeypadLast);
  // Key presses held with Control are passed on, apart from those handled above, so other handlers
  // can use them as shortcuts.
  return typing && !control ? MUI_EventHandlerRC_Eat : 0;
}

IPTR handleEvent(Object *obj, StringState &s, MUIP_HandleEvent *msg) {
  const IntuiMessage *im = msg->imsg;
  if (!im)
    return 0;
  if (im->Class == IDCMP_RAWKEY || im->Class == IDCMP_VANILLAKEY)
    return s.active ? keys(obj, s, im) : 0;
  if (im->Class != IDCMP_MOUSEBUTTONS || im->Code != SELECTDOWN)
    return 0;
  if (!Inside(obj, im))
    return 0;
  // The cursor is placed before the field is activated, so a redraw on activation already shows it
  // there.
  s.cursor = columnAt(obj, s, im->MouseX);
  set(_win(obj), MUIA_Window_ActiveObject, obj);
  // Needed when the field is active already: activate then returns early and draws nothing.
  redraw(obj);
  return MUI_EventHandlerRC_Eat;
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  TextFont *f = _font(obj);
  MUI_MinMax *mm = msg->MinMaxInfo;
  // The sizes are added to what the superclass put in. With a font 8 wide, the minimum grows by 32
  // and the default by 96.
  mm->MinWidth += 4 * f->tf_XSize;
  mm->DefWidth += 12 * f->tf_XSize;
  mm->MaxWidth = MUI_MAXMAX;
  mm->MinHeight += f->tf_YSize + 2;
  mm->DefHeight += f->tf_YSize + 2;
  mm->MaxHeight = mm->DefHeight;
  return 0;
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return 0;
  StringState &s = state(cl, obj);
  RastPort *rp = _rp(obj);
  // Measuring and drawing below use the raster port's font, so the field's own is set first and
  // the old one is put back at the end.
  TextFont *const old = rp->Font;
  SetFont(rp, _font(obj));
  const LONG room = std::max<LONG>(_mwidth(obj) - 3, 1);
  // The cursor went left of the visible part: the text scrolls back just far enough to start at
  // it.
  s.scroll = std::min(s.scroll, s.cursor);
  // The cursor went past the right edge: characters leave on the left until the part before it
  // fits. The loop ends at the cursor even if a single letter is wider than the room.
  while (s.scroll < s.cursor &&
         TextLength(rp, s.contents.data() + s.scroll, s.cursor - s.scroll) > room)
    ++s.scroll;
  const LONG left = textLeft(obj, s);
  SetAPen(rp, MPEN_SHINE);
  RectFill(rp, _mleft(obj), _mtop(obj), _mright(obj), _mbottom(obj));
  // The text is drawn from scroll to its end, however long, and the clip cuts what passes the
  // right edge.
  PushClipRect(rp, _mleft(obj), _mtop(obj), _mright(obj), _mbottom(obj));
  const LONG top = _mtop(obj) + (_mheight(obj) - _font(obj)->tf_YSize) / 2;
  SetAPen(rp, MPEN_TEXT);
  SetDrMd(rp, JAM1);
  Move(rp, left, top + _font(obj)->tf_Baseline);
  Text(rp, s.contents.data() + s.scroll, s.contents.size() - s.scroll);
  if (s.active) {
    const LONG cx = left + TextLength(rp, s.contents.data() + s.scroll, s.cursor - s.scroll);
    SetAPen(rp, MPEN_MARK);
    RectFill(rp, cx, top, cx, top + _font(obj)->tf_YSize - 1);
  }
  PopClip(rp);
  rp->Font = old;
  return 0;
}

void apply(Object *obj, StringState &s, TagItem *tags) {
  TagItem *ts = tags;
  while (TagItem *t = NextTagItem(&ts)) {
    switch (t->ti_Tag) {
      case MUIA_String_Contents:
        // NULL empties the field. The accept list is not applied here, but the length limit is.
        s.contents = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "";
        s.cursor = s.contents.size();
        clip(s);
        redraw(obj);
        break;
      case MUIA_String_BufferPos:
        // A position past the end becomes the end.
        s.cursor = size_t(t->ti_Data);
        clip(s);
        redraw(obj);
        break;
      case MUIA_String_Active:
        // _win needs the render info, so the request is ignored while the object has none. The
        // active flag itself is left to activate.
        if (muiRenderInfo(obj))
          set(_win(obj), MUIA_Window_ActiveObject, t->ti_Data ? obj : nullptr);
        break;
    }
  }
}

}  // namespace

const ULONG StringDataSize = sizeof(Data);

DISPATCHER(StringDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      auto *ops = reinterpret_cast<opSet *>(msg);
      Object *o = DoSuperNew(cl, obj, MUIA_Frame, MUIV_Frame_String, MUIA_Background, MUII_TextBack,
                             TAG_MORE, ops->ops_AttrList);
      if (!o)
        return 0;
      auto *s = new StringState;
      static_cast<Data *>(INST_DATA(cl, o))->s = s;
      // The limit must be known before apply runs, since clip uses it on the initial contents.
      s->maxlen = size_t(GetTagData(MUIA_String_MaxLen, 0, ops->ops_AttrList));
      if (auto *accept =
              reinterpret_cast<const char *>(GetTagData(MUIA_String_Accept, 0, ops->ops_AttrList)))
        s->accept = accept;
      s->format = LONG(GetTagData(MUIA_String_Format, MUIV_String_Format_Left, ops->ops_AttrList));
      InitHandler(&s->mouse, o, cl);
      apply(o, *s, ops->ops_AttrList);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      delete static_cast<Data *>(INST_DATA(cl, obj))->s;
      return DoSuperMethodA(cl, obj, msg);
    case OM_SET:
      // The state changes before the superclass sees the attributes, so notifications sent from
      // there read the new values.
      apply(obj, state(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList);
      break;
    case OM_GET: {
      auto *g = reinterpret_cast<opGet *>(msg);
      StringState &s = state(cl, obj);
      switch (g->opg_AttrID) {
        case MUIA_String_Contents:
        // The answer points into the object's own string and holds only until the contents next
        // change or the object is disposed of.
        case MUIA_String_Acknowledge:
          *g->opg_Storage = reinterpret_cast<IPTR>(s.contents.c_str());
          return TRUE;
        case MUIA_String_BufferPos:
          *g->opg_Storage = s.cursor;
          return TRUE;
        case MUIA_String_Active:
          *g->opg_Storage = s.active;
          return TRUE;
        case MUIA_String_MaxLen:
          *g->opg_Storage = s.maxlen;
          return TRUE;
      }
      break;
    }
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
    case MUIM_HandleEvent:
      return handleEvent(obj, state(cl, obj), reinterpret_cast<MUIP_HandleEvent *>(msg));
    case MUIM_GoActive:
      activate(obj, state(cl, obj), true);
      break;
    case MUIM_GoInactive:
      activate(obj, state(cl, obj), false);
      break;
    case MUIM_Show: {
      StringState &s = state(cl, obj);
      const IPTR r = DoSuperMethodA(cl, obj, msg);
      if (!s.mouseAdded) {
        DoMethod(_win(obj), MUIM_Window_AddEventHandler, &s.mouse);
        s.mouseAdded = true;
      }
      return r;
    }
    case MUIM_Hide: {
      StringState &s = state(cl, obj);
      // The node is part of the state, so it has to leave the window's list before the state is
      // deleted.
      if (s.mouseAdded) {
        DoMethod(_win(obj), MUIM_Window_RemEventHandler, &s.mouse);
        s.mouseAdded = false;
      }
      break;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
