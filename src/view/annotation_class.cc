// AnnotationClass: a hidden group around one string field, which keeps its own copy of the
// text (turned from the bridge's UTF-8 into the toolkit's ISO-8859-1). Toggle shows or hides
// the group at the place its page view last gave, at most 200 x 50 pixels.
#include "view/annotation_class.h"

#include <atomic>
#include <new>
#include <string>

#include "host/graphics.h"
#include "host/mui/widgets/widgets.h"
#include "view/pageview_class.h"

namespace {

struct Data {
  // Set by the page view from the render process, read when the group places the pop-up.
  std::atomic<int32_t> x, y;
  CONST_STRPTR contents;
  Object *refobj;
  int32_t visible;
};

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  struct TagItem *tags = msg->ops_AttrList;
  CONST_STRPTR contents = reinterpret_cast<CONST_STRPTR>(
      GetTagData(MUIA_Annotation_Contents, reinterpret_cast<IPTR>(""), tags));
  // The bridge's text is UTF-8, the string field shows ISO-8859-1.
  std::string latin1 = Utf8ToLatin1(contents ? contents : "");
  Object *field = MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_String_Contents,
                                latin1.c_str(), TAG_DONE);
  if (!field)
    return 0;
  obj = DoSuperNew(cl, obj, MUIA_Group_Horiz, FALSE, MUIA_ShowMe, FALSE, MUIA_Group_Child, field,
                   TAG_MORE, tags);
  if (!obj)
    return 0;
  Data *data = new (INST_DATA(cl, obj)) Data();
  data->x = static_cast<int32_t>(GetTagData(MUIA_Annotation_X, 0, tags));
  data->y = static_cast<int32_t>(GetTagData(MUIA_Annotation_Y, 0, tags));
  data->refobj = reinterpret_cast<Object *>(GetTagData(MUIA_Annotation_RefObject, 0, tags));
  data->contents = contents;
  return reinterpret_cast<IPTR>(obj);
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  bool positionOnly = true;
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  while ((tag = NextTagItem(&tstate))) {
    switch (tag->ti_Tag) {
      case MUIA_Annotation_X:
        data->x = static_cast<int32_t>(tag->ti_Data);
        break;
      case MUIA_Annotation_Y:
        data->y = static_cast<int32_t>(tag->ti_Data);
        break;
      default:
        positionOnly = false;
    }
  }
  // The page view sets the position from the render process: that set stays out of the
  // main process's machinery, which nothing of it concerns.
  if (positionOnly)
    return 0;
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// Hangs the pop-up at its place inside the page view's image, at most 200 x 50.
IPTR mLayout(Class *cl, Object *obj, struct MUIP_Layout *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct MUIP_Layout m = *msg;
  if (Object *view = data->refobj) {
    LONG left = _mleft(view), top = _mtop(view);
    LONG aw = static_cast<LONG>(xget(view, MUIA_PageView_AreaWidth)),
         ah = static_cast<LONG>(xget(view, MUIA_PageView_AreaHeight));
    LONG iw = static_cast<LONG>(xget(view, MUIA_PageView_ImageWidth)),
         ih = static_cast<LONG>(xget(view, MUIA_PageView_ImageHeight));
    if (ah > ih)
      top += (ah - ih) / 2;
    if (aw > iw)
      left += (aw - iw) / 2;
    m.left = left + data->x;
    m.top = top + data->y;
  }
  if (m.width > 200)
    m.width = 200;
  if (m.height > 50)
    m.height = 50;
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(&m));
}

IPTR mToggle(Object *obj, Data *data) {
  data->visible = 1 - data->visible;
  SetAttrs(obj, MUIA_ShowMe, data->visible, TAG_DONE);
  return TRUE;
}

DISPATCHER(AnnotationDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case MUIM_Layout:
      return mLayout(cl, obj, reinterpret_cast<struct MUIP_Layout *>(msg));
    case MUIM_Annotation_Toggle:
      return mToggle(obj, static_cast<Data *>(INST_DATA(cl, obj)));
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot annotationClass("AnnotationClass", MUIC_Group, sizeof(Data),
                                           AnnotationDispatcher);

}  // namespace

ULONG create_AnnotationClass(void) {
  return annotationClass.Create();
}
void delete_AnnotationClass(void) {
  annotationClass.Delete();
}
Class *getAnnotationClass(void) {
  return annotationClass.Get();
}
struct MUI_CustomClass *getAnnotationClassroot(void) {
  return annotationClass.Custom();
}
