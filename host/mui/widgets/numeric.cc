// Numeric.mui: value, limits, default and format; clamping and the no-change rule.
#include "host/mui/widgets/numeric.h"

#include "host/mui/window.h"

#include <algorithm>
#include <string>

namespace host::mui {

namespace {

// Holds a number with its limits, default and format, and turns it into text. Steps, keys and the
// reset to the default don't write the value themselves: they call SetAttrs, which comes back as
// OM_SET and runs apply(). That function clamps the value and edits the tag list before the
// superclass gets it, so notifications work from the edited tags. The state is a heap object made
// in OM_NEW and deleted in OM_DISPOSE; the instance data holds just the pointer.
struct NumericState {
  LONG value = 0, min = 0, max = 100, def = 0;
  std::string format = "%ld", shown;
};

struct Data {
  NumericState *s;
};

NumericState &state(IClass *cl, Object *obj) {
  return *static_cast<Data *>(INST_DATA(cl, obj))->s;
}

// std::clamp needs low <= high, so a maximum below the minimum counts as equal to it: with min 10
// and max 5 the answer is 10 for any v.
LONG clamp(const NumericState &s, LONG v) {
  return std::clamp(v, s.min, std::max(s.min, s.max));
}

void redraw(Object *obj) {
  if (_flags(obj) & MADF_SHOWN)
    MUI_Redraw(obj, MADF_DRAWUPDATE);
}

// Limits and format first, then the value against the new limits. A value tag that changes
// nothing becomes TAG_IGNORE, so no notification sees it; a changed one carries the clamped
// value on to the notifications. Returns TRUE when new limits moved the value.
bool apply(IClass *cl, Object *obj, TagItem *tags, bool init) {
  NumericState &s = state(cl, obj);
  bool limits = false;
  // The limits need a pass of their own so that tag order does not matter: Value 150 followed by
  // Max 200 gives 150, not the old maximum of 100.
  TagItem *ts = tags;
  while (TagItem *t = NextTagItem(&ts)) {
    switch (t->ti_Tag) {
      case MUIA_Numeric_Min:
        s.min = LONG(t->ti_Data);
        limits = true;
        break;
      case MUIA_Numeric_Max:
        s.max = LONG(t->ti_Data);
        limits = true;
        break;
      case MUIA_Numeric_Default:
        s.def = LONG(t->ti_Data);
        break;
      case MUIA_Numeric_Format:
        s.format = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "%ld";
        break;
    }
  }
  bool valueGiven = false;
  ts = tags;
  while (TagItem *t = NextTagItem(&ts)) {
    if (t->ti_Tag != MUIA_Numeric_Value)
      continue;
    valueGiven = true;
    const LONG v = clamp(s, LONG(t->ti_Data));
    // A new object keeps its value tag even when it equals the initial 0.
    if (v == s.value && !init) {
      t->ti_Tag = TAG_IGNORE;
      continue;
    }
    s.value = v;
    t->ti_Data = IPTR(v);
  }
  // Without a value tag the initial 0 may lie outside the limits: a minimum of 5 makes the object
  // start at 5.
  if (init && !valueGiven)
    s.value = clamp(s, s.value);
  if (!init && (valueGiven || limits))
    redraw(obj);
  // The value is left as it was here. The caller sets the clamped one with a second OM_SET, which
  // then counts as a change and is notified.
  return limits && !valueGiven && clamp(s, s.value) != s.value;
}

}  // namespace

std::string FormatNumber(const char *format, LONG value) {
  std::string out;
  bool done = false;
  // Just the first conversion is filled in: "%ld of %d" with 5 gives "5 of %d". In "%5d" the '%'
  // is copied alone and "5d" follows as plain text.
  for (const char *p = format ? format : "%ld"; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    const char *q = p + 1;
    if (*q == 'l')
      ++q;
    if (!done && (*q == 'd' || *q == 'i' || *q == 'u')) {
      // %u and %lu show the unsigned reading, so -1 becomes 4294967295.
      out += *q == 'u' ? std::to_string(static_cast<ULONG>(value)) : std::to_string(value);
      done = true;
      p = q;
    } else {
      out += '%';
    }
  }
  return out;
}

const ULONG NumericDataSize = sizeof(Data);

DISPATCHER(NumericDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      // In OM_NEW obj is not the new object yet, so the instance data is taken from o.
      static_cast<Data *>(INST_DATA(cl, o))->s = new NumericState;
      apply(cl, o, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      delete static_cast<Data *>(INST_DATA(cl, obj))->s;
      return DoSuperMethodA(cl, obj, msg);
    case OM_SET: {
      const bool moved = apply(cl, obj, reinterpret_cast<opSet *>(msg)->ops_AttrList, false);
      // The superclass must run after apply(), which may have replaced or clamped the value in the
      // same tag list.
      const IPTR r = DoSuperMethodA(cl, obj, msg);
      if (moved)
        SetAttrs(obj, MUIA_Numeric_Value, clamp(state(cl, obj), state(cl, obj).value), TAG_DONE);
      return r;
    }
    case OM_GET: {
      auto *g = reinterpret_cast<opGet *>(msg);
      NumericState &s = state(cl, obj);
      switch (g->opg_AttrID) {
        case MUIA_Numeric_Value:
          *g->opg_Storage = IPTR(s.value);
          return TRUE;
        case MUIA_Numeric_Min:
          *g->opg_Storage = IPTR(s.min);
          return TRUE;
        case MUIA_Numeric_Max:
          *g->opg_Storage = IPTR(s.max);
          return TRUE;
        case MUIA_Numeric_Default:
          *g->opg_Storage = IPTR(s.def);
          return TRUE;
        // The pointer leads into the object's own string and holds until the format is set again.
        case MUIA_Numeric_Format:
          *g->opg_Storage = reinterpret_cast<IPTR>(s.format.c_str());
          return TRUE;
      }
      return DoSuperMethodA(cl, obj, msg);
    }
    case MUIM_Numeric_Increase:
    case MUIM_Numeric_Decrease: {
      const LONG amount = reinterpret_cast<MUIP_Numeric_Increase *>(msg)->amount;
      const LONG v = state(cl, obj).value;
      // The sum may pass a limit, since OM_SET clamps it: 98 increased by 10 gives 100 when that
      // is the maximum.
      SetAttrs(obj, MUIA_Numeric_Value,
               msg->MethodID == MUIM_Numeric_Increase ? v + amount : v - amount, TAG_DONE);
      return 0;
    }
    case MUIM_HandleEvent: {
      // Keys while the object is the window's active one (the cycle chain).
      NumericState &s = state(cl, obj);
      LONG v = s.value;
      switch (reinterpret_cast<MUIP_HandleEvent *>(msg)->muikey) {
        case MUIKEY_LEFT:
        case MUIKEY_DOWN:
          --v;
          break;
        case MUIKEY_RIGHT:
        case MUIKEY_UP:
          ++v;
          break;
        case MUIKEY_PAGEDOWN:
          v -= 10;
          break;
        case MUIKEY_PAGEUP:
          v += 10;
          break;
        case MUIKEY_TOP:
          v = s.min;
          break;
        case MUIKEY_BOTTOM:
          v = s.max;
          break;
        default:
          return DoSuperMethodA(cl, obj, msg);
      }
      SetAttrs(obj, MUIA_Numeric_Value, v, TAG_DONE);
      return MUI_EventHandlerRC_Eat;
    }
    case MUIM_Numeric_SetDefault:
      SetAttrs(obj, MUIA_Numeric_Value, state(cl, obj).def, TAG_DONE);
      return 0;
    case MUIM_Numeric_Stringify: {
      NumericState &s = state(cl, obj);
      // The text is kept in the object so that the returned pointer outlives this call. The next
      // Stringify on the same object overwrites it, so a caller that needs it longer must copy it.
      s.shown =
          FormatNumber(s.format.c_str(), reinterpret_cast<MUIP_Numeric_Stringify *>(msg)->value);
      return reinterpret_cast<IPTR>(s.shown.c_str());
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
