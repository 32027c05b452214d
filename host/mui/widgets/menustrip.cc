// Menustrip.mui: turns its menus into pop-up rows (each menu's title, then its items) and maps
// the chosen row back to its item.
#include "host/mui/widgets/menustrip.h"

#include <vector>

#include "host/mui/area.h"
#include "host/mui/widgets/menupopup.h"
#include "host/mui/window.h"

namespace host::mui {

namespace {

// The display window of parent's window, NULL when parent is in no open window.
qiro::display::Window *displayWindow(Object *parent, TextFont **font) {
  Object *win = parent;
  if (!IsInstanceOf(parent, MUI_GetClass(MUIC_Window))) {
    if (!IsInstanceOf(parent, MUI_GetClass(MUIC_Area)) || !muiRenderInfo(parent)) return nullptr;
    win = _win(parent);
    *font = _font(parent);
  }
  return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
}

CONST_STRPTR title(Object *entry, ULONG attr) {
  auto s = reinterpret_cast<CONST_STRPTR>(xget(entry, attr));
  return s ? s : "";
}

IPTR popup(Object *strip, MUIP_Menustrip_Popup *m) {
  TextFont *font = nullptr;
  qiro::display::Window *w = displayWindow(m->parent, &font);
  if (!w) return 0;
  std::vector<MenuPopupRow> rows;
  std::vector<Object *> items;  // per row; NULL for titles
  for (ULONG i = 0; Object *menu = FamilyMember(strip, i); ++i) {
    if (*title(menu, MUIA_Menu_Title)) {
      rows.push_back({title(menu, MUIA_Menu_Title), true});
      items.push_back(nullptr);
    }
    for (ULONG j = 0; Object *item = FamilyMember(menu, j); ++j) {
      rows.push_back({title(item, MUIA_Menuitem_Title), false});
      items.push_back(item);
    }
  }
  const LONG row = RunMenuPopup(w, font, rows, m->x, m->y);
  return row < 0 ? 0 : xget(items[row], MUIA_UserData);
}

}  // namespace

IPTR MenustripDispatcher(IClass *cl, Object *obj, Msg msg) {
  if (msg->MethodID == MUIM_Menustrip_Popup) return popup(obj, reinterpret_cast<MUIP_Menustrip_Popup *>(msg));
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
