// Aboutbox.mcc: builds its contents at creation and closes itself on OK or the close gadget.
#include "host/mui/requesters/aboutbox.h"

#include "host/mui.h"

namespace host::mui {

namespace {

struct Data {
  // Borrowed pointer to the text object, kept so that OM_SET can change the text later; the object
  // itself is a child of the window's root group.
  Object *credits;
};

}  // namespace

const ULONG AboutboxDataSize = sizeof(Data);

DISPATCHER(AboutboxDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW: {
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      auto *text = reinterpret_cast<const char *>(GetTagData(MUIA_Aboutbox_Credits, 0, tags));
      // The contents are built before the window because the superclass takes the root group as a
      // creation tag. A missing or null credits text becomes an empty string.
      Object *credits =
          MUI_NewObject(MUIC_Text, MUIA_Text_Contents, text ? text : "", MUIA_Text_PreParse, "\33c",
                        MUIA_Frame, MUIV_Frame_Text, MUIA_InnerLeft, 10, MUIA_InnerRight, 10,
                        MUIA_InnerTop, 8, MUIA_InnerBottom, 8, TAG_DONE);
      Object *ok = MUI_MakeObject(MUIO_Button, "_OK");
      Object *root =
          MUI_NewObject(MUIC_Group, MUIA_Group_Child, credits, MUIA_Group_Child, ok, TAG_DONE);
      Object *o = DoSuperNew(cl, obj, MUIA_Window_Title, "About", MUIA_Window_RootObject, root,
                             TAG_MORE, tags);
      if (!o)
        return 0;
      // Instance data exists only once the superclass has made the object, so the pointer cannot
      // be stored earlier.
      static_cast<Data *>(INST_DATA(cl, o))->credits = credits;
      // The 3 counts the words after it: MUIM_Set, the attribute and its new value.
      DoMethod(o, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, o, 3, MUIM_Set, MUIA_Window_Open,
               FALSE);
      DoMethod(ok, MUIM_Notify, MUIA_Pressed, FALSE, o, 3, MUIM_Set, MUIA_Window_Open, FALSE);
      return reinterpret_cast<IPTR>(o);
    }
    case OM_SET: {
      TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
      // The tag list still goes on to the superclass afterwards, so window attributes set in the
      // same call are handled there.
      if (TagItem *t = FindTagItem(MUIA_Aboutbox_Credits, tags))
        set(static_cast<Data *>(INST_DATA(cl, obj))->credits, MUIA_Text_Contents, t->ti_Data);
      break;
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace host::mui
