// Listtree.mcc: the node tree, the rows of the open part, drawing through the display hook,
// clicks (expander and choice), wheel scrolling and a scroll bar knob to drag.
#include "host/mui/widgets/listtree.h"

#include "host/graphics.h"
#include "host/mui/widgets/bevel.h"
#include "host/mui/widgets/textlayout.h"
#include "host/mui/window.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace host::mui {

namespace {

constexpr LONG kIndent = 14, kBar = 10, kWheelRows = 3;

struct Node : MUI_Listtree_TreeNode {
  std::string name;
  Node *parent = nullptr;
  std::vector<std::unique_ptr<Node>> children;
};

struct Tree {
  Node root;
  Node *active = nullptr;
  Hook *display = nullptr;
  std::vector<std::pair<Node *, LONG>> rows;  // open part in order, with depth
  LONG first = 0;                            // first row in sight
  MUI_EventHandlerNode ehn{};
  bool added = false, dragging = false;
  LONG grab = 0;
};

struct Data {
  Tree *t;
};

Tree &tree(IClass *cl, Object *obj) { return *static_cast<Data *>(INST_DATA(cl, obj))->t; }

void addRows(Tree &t, Node *n, LONG depth) {
  for (auto &c : n->children) {
    t.rows.emplace_back(c.get(), depth);
    if ((c->tn_Flags & TNF_OPEN) && !c->children.empty()) addRows(t, c.get(), depth + 1);
  }
}

LONG rowHeight(Object *obj) { return _font(obj)->tf_YSize + 2; }
LONG rowsInSight(Object *obj) { return std::max<LONG>(1, _mheight(obj) / rowHeight(obj)); }

void clampFirst(Object *obj, Tree &t) {
  t.first = std::clamp<LONG>(t.first, 0, std::max<LONG>(0, LONG(t.rows.size()) - rowsInSight(obj)));
}

void redraw(Object *obj) {
  if (_flags(obj) & MADF_SHOWN) MUI_Redraw(obj, MADF_DRAWOBJECT);
}

void rebuild(Object *obj, Tree &t) {
  t.rows.clear();
  addRows(t, &t.root, 0);
  if (muiRenderInfo(obj)) clampFirst(obj, t);
  redraw(obj);
}

bool owns(const Tree &t, const Node *n) {
  for (const Node *p = n; p; p = p->parent)
    if (p == &t.root) return true;
  return false;
}

// The node a message names: the root for 0, the active node for -2, else the node itself.
Node *resolve(Tree &t, APTR ref) {
  if (ref == nullptr) return &t.root;
  if (ref == reinterpret_cast<APTR>(-2)) return t.active;
  Node *n = static_cast<Node *>(static_cast<MUI_Listtree_TreeNode *>(ref));
  return owns(t, n) ? n : nullptr;
}

IPTR insert(Object *obj, Tree &t, MUIP_Listtree_Insert *m) {
  Node *parent = resolve(t, m->ListNode);
  if (!parent) return 0;
  auto n = std::make_unique<Node>();
  n->name = m->Name ? m->Name : "";
  n->tn_Name = n->name.data();
  n->tn_Flags = UWORD(m->Flags & (TNF_OPEN | TNF_LIST));
  n->tn_User = m->User;
  n->parent = parent;
  if (parent != &t.root) parent->tn_Flags |= TNF_LIST;
  auto &kids = parent->children;
  auto at = kids.end();
  if (m->PrevNode == MUIV_Listtree_Insert_PrevNode_Head) {
    at = kids.begin();
  } else if (m->PrevNode == MUIV_Listtree_Insert_PrevNode_Sorted) {
    at = std::find_if(kids.begin(), kids.end(), [&](const auto &k) { return k->name > n->name; });
  } else if (m->PrevNode != MUIV_Listtree_Insert_PrevNode_Tail) {
    Node *prev = m->PrevNode == MUIV_Listtree_Insert_PrevNode_Active ? t.active : resolve(t, m->PrevNode);
    auto it = std::find_if(kids.begin(), kids.end(), [&](const auto &k) { return k.get() == prev; });
    if (it != kids.end()) at = it + 1;
  }
  Node *raw = n.get();
  kids.insert(at, std::move(n));
  rebuild(obj, t);
  return reinterpret_cast<IPTR>(static_cast<MUI_Listtree_TreeNode *>(raw));
}

void openClose(Object *obj, Tree &t, MUIP_Listtree_Open *m, bool open) {
  Node *n = resolve(t, m->TreeNode);
  if (!n || n == &t.root || !(n->tn_Flags & TNF_LIST)) return;
  if (open) {
    for (Node *p = n; p && p != &t.root; p = p->parent) p->tn_Flags |= TNF_OPEN;  // and the way to it
  } else {
    n->tn_Flags &= ~TNF_OPEN;
  }
  rebuild(obj, t);
}

void scrollToActive(Object *obj, Tree &t) {
  if (!muiRenderInfo(obj)) return;
  auto it = std::find_if(t.rows.begin(), t.rows.end(), [&](const auto &r) { return r.first == t.active; });
  if (it == t.rows.end()) return;
  const LONG row = LONG(it - t.rows.begin()), sight = rowsInSight(obj);
  if (row < t.first) t.first = row;
  if (row >= t.first + sight) t.first = row - sight + 1;
  clampFirst(obj, t);
}

std::string rowText(Tree &t, Node *n, LONG position) {
  if (!t.display) return n->name;
  IPTR words[10] = {};
  words[8] = IPTR(position);
  char **columns = reinterpret_cast<char **>(&words[9]);
  CallHookPkt(t.display, columns, static_cast<MUI_Listtree_TreeNode *>(n));
  return columns[0] ? columns[0] : "";
}

bool hasBar(Object *obj, const Tree &t) { return LONG(t.rows.size()) > rowsInSight(obj); }

struct Knob {
  LONG top, height;
};

Knob knob(Object *obj, const Tree &t) {
  const LONG total = std::max<LONG>(LONG(t.rows.size()), 1), sight = rowsInSight(obj), h = _mheight(obj);
  const LONG kh = std::clamp<LONG>(LONG(int64_t(h) * sight / total), 8, h);
  const LONG room = total - sight;
  const LONG top = _mtop(obj) + (room > 0 ? LONG(int64_t(h - kh) * t.first / room) : 0);
  return {top, kh};
}

IPTR draw(IClass *cl, Object *obj, MUIP_Draw *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE))) return 0;
  Tree &t = tree(cl, obj);
  clampFirst(obj, t);
  RastPort *rp = _rp(obj);
  const bool bar = hasBar(obj, t);
  const LONG right = _mright(obj) - (bar ? kBar : 0), rh = rowHeight(obj);
  SetAPen(rp, MPEN_SHINE);
  RectFill(rp, _mleft(obj), _mtop(obj), right, _mbottom(obj));
  PushClipRect(rp, _mleft(obj), _mtop(obj), right, _mbottom(obj));
  const LONG sight = rowsInSight(obj) + 1;
  for (LONG i = t.first; i < LONG(t.rows.size()) && i < t.first + sight; ++i) {
    auto [n, depth] = t.rows[size_t(i)];
    const LONG y = _mtop(obj) + (i - t.first) * rh, x = _mleft(obj) + 2 + depth * kIndent;
    const bool active = n == t.active;
    if (active) {
      SetAPen(rp, MPEN_FILL);
      RectFill(rp, _mleft(obj), y, right, y + rh - 1);
    }
    SetAPen(rp, active ? MPEN_SHINE : MPEN_TEXT);
    if (n->tn_Flags & TNF_LIST)
      DrawTriangle(rp, x, y + 2, kIndent - 4, rh - 4, (n->tn_Flags & TNF_OPEN) ? Pointing::Down : Pointing::Right);
    std::vector<TextLine> line(1);
    line[0].text = rowText(t, n, i);
    DrawTextBlock(rp, _font(obj), line, x + kIndent, y, right - x - kIndent + 1, rh);
  }
  PopClip(rp);
  if (bar) {
    SetAPen(rp, MPEN_HALFSHADOW);
    RectFill(rp, right + 1, _mtop(obj), _mright(obj), _mbottom(obj));
    const Knob k = knob(obj, t);
    DrawBevel(rp, right + 1, k.top, kBar, k.height, false, MPEN_BACKGROUND);
  }
  return 0;
}

