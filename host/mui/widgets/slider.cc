// Slider.mui: knob drawing, dragging and stepping by clicks beside the knob.
#include "host/mui/widgets/slider.h"

#include "host/graphics.h"
#include "host/mui/handler.h"
#include "host/mui/widgets/bevel.h"
#include "host/mui/window.h"

#include <algorithm>
#include <string>

namespace host::mui {

namespace {

// Draws a knob on a track and turns mouse input into changes of the inherited numeric value.
// track() computes the knob's place from the numeric attributes whenever it is needed, and
// valueAt() is its inverse for dragging. New values are set through the numeric class, which
// clamps them, notifies and asks for the redraw. The event handler is added on show and removed on
// hide, and mouse moves are requested only during a drag.
constexpr LONG kKnobPad = 12;

struct Data {
  MUI_EventHandlerNode ehn;
  BOOL horiz;
  BOOL added;
  BOOL dragging;
  LONG grab;  // pointer offset into the knob while dragging
};

Data *data(IClass *cl, Object *obj) {
  return static_cast<Data *>(INST_DATA(cl, obj));
}

LONG value(Object *obj, ULONG attr) {
  // Numeric widens its LONG to the storage word; the cast back restores negative values.
  return LONG(xget(obj, attr));
}

// Copies the text, because the next Stringify overwrites the object's buffer.
std::string shown(Object *obj, LONG v) {
  return reinterpret_cast<const char *>(DoMethod(obj, MUIM_Numeric_Stringify, v));
}

LONG knobLength(Object *obj, bool horiz) {
  if (!horiz)
    return _font(obj)->tf_YSize + 4;
  // The texts of the two limits are measured, not that of the present value, so the knob keeps its
  // length while it is dragged.
  const LONG a = FontTextLength(_font(obj), Latin1ToUtf8(shown(obj, value(obj, MUIA_Numeric_Min))));
  const LONG b = FontTextLength(_font(obj), Latin1ToUtf8(shown(obj, value(obj, MUIA_Numeric_Max))));
  return std::max(a, b) + kKnobPad;
}

struct Track {
  LONG start, length, knob, pos;  // along the slider's direction
};

Track track(Object *obj, bool horiz) {
  Track t;
  t.start = horiz ? _mleft(obj) : _mtop(obj);
  t.length = horiz ? _mwidth(obj) : _mheight(obj);
  // A knob longer than the track is cut to it, which leaves no room to move but no negative room
  // either.
  t.knob = std::min(knobLength(obj, horiz), t.length);
  const LONG min = value(obj, MUIA_Numeric_Min), max = value(obj, MUIA_Numeric_Max);
  const LONG v = value(obj, MUIA_Numeric_Value);
  // The distance between two LONGs can exceed 32 bits, hence the 64-bit arithmetic here and in
  // valueAt().
  const int64_t span = int64_t(max) - min;
  // With limits 0 to 100, a track of 230 and a knob of 30, the value 25 puts the knob 200 * 25 /
  // 100 = 50 from the start. Equal or reversed limits put it at the start and avoid a division by
  // zero.
  t.pos = t.start + (span > 0 ? LONG(int64_t(t.length - t.knob) * (int64_t(v) - min) / span) : 0);
  return t;
}

LONG valueAt(Object *obj, const Track &t, LONG knobStart) {
  const LONG min = value(obj, MUIA_Numeric_Min), max = value(obj, MUIA_Numeric_Max);
  const LONG room = t.length - t.knob;
  if (room <= 0)
    return min;
  const int64_t off = std::clamp<int64_t>(knobStart - t.start, 0, room);
  // Half the room is added to round to the nearest value: limits 0 to 10, room 200 and offset 55
  // give (550 + 100) / 200 = 3.
  return LONG(min + ((int64_t(max) - min) * off + room / 2) / room);
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  const bool horiz = data(cl, obj)->horiz;
  const LONG knob = knobLength(obj, horiz), thick = _font(obj)->tf_YSize + 4;
  MUI_MinMax *mm = msg->MinMaxInfo;
  if (horiz) {
    // The extra 10 pixels leave the knob some travel even at the minimum size.
    mm->MinWidth += knob + 10;
    mm->DefWidth += knob * 3;
    mm->MaxWidth = MUI_MAXMAX;
    mm->MinHeight += thick;
    mm->DefHeight += thick;
    mm->MaxHeight = mm->DefHeight;
  } else {
    mm->MinWidth += thick;
    mm->DefWidth += thick;
    mm->MaxWidth = mm->DefWidth;
    mm->MinHeight += knob + 10;
    mm->DefHeight += knob * 3;
    mm->MaxHeight = MUI_MAXMAX;
  }
  return 0;
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
    return 0;
  const bool horiz = data(cl, obj)->horiz;
  RastPort *rp = _rp(obj);
  SetAPen(rp, MPEN_HALFSHADOW);
  // The whole track is repainted, which also removes the knob from its former place.
  RectFill(rp, _mleft(obj), _mtop(obj), _mright(obj), _mbottom(obj));
  const Track t = track(obj, horiz);
  const LONG x = horiz ? t.pos : _mleft(obj), y = horiz ? _mtop(obj) : t.pos;
  const LONG w = horiz ? t.knob : _mwidth(obj), h = horiz ? _mheight(obj) : t.knob;
  DrawBevel(rp, x, y, w, h, false, MPEN_BACKGROUND);
  const std::string text = shown(obj, value(obj, MUIA_Numeric_Value));
  SetAPen(rp, MPEN_TEXT);
  DrawCentredText(rp, _font(obj), text, x, y, w, h);
  return 0;
}

void setTracking(IClass *cl, Object *obj, bool on) {
  Data *d = data(cl, obj);
  // Without an added handler there are no events to change, so a drag cannot start.
  if (!d->added)
    return;
  ChangeHandlerEvents(obj, &d->ehn, IDCMP_MOUSEBUTTONS | (on ? IDCMP_MOUSEMOVE : 0));
  d->dragging = on;
}

IPTR handleEvent(IClass *cl, Object *obj, MUIP_HandleEvent *msg) {
  Data *d = data(cl, obj);
  const IntuiMessage *im = msg->imsg;
  if (!im || im->Class == IDCMP_RAWKEY || im->Class == IDCMP_VANILLAKEY)
    return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));  // keys: the numeric part
  const bool horiz = d->horiz;
  const Track t = track(obj, horiz);
  const LONG along = horiz ? im->MouseX : im->MouseY;
  // Subtracting grab keeps the knob under the same spot of the pointer: gripped 7 pixels in, a
  // pointer at 57 means a knob start of 50.
  if (im->Class == IDCMP_MOUSEMOVE && d->dragging) {
    set(obj, MUIA_Numeric_Value, valueAt(obj, t, along - d->grab));
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class != IDCMP_MOUSEBUTTONS)
    return 0;
  // Tested before the inside check, so a release ends the drag wherever the pointer is.
  if (im->Code == SELECTUP && d->dragging) {
    setTracking(cl, obj, false);
    return MUI_EventHandlerRC_Eat;
  }
  const bool inside = im->MouseX >= _mleft(obj) && im->MouseX <= _mright(obj) &&
                      im->MouseY >= _mtop(obj) && im->MouseY <= _mbottom(obj);
  if (im->Code != SELECTDOWN || !inside)
    return 0;
  // Makes the slider the active object, so that the keys handled by the numeric class reach it
  // after a click.
  if (xget(obj, MUIA_CycleChain))
    set(_win(obj), MUIA_Window_ActiveObject, obj);
  if (along < t.pos) {
    DoMethod(obj, MUIM_Numeric_Decrease, 1);
  } else if (along >= t.pos + t.knob) {
    DoMethod(obj, MUIM_Numeric_Increase, 1);
  } else {
    // A press on the knob changes no value; it only notes where the knob was gripped.
    d->grab = along - t.pos;
    setTracking(cl, obj, true);
  }
  return MUI_EventHandlerRC_Eat;
}

}  // namespace

