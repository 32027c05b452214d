// SearchClass: from the current page the bridge searches page by page in the chosen
// direction, round the document's ends, until a hit or every page was tried; the hit becomes
// a marker on its page view, and the page before drops its marker.
#include "view/search_class.h"

#include <cstdio>
#include <string>

#include "support/qiro_locale.h"
#include "host/mui/widgets/widgets.h"
#include "view/documentview_class.h"
#include "view/pageview_class.h"
#include "engine/poppler.h"

namespace {

struct Data {
  Object *objDocumentView;
  Object *strPhrase;
  Object *btnNext;
  Object *btnPrev;
  Object *txtInfo;
  LONG prevpage;  // page that carries the search marker, 0 for none
};

const ULONG markerColor = 0xC0C0C0C0;

// The toolkit's texts are ISO-8859-1; the bridge searches UTF-8.
std::string utf8FromLatin1(const char *text) {
  std::string utf8;
  for (const unsigned char *s = reinterpret_cast<const unsigned char *>(text); *s; s++) {
    if (*s < 0x80) {
      utf8 += static_cast<char>(*s);
    } else {
      utf8 += static_cast<char>(0xC0 | (*s >> 6));
      utf8 += static_cast<char>(0x80 | (*s & 0x3F));
    }
  }
  return utf8;
}

void setInfo(Data *data, const char *text) {
  SetAttrs(data->txtInfo, MUIA_Text_Contents, text, TAG_DONE);
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg) {
  Object *strPhrase =
      MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_Weight, 500, TAG_DONE);
  Object *btnPrev = MUI_MakeObject(MUIO_Button, locale_getstr(MSG_SEARCH_PREV_ID));
  Object *btnNext = MUI_MakeObject(MUIO_Button, locale_getstr(MSG_SEARCH_NEXT_ID));
  Object *txtInfo = MUI_NewObject(MUIC_Text, MUIA_FixWidthTxt, locale_getstr(MSG_SEARCH_END_ID),
                                  MUIA_Text_Contents, "", TAG_DONE);
  obj = DoSuperNew(cl, obj, MUIA_Group_Horiz, TRUE, MUIA_Group_Child,
                   MUI_MakeObject(MUIO_Label, locale_getstr(MSG_SEARCH_LABEL_ID), 0x500),
                   MUIA_Group_Child, strPhrase, MUIA_Group_Child, btnPrev, MUIA_Group_Child,
                   btnNext, MUIA_Group_Child, txtInfo, TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  data->strPhrase = strPhrase;
  data->btnPrev = btnPrev;
  data->btnNext = btnNext;
  data->txtInfo = txtInfo;
  DoMethod(strPhrase, MUIM_Notify, MUIA_String_Acknowledge, MUIV_EveryTime, obj, 3,
           MUIM_Search_Search, nullptr, 1);
  DoMethod(btnNext, MUIM_Notify, MUIA_Selected, FALSE, obj, 3, MUIM_Search_Search, nullptr, 1);
  DoMethod(btnPrev, MUIM_Notify, MUIA_Selected, FALSE, obj, 3, MUIM_Search_Search, nullptr, -1);
  return reinterpret_cast<IPTR>(obj);
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg) {
  Data *data = static_cast<Data *>(INST_DATA(cl, obj));
  struct TagItem *tstate = msg->ops_AttrList, *tag;
  while ((tag = NextTagItem(&tstate))) {
    switch (tag->ti_Tag) {
      case MUIA_Search_DocumentView:
        data->objDocumentView = reinterpret_cast<Object *>(tag->ti_Data);
        break;
      case MUIA_Search_Info:
        setInfo(data, reinterpret_cast<const char *>(tag->ti_Data));
        break;
    }
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

int nextPage(int page, int pages, int direction) {
  if (direction < 0)
    return page <= 1 ? pages : page - 1;
  if (direction > 0)
    return page >= pages ? 1 : page + 1;
  return page;
}

// Asks the bridge page by page, from the current page on, until a hit or every page has
// been tried once more than there are pages. Answers the page of the hit, or 0.
int findHit(Data *data, void *doc, int page, const std::string &phrase, int direction,
            float coords[4]) {
  int pages = pdfGetPagesNum(doc);
  for (int attempts = 0;;) {
    char info[64];
    snprintf(info, sizeof(info), "Page %d/%d", page, pages);
    setInfo(data, info);
    double x1, y1, x2, y2;
    if (pdfSearch(doc, &page, phrase.c_str(), direction, &x1, &y1, &x2, &y2) == PDFSEARCH_FOUND) {
      coords[0] = static_cast<float>(x1), coords[1] = static_cast<float>(y1),
      coords[2] = static_cast<float>(x2), coords[3] = static_cast<float>(y2);
      return page;
    }
    if (++attempts > pages)
      return 0;
    int next = nextPage(page, pages, direction);
    // Back on the page just searched (a one-page document): the bridge would answer it
    // as exhausted again; another phrase makes the next call collect its hits afresh.
    if (next == page)
      pdfSearch(doc, &page, "", direction, &x1, &y1, &x2, &y2);
    page = next;
  }
}

IPTR mSearch(Data *data, const char *phrase, int direction) {
  void *doc = reinterpret_cast<void *>(xget(data->objDocumentView, MUIA_DocumentView_Document));
  int page = static_cast<int>(xget(data->objDocumentView, MUIA_DocumentView_Page));
  if (!phrase)
    phrase = reinterpret_cast<const char *>(xget(data->strPhrase, MUIA_String_Contents));
  if (!doc || !phrase || !*phrase)
    return 0;
  float coords[4];
  page = findHit(data, doc, page, utf8FromLatin1(phrase), direction, coords);
  if (!page) {
    setInfo(data, "Not Found");
    return 0;
  }
  Object *view = reinterpret_cast<Object *>(
      DoMethod(data->objDocumentView, MUIM_DocumentView_FindViewForPage, page));
  if (data->prevpage == 0 || data->prevpage == page) {
    DoMethod(view, MUIM_PageView_RemoveMarker, -1);
  } else {
    // The old page drops its outline on screen too, not only from its list.
    Object *old = reinterpret_cast<Object *>(
        DoMethod(data->objDocumentView, MUIM_DocumentView_FindViewForPage, data->prevpage));
    DoMethod(old, MUIM_PageView_RemoveMarker, -1);
    DoMethod(old, MUIM_PageView_Update, -1, -1, -1, -1);
  }
  SetAttrs(data->objDocumentView, MUIA_DocumentView_Page, page, TAG_DONE);
  DoMethod(view, MUIM_PageView_AddMarker, -1, coords, markerColor);
  DoMethod(view, MUIM_PageView_Update, -1, -1, -1, -1);
  data->prevpage = page;
  setInfo(data, "");
  return 1;
}

DISPATCHER(SearchDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<struct opSet *>(msg));
    case MUIM_Search_Search: {
      auto *m = reinterpret_cast<struct MUIP_Search_Search *>(msg);
      return mSearch(static_cast<Data *>(INST_DATA(cl, obj)),
                     reinterpret_cast<const char *>(m->phrase), static_cast<int>(m->direction));
    }
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot searchClass("SearchClass", MUIC_Group, sizeof(Data), SearchDispatcher);

}  // namespace

ULONG create_SearchClass(void) {
  return searchClass.Create();
}
void delete_SearchClass(void) {
  searchClass.Delete();
}
Class *getSearchClass(void) {
  return searchClass.Get();
}
struct MUI_CustomClass *getSearchClassroot(void) {
  return searchClass.Custom();
}