void setActive(Object *obj, Node *n) { set(obj, MUIA_Listtree_Active, static_cast<MUI_Listtree_TreeNode *>(n)); }

void setTracking(Object *obj, Tree &t, bool on) {
  DoMethod(_win(obj), MUIM_Window_RemEventHandler, &t.ehn);
  t.ehn.ehn_Events = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | (on ? IDCMP_MOUSEMOVE : 0);
  DoMethod(_win(obj), MUIM_Window_AddEventHandler, &t.ehn);
  t.dragging = on;
}

void scrollBy(Object *obj, Tree &t, LONG rows) {
  const LONG before = t.first;
  t.first += rows;
  clampFirst(obj, t);
  if (t.first != before) redraw(obj);
}

void dragKnob(Object *obj, Tree &t, LONG y) {
  const Knob k = knob(obj, t);
  const LONG room = LONG(t.rows.size()) - rowsInSight(obj), track = _mheight(obj) - k.height;
  if (room <= 0 || track <= 0) return;
  const LONG first = LONG(int64_t(std::clamp<LONG>(y - t.grab - _mtop(obj), 0, track)) * room / track);
  scrollBy(obj, t, first - t.first);
}

IPTR handleEvent(Object *obj, Tree &t, MUIP_HandleEvent *msg) {
  const IntuiMessage *im = msg->imsg;
  if (!im) return 0;
  const bool inside = im->MouseX >= _mleft(obj) && im->MouseX <= _mright(obj) && im->MouseY >= _mtop(obj) &&
                      im->MouseY <= _mbottom(obj);
  if (im->Class == IDCMP_MOUSEMOVE && t.dragging) {
    dragKnob(obj, t, im->MouseY);
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class == IDCMP_RAWKEY) {
    if (!inside || (im->Code != NM_WHEEL_UP && im->Code != NM_WHEEL_DOWN)) return 0;
    scrollBy(obj, t, im->Code == NM_WHEEL_UP ? -kWheelRows : kWheelRows);
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Class != IDCMP_MOUSEBUTTONS) return 0;
  if (im->Code == SELECTUP && t.dragging) {
    setTracking(obj, t, false);
    return MUI_EventHandlerRC_Eat;
  }
  if (im->Code != SELECTDOWN || !inside) return 0;
  if (hasBar(obj, t) && im->MouseX > _mright(obj) - kBar) {
    const Knob k = knob(obj, t);
    if (im->MouseY < k.top) scrollBy(obj, t, -rowsInSight(obj));
    else if (im->MouseY >= k.top + k.height) scrollBy(obj, t, rowsInSight(obj));
    else {
      t.grab = im->MouseY - k.top;
      setTracking(obj, t, true);
    }
    return MUI_EventHandlerRC_Eat;
  }
  const LONG row = t.first + (im->MouseY - _mtop(obj)) / rowHeight(obj);
  if (row < 0 || row >= LONG(t.rows.size())) return MUI_EventHandlerRC_Eat;
  auto [n, depth] = t.rows[size_t(row)];
  const LONG expander = _mleft(obj) + 2 + depth * kIndent;
  if ((n->tn_Flags & TNF_LIST) && im->MouseX >= expander && im->MouseX < expander + kIndent) {
    n->tn_Flags ^= TNF_OPEN;
    rebuild(obj, t);
  } else if (n != t.active) {
    setActive(obj, n);
  }
  return MUI_EventHandlerRC_Eat;
}

