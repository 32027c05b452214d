// Shared pieces of the menu, command and hand-off tests: the application's other windows,
// choosing a menu item as the user does, and answering the file requester.
#pragma once

#include <deque>
#include <functional>
#include <string>

#include "app/menus.h"
#include "app_test.h"
#include "host/mui/data.h"
#include "host/mui/requesters/modal.h"
#include "host/mui/widgets/menustrip.h"
#include "print/printer.h"

namespace apptest {

inline Object *windowTitled(Object *app, const std::string &latin1) {
  for (Object *w : host::mui::ApplicationWindows(app)) {
    const char *title = reinterpret_cast<const char *>(xget(w, MUIA_Window_Title));
    if (title && latin1 == title)
      return w;
  }
  return nullptr;
}

inline Object *printerWindow(Object *app) {
  for (Object *w : host::mui::ApplicationWindows(app))
    if (OCLASS(w) == getQIROPrinterClass())
      return w;
  return nullptr;
}

inline bool isOpen(Object *win) {
  return win && xget(win, MUIA_Window_Open);
}

inline Object *menuItem(Object *app, ULONG id) {
  return qiroMenuItem(reinterpret_cast<Object *>(xget(app, MUIA_Application_Menustrip)), id);
}

inline void choose(Object *app, ULONG id) {
  host::mui::ChooseMenuitem(app, menuItem(app, id));
}

// The file requester's windows as they come: each step gets one and answers it; a requester
// with no step left is cancelled. The titles seen are kept.
class Requesters {
 public:
  using Step = std::function<void(Object *win)>;
  explicit Requesters(std::deque<Step> steps = {}) : steps_(std::move(steps)) {
    host::mui::SetModalIdleHook([this](Object *win) {
      titles.push_back(reinterpret_cast<const char *>(xget(win, MUIA_Window_Title)));
      if (steps_.empty())
        return;  // no input: the requester ends as cancelled
      Step step = std::move(steps_.front());
      steps_.pop_front();
      step(win);
    });
  }
  ~Requesters() { host::mui::SetModalIdleHook(nullptr); }
  std::vector<std::string> titles;

 private:
  std::deque<Step> steps_;
};

inline Object *requesterGadget(Object *win, size_t index) {
  return host::mui::Children(reinterpret_cast<Object *>(xget(win, MUIA_Window_RootObject)))[index];
}

// A step that presses the requester's OK button, leaving its fields as they are.
inline void pressOk(Object *win) {
  Object *ok = host::mui::Children(requesterGadget(win, 3))[0];
  qiro::display::HeadlessDisplay::get().click(
      reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window)),
      _mleft(ok) + _mwidth(ok) / 2, _mtop(ok) + _mheight(ok) / 2);
}

// A step that puts name into the requester's name field and presses OK.
inline Requesters::Step confirm(const std::string &name) {
  return [name](Object *win) {
    set(requesterGadget(win, 2), MUIA_String_Contents, name.c_str());
    pressOk(win);
  };
}

}  // namespace apptest
