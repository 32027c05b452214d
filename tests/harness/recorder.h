// Records every value an attribute of an object is notified with, through a hook of its own;
// the recorder must outlive the object's notifications.
#pragma once

#include <vector>

#include "host/mui.h"

namespace harness {

struct Recorder {
  Hook hook{};
  std::vector<IPTR> values;
  Recorder(Object *source, ULONG attr) {
    hook.h_Entry = [](Hook *h, APTR, APTR msg) -> IPTR {
      static_cast<Recorder *>(h->h_Data)->values.push_back(*static_cast<IPTR *>(msg));
      return 0;
    };
    hook.h_Data = this;
    DoMethod(source, MUIM_Notify, attr, MUIV_EveryTime, source, 3, MUIM_CallHook, &hook,
             MUIV_TriggerValue);
  }
};

}  // namespace harness