IPTR askMinMax(IClass *cl, Object *obj, MUIP_AskMinMax *msg) {
  DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  MUI_MinMax *mm = msg->MinMaxInfo;
  const LONG rh = rowHeight(obj);
  mm->MinWidth += 6 * _font(obj)->tf_XSize;
  mm->DefWidth += 20 * _font(obj)->tf_XSize;
  mm->MaxWidth = MUI_MAXMAX;
  mm->MinHeight += 3 * rh;
  mm->DefHeight += 10 * rh;
  mm->MaxHeight = MUI_MAXMAX;
  return 0;
}

void applySet(Object *obj, Tree &t, TagItem *tags) {
  if (TagItem *a = FindTagItem(MUIA_Listtree_Active, tags)) {
    Node *n = a->ti_Data ? resolve(t, reinterpret_cast<APTR>(a->ti_Data)) : nullptr;
    if (n == &t.root) n = nullptr;
    a->ti_Data = reinterpret_cast<IPTR>(n ? static_cast<MUI_Listtree_TreeNode *>(n) : nullptr);
    if (n == t.active) {
      a->ti_Tag = TAG_IGNORE;  // no change, no notification
      return;
    }
    t.active = n;
    scrollToActive(obj, t);
    redraw(obj);
  }
}

}  // namespace

