/*
 * Provides an area subclass that writes chosen methods it receives into one log shared by the
 * whole process, so tests can compare the order of calls. Instances take their name, added size
 * and event answer from tags at creation, and the name becomes the prefix of their log entries.
 * Logged methods still go to the superclass, except HandleEvent, whose answer is the stored value.
 * The log is not emptied by itself, so a test clears it just before the step it wants to observe.
 */
#include "fixture.h"

#include "host/graphics.h"

namespace toolkit_test {

std::vector<std::string> &Log() {
  static std::vector<std::string> log;
  return log;
}
void ClearLog() {
  Log().clear();
}
std::vector<std::string> LogOf(const std::string &prefix) {
  std::vector<std::string> v;
  for (const std::string &s : Log())
    if (s.rfind(prefix, 0) == 0)
      v.push_back(s);
  return v;
}

namespace {

void note(ProbeData *d, const char *what) {
  Log().push_back(std::string(d->name) + ":" + what);
}

DISPATCHER(probeDispatcher) {
  auto *d = static_cast<ProbeData *>(INST_DATA(cl, obj));
  switch (msg->MethodID) {
    case OM_NEW: {
      // During OM_NEW obj is not yet an instance, so d must not be used in this case. The data is
      // taken from the object that the superclass returns.
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, msg));
      if (!o)
        return 0;
      auto *pd = static_cast<ProbeData *>(INST_DATA(cl, o));
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      // Only the pointer is kept; the name must live as long as the object, as a string literal
      // does.
      pd->name = reinterpret_cast<const char *>(
          GetTagData(PROBE_Name, reinterpret_cast<IPTR>("probe"), tags));
      pd->width = static_cast<LONG>(GetTagData(PROBE_Width, 20, tags));
      pd->height = static_cast<LONG>(GetTagData(PROBE_Height, 10, tags));
      pd->eat = static_cast<ULONG>(GetTagData(PROBE_Eat, 0, tags));
      return reinterpret_cast<IPTR>(o);
    }
    case MUIM_Setup:
      note(d, "Setup");
      break;
    case MUIM_Cleanup:
      note(d, "Cleanup");
      break;
    case MUIM_Show:
      note(d, "Show");
      break;
    case MUIM_Hide:
      note(d, "Hide");
      break;
    case MUIM_Layout:
      note(d, "Layout");
      break;
    case MUIM_AskMinMax: {
      note(d, "AskMinMax");
      // The superclass fills in the sizes first, and the probe then adds its own to them. The
      // maximum is not touched here.
      DoSuperMethodA(cl, obj, msg);
      auto *mm = reinterpret_cast<MUIP_AskMinMax *>(msg)->MinMaxInfo;
      mm->MinWidth += d->width, mm->DefWidth += d->width;
      mm->MinHeight += d->height, mm->DefHeight += d->height;
      return 0;
    }
    case MUIM_Draw:
      note(d, "Draw");
      break;
    case MUIM_HandleEvent:
      note(d, "HandleEvent");
      return d->eat;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

MUI_CustomClass *ProbeClass() {
  // Created on the first call and then shared, so all probes are counted in the same class.
  static MUI_CustomClass *mcc = [] {
    MUI_CustomClass *c =
        MUI_CreateCustomClass(nullptr, MUIC_Area, nullptr, sizeof(ProbeData), probeDispatcher);
    c->mcc_Class->cl_ID = "ProbeClass";
    return c;
  }();
  return mcc;
}

Object *Probe(const char *name, LONG w, LONG h) {
  // PROBE_Eat is not passed, so these probes answer 0 and let events go on to the next handler.
  return NewObject(ProbeClass()->mcc_Class, nullptr, PROBE_Name, name, PROBE_Width, w, PROBE_Height,
                   h, TAG_DONE);
}

}  // namespace toolkit_test
