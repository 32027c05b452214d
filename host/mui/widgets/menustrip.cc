// Menustrip.mui: turns its menus into pop-up rows (each menu's title, then its items; an item
// with members opens them as a submenu) and maps the chosen row back to its item.
#include "host/mui/widgets/menustrip.h"

#include <cctype>
#include <functional>
#include <vector>

#include "host/mui/application.h"
#include "host/mui/area.h"
#include "host/mui/widgets/menupopup.h"
#include "host/mui/window.h"

namespace host::mui {

namespace {

// The display window of parent's window, NULL when parent is in no open window.
qiro::display::Window *displayWindow(Object *parent, TextFont **font) {
  Object *win = parent;
  if (!IsInstanceOf(parent, MUI_GetClass(MUIC_Window))) {
    if (!IsInstanceOf(parent, MUI_GetClass(MUIC_Area)) || !muiRenderInfo(parent))
      return nullptr;
    win = _win(parent);
    *font = _font(parent);
  }
  return reinterpret_cast<qiro::display::Window *>(xget(win, MUIA_Window_Window));
}

CONST_STRPTR title(Object *entry, ULONG attr) {
  auto s = reinterpret_cast<CONST_STRPTR>(xget(entry, attr));
  return s && s != NM_BARLABEL ? s : "";
}

bool isBar(Object *item) {
  return reinterpret_cast<CONST_STRPTR>(xget(item, MUIA_Menuitem_Title)) == NM_BARLABEL;
}

// Every item of the menus and their submenus in menu order; bars are left out.
void forEachItem(Object *strip, const std::function<void(Object *item)> &fn) {
  for (ULONG i = 0; Object *menu = FamilyMember(strip, i); ++i)
    for (ULONG j = 0; Object *item = FamilyMember(menu, j); ++j) {
      if (isBar(item))
        continue;
      fn(item);
      for (ULONG k = 0; Object *sub = FamilyMember(item, k); ++k)
        if (!isBar(sub))
          fn(sub);
    }
}

IPTR popup(Object *strip, MUIP_Menustrip_Popup *m) {
  TextFont *font = nullptr;
  qiro::display::Window *w = displayWindow(m->parent, &font);
  if (!w)
    return 0;
  Object *item = RunMenustrip(strip, w, font, m->x, m->y);
  if (!item)
    return 0;
  ChooseMenuitem(nullptr, item);
  return xget(item, MUIA_UserData);
}

}  // namespace

namespace {

// The rows of entry's members; each choosable item's id is its place in items. Bars are left out.
std::vector<MenuPopupRow> rowsOf(Object *entry, std::vector<Object *> &items) {
  using Kind = MenuPopupRow::Kind;
  std::vector<MenuPopupRow> rows;
  for (ULONG i = 0; Object *item = FamilyMember(entry, i); ++i) {
    if (isBar(item))
      continue;
    MenuPopupRow r;
    r.text = title(item, MUIA_Menuitem_Title);
    if (auto key = reinterpret_cast<CONST_STRPTR>(xget(item, MUIA_Menuitem_Shortcut)))
      r.text += std::string("   Ctrl+") + key;
    if (FamilyMember(item, 0)) {
      r.kind = Kind::Submenu;
      r.submenu = rowsOf(item, items);
    } else if (!xget(item, MUIA_Menuitem_Enabled)) {
      r.kind = Kind::Disabled;
    } else {
      r.id = LONG(items.size());
      items.push_back(item);
    }
    rows.push_back(std::move(r));
  }
  return rows;
}

}  // namespace

// Every menu's title, then its items.
Object *RunMenustrip(Object *strip, qiro::display::Window *window, TextFont *font, LONG x, LONG y) {
  std::vector<MenuPopupRow> rows;
  std::vector<Object *> items;
  for (ULONG i = 0; Object *menu = FamilyMember(strip, i); ++i) {
    if (*title(menu, MUIA_Menu_Title))
      rows.push_back({title(menu, MUIA_Menu_Title), MenuPopupRow::Kind::Title, -1, {}});
    for (MenuPopupRow &r : rowsOf(menu, items))
      rows.push_back(std::move(r));
  }
  const LONG id = RunMenuPopup(window, font, rows, x, y);
  return id < 0 ? nullptr : items[size_t(id)];
}

Object *FindMenuShortcut(Object *strip, char key) {
  Object *found = nullptr;
  forEachItem(strip, [&](Object *item) {
    auto s = reinterpret_cast<CONST_STRPTR>(xget(item, MUIA_Menuitem_Shortcut));
    if (!found && s &&
        std::tolower(static_cast<unsigned char>(*s)) ==
            std::tolower(static_cast<unsigned char>(key)) &&
        xget(item, MUIA_Menuitem_Enabled))
      found = item;
  });
  return found;
}

void ChooseMenuitem(Object *app, Object *item) {
  const IPTR userData = xget(item, MUIA_UserData);
  set(item, MUIA_Menuitem_Trigger, item);
  if (app)
    set(app, MUIA_Application_MenuAction, userData);
}

IPTR MenustripDispatcher(IClass *cl, Object *obj, Msg msg) {
  switch (msg->MethodID) {
    case MUIM_Menustrip_Popup:
      return popup(obj, reinterpret_cast<MUIP_Menustrip_Popup *>(msg));
    case MUIM_Menustrip_InitChange:
    case MUIM_Menustrip_ExitChange:
      return 0;
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