const ULONG SliderDataSize = sizeof(Data);

DISPATCHER(SliderDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      auto *ops = reinterpret_cast<opSet *>(msg);
      Object *o = DoSuperNew(cl, obj, MUIA_Frame, MUIV_Frame_Slider, TAG_MORE, ops->ops_AttrList);
      if (!o)
        return 0;
      Data *d = data(cl, o);
      d->horiz = BOOL(GetTagData(MUIA_Slider_Horiz, TRUE, ops->ops_AttrList));
      InitHandler(&d->ehn, o, cl);
      return reinterpret_cast<IPTR>(o);
    }
    case MUIM_AskMinMax:
      return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw:
      return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
    case MUIM_HandleEvent:
      return handleEvent(cl, obj, reinterpret_cast<MUIP_HandleEvent *>(msg));
    case MUIM_Show: {
      Data *d = data(cl, obj);
      AddHandler(obj, &d->ehn, &d->added);
      return DoSuperMethodA(cl, obj, msg);
    }
    case MUIM_Hide: {
      Data *d = data(cl, obj);
      RemHandler(obj, &d->ehn, &d->added);
      // The button release may never reach a removed handler; a flag left set would make the next
      // show begin in the middle of a drag.
      d->dragging = FALSE;
      return DoSuperMethodA(cl, obj, msg);
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