const ULONG ListtreeDataSize = sizeof(Data);

DISPATCHER(ListtreeDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      auto *ops = reinterpret_cast<opSet *>(msg);
      auto tags = host::Tags(MUIA_Frame, MUIV_Frame_InputList, MUIA_Background, MUII_ListBack, TAG_MORE,
                             ops->ops_AttrList);
      opSet m = {OM_NEW, tags.data(), ops->ops_GInfo};
      Object *o = reinterpret_cast<Object *>(DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(&m)));
      if (!o) return 0;
      auto *t = new Tree;
      static_cast<Data *>(INST_DATA(cl, o))->t = t;
      t->root.tn_Flags = TNF_LIST | TNF_OPEN;
      t->display = reinterpret_cast<Hook *>(GetTagData(MUIA_Listtree_DisplayHook, 0, ops->ops_AttrList));
      t->ehn.ehn_Object = o;
      t->ehn.ehn_Class = cl;
      t->ehn.ehn_Flags = MUI_EHF_GUIMODE;
      t->ehn.ehn_Events = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY;
      return reinterpret_cast<IPTR>(o);
    }
    case OM_DISPOSE:
      delete static_cast<Data *>(INST_DATA(cl, obj))->t;
      break;
    case OM_SET: applySet(obj, tree(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: {
      auto *g = reinterpret_cast<opGet *>(msg);
      if (g->opg_AttrID == MUIA_Listtree_Active) {
        Node *a = tree(cl, obj).active;
        *g->opg_Storage = reinterpret_cast<IPTR>(a ? static_cast<MUI_Listtree_TreeNode *>(a) : nullptr);
        return TRUE;
      }
      break;
    }
    case MUIM_Listtree_Insert: return insert(obj, tree(cl, obj), reinterpret_cast<MUIP_Listtree_Insert *>(msg));
    case MUIM_Listtree_Open:
    case MUIM_Listtree_Close:
      openClose(obj, tree(cl, obj), reinterpret_cast<MUIP_Listtree_Open *>(msg), msg->MethodID == MUIM_Listtree_Open);
      return 0;
    case MUIM_Listtree_GetEntry: {
      auto *m = reinterpret_cast<MUIP_Listtree_GetEntry *>(msg);
      Tree &t = tree(cl, obj);
      Node *n = resolve(t, m->Node);
      if (!n) return 0;
      if (m->Position == MUIV_Listtree_GetEntry_Position_Parent)
        return n->parent && n->parent != &t.root ? reinterpret_cast<IPTR>(static_cast<MUI_Listtree_TreeNode *>(n->parent)) : 0;
      if (m->Position < 0 || size_t(m->Position) >= n->children.size()) return 0;
      return reinterpret_cast<IPTR>(static_cast<MUI_Listtree_TreeNode *>(n->children[size_t(m->Position)].get()));
    }
    case MUIM_AskMinMax: return askMinMax(cl, obj, reinterpret_cast<MUIP_AskMinMax *>(msg));
    case MUIM_Draw: return draw(cl, obj, reinterpret_cast<MUIP_Draw *>(msg));
    case MUIM_HandleEvent: return handleEvent(obj, tree(cl, obj), reinterpret_cast<MUIP_HandleEvent *>(msg));
    case MUIM_Setup: {
      if (!DoSuperMethodA(cl, obj, msg)) return FALSE;
      Tree &t = tree(cl, obj);
      t.ehn.ehn_Events = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY;
      DoMethod(_win(obj), MUIM_Window_AddEventHandler, &t.ehn);
      t.added = true;
      return TRUE;
    }
    case MUIM_Cleanup: {
      Tree &t = tree(cl, obj);
      if (t.added) DoMethod(_win(obj), MUIM_Window_RemEventHandler, &t.ehn);
      t.added = t.dragging = false;
      break;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
