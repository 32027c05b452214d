// The system's own method and attribute ids never collide: a group forwards attribute sets to
// all its children, so an id two classes share reaches the wrong one. A class adds its ids as
// rows to the table below.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/application.h"
#include "app/logger_class.h"
#include "app/settings_class.h"
#include "app/title_class.h"
#include "app/window.h"
#include "print/arrowstring_class.h"
#include "print/pagenumberclass.h"
#include "print/printer.h"
#include "view/annotation_class.h"
#include "view/continuouslayout_class.h"
#include "view/documentlayout_class.h"
#include "view/documentview_class.h"
#include "view/lay_class.h"
#include "view/outlineview_class.h"
#include "view/pageview_class.h"
#include "view/renderer_class.h"
#include "view/search_class.h"
#include "view/singlepagelayout_class.h"
#include "view/thumbnaillist_class.h"
#include "view/toolbar_class.h"

namespace {

// One row of the table: an id's number together with its spelling, so a failed comparison can say
// which two ids clash and not just print a number. The members are not const because std::sort
// moves rows by assigning them; a const member would delete that assignment and the sort would not
// compile.
struct Id {
  // Takes both parts, so a row can't be made without a name or a value. Being constexpr, it lets
  // the table be built from constant ids before any test runs.
  constexpr Id(const char *n, ULONG v) : name(n), value(v) {}
  // Not owned and never freed. The ID macro passes a string literal, which lives as long as the
  // program, so copies of a row can share the pointer.
  const char *name;
  // The only part that is sorted and compared; the name plays no role in deciding whether two ids
  // are equal.
  ULONG value;
};

// The # operator turns the argument into text before any macro expansion, so even an id that is
// itself a macro keeps its written name, while the second x becomes its value. Wrapping ID in
// another macro that passes its argument on would expand such an id first, and the message would
// then show its replacement text.
#define ID(x) Id(#x, x)

// Methods and attributes share one table, so a method id equal to an attribute id fails too, not
// only two of the same kind. The order of the rows and the group headings have no effect on the
// result, because the test sorts a copy. List an id once: a second row for it has the same value
// and is reported as a clash of the id with itself.
const Id kIds[] = {
    // PageView
    ID(MUIA_PageView_ImageWidth),
    ID(MUIA_PageView_ImageHeight),
    ID(MUIA_PageView_SelectionRegion),
    ID(MUIA_PageView_Page),
    ID(MUIA_PageView_Document),
    ID(MUIA_PageView_Output),
    ID(MUIA_PageView_Ready),
    ID(MUIA_PageView_RenderRequest),
    ID(MUIA_PageView_LayoutWidth),
    ID(MUIA_PageView_LayoutHeight),
    ID(MUIA_PageView_GotoPage),
    ID(MUIA_PageView_MediaWidth),
    ID(MUIA_PageView_MediaHeight),
    ID(MUIA_PageView_Information),
    ID(MUIA_PageView_AreaWidth),
    ID(MUIA_PageView_AreaHeight),
    ID(MUIA_PageView_IsPreview),
    ID(MUIA_PageView_Rotation),
    ID(MUIA_PageView_Image),
    ID(MUIA_PageView_Quiet),
    ID(MUIA_PageView_RequestEnded),
    ID(MUIM_PageView_Update),
    ID(MUIM_PageView_AddMarker),
    ID(MUIM_PageView_RemoveMarker),
    ID(MUIM_PageView_Flush),
    ID(MUIM_PageView_AddAnnotation),
    ID(MUIM_PageView_RemoveAnnotation),
    ID(MUIM_PageView_ClearSelection),
    ID(MUIM_PageView_GetSelection),
    // Annotation
    ID(MUIA_Annotation_Contents),
    ID(MUIA_Annotation_X),
    ID(MUIA_Annotation_Y),
    ID(MUIA_Annotation_RefObject),
    ID(MUIM_Annotation_Toggle),
    // DocumentView
    ID(MUIA_DocumentView_FileName),
    ID(MUIA_DocumentView_Page),
    ID(MUIA_DocumentView_Renderer),
    ID(MUIA_DocumentView_Document),
    ID(MUIA_DocumentView_LayoutMode),
    ID(MUIA_DocumentView_RenderPriority),
    ID(MUIA_DocumentView_OutlineVisible),
    ID(MUIA_DocumentView_DragAction),
    ID(MUIM_DocumentView_EnqueueRender),
    ID(MUIM_DocumentView_Layout),
    ID(MUIM_DocumentView_FindViewForPage),
    ID(MUIM_DocumentView_RotateRight),
    ID(MUIM_DocumentView_RotateLeft),
    ID(MUIM_DocumentView_UpdateAnnotations),
    ID(MUIM_DocumentView_ClearSelection),
    ID(MUIM_DocumentView_SelectionCopy),
    // OutlineView
    ID(MUIA_OutlineView_Document),
    ID(MUIA_OutlineView_Page),
    ID(MUIA_OutlineView_IsEmpty),
    ID(MUIM_OutlineView_NewEntrySelected),
    // DocumentLayout: the interface all page layouts answer
    ID(MUIA_DocumentLayout_Document),
    ID(MUIA_DocumentLayout_Output),
    ID(MUIA_DocumentLayout_Page),
    ID(MUIA_DocumentLayout_Scaling),
    ID(MUIA_DocumentLayout_Zoom),
    ID(MUIA_DocumentLayout_Columns),
    ID(MUIA_DocumentLayout_Rotation),
    ID(MUIA_DocumentLayout_RelayoutPending),
    ID(MUIM_DocumentLayout_FindViewForPage),
    ID(MUIM_DocumentLayout_IsPageVisible),
    ID(MUIM_DocumentLayout_Refresh),
    // ContinuousLayout, SinglePageLayout
    ID(MUIM_ContinuousLayout_Relayout),
    ID(MUIM_ContinuousLayout_SetupPage),
    ID(MUIM_ContinuousLayout_ClippedPageOffset),
    ID(MUIM_SinglePageLayout_Relayout),
    // Toolbar
    ID(MUIA_Toolbar_DocumentView),
    ID(MUIM_Toolbar_Zoom),
    ID(MUIM_Toolbar_Layout),
    ID(MUIM_Toolbar_ZoomPopup),
    ID(MUIM_Toolbar_ToggleOutline),
    ID(MUIM_Toolbar_DragAction),
    // Renderer
    ID(MUIM_Renderer_Enqueue),
    ID(MUIM_Renderer_Remove),
    // Search
    ID(MUIA_Search_DocumentView),
    ID(MUIA_Search_Info),
    ID(MUIM_Search_Search),
    // Lay
    ID(MUIA_Lay_HorizSpacing),
    ID(MUIA_Lay_VertSpacing),
    ID(MUIA_Lay_Center),
    ID(MUIA_Lay_KeepPosition),
    // ThumbnailList
    ID(MUIA_ThumbnailList_Renderer),
    ID(MUIA_ThumbnailList_Document),
    // ArrowString
    ID(MUIA_ArrowString_Changed),
    ID(MUIA_ArrowString_Step),
    ID(MUIA_ArrowString_Min),
    ID(MUIM_ArrowString_Increase),
    ID(MUIM_ArrowString_Decrease),
    // QIRONumberGenerator
    ID(MUIA_QIRONumberGenerator_First),
    ID(MUIA_QIRONumberGenerator_Last),
    ID(MUIA_QIRONumberGenerator_Max),
    ID(MUIM_QIRONumberGeneratorFirst),
    ID(MUIM_QIRONumberGeneratorNext),
    // QIROPrinter
    ID(MUIA_QIROPrinter_PSName),
    ID(MUIA_QIROPrinter_PrintingMode),
    ID(MUIA_QIROPrinter_PSMode),
    ID(MUIM_QIROPrinter_PrintDocument),
    ID(MUIM_QIROPrinter_Start),
    ID(MUIM_QIROPrinter_Stop),
    ID(MUIM_QIROPrinter_Done),
    ID(MUIM_QIROPrinter_StatusUpdate),
    ID(MUIM_QIROPrinter_Close),
    ID(MUIM_QIROPrinter_PrinterPrefs),
    ID(MUIM_QIROPrinter_HideCollate),
    ID(MUIM_QIROPrinter_Error),
    // QIRO, the application
    ID(MUIM_QIRO_OpenFile),
    ID(MUIM_QIRO_CreateTab),
    ID(MUIM_QIRO_CreateWindow),
    ID(MUIM_QIRO_HandleAppMessage),
    ID(MUIM_QIRO_RequestFile),
    ID(MUIM_QIRO_OpenRecentFile),
    ID(MUIM_QIRO_FindWindowByID),
    ID(MUIM_QIRO_FindActiveWindow),
    ID(MUIM_QIRO_CloseWindow),
    ID(MUIM_QIRO_LogMessage),
    ID(MUIM_QIRO_NewActiveWindow),
    ID(MUIM_QIRO_SettingsUse),
    ID(MUIM_QIRO_SettingsSave),
    ID(MUIM_QIRO_SettingsCancel),
    ID(MUIM_QIRO_SettingsApply),
    ID(MUIM_QIRO_About),
    ID(MUIM_QIRO_PrintDocument),
    ID(MUIM_QIRO_SelectionCopy),
    ID(MUIM_QIRO_SaveFile),
    ID(MUIM_QIRO_ExportDocument),
    ID(MUIA_QIRO_Renderer),
    ID(MUIA_QIRO_WindowsSleep),
    // QIROWindow
    ID(MUIM_QIROWindow_OpenFile),
    ID(MUIM_QIROWindow_CreateTab),
    ID(MUIM_QIROWindow_UpdateActive),
    ID(MUIM_QIROWindow_DetachView),
    ID(MUIM_QIROWindow_AttachView),
    ID(MUIM_QIROWindow_SaveFile),
    ID(MUIA_QIROWindow_ID),
    ID(MUIA_QIROWindow_PDFDocument),
    ID(MUIA_QIROWindow_ActiveView),
    // Title
    ID(MUIA_Title_IsDocumentTitle),
    // QIROSettings
    ID(MUIA_QIROSettings_Layout),
    ID(MUIA_QIROSettings_Scaling),
    ID(MUIA_QIROSettings_Outline),
    ID(MUIA_QIROSettings_PSName),
    ID(MUIA_QIROSettings_OpenLog),
    ID(MUIA_QIROSettings_PrintingMode),
    ID(MUIA_QIROSettings_PSMode),
    ID(MUIM_QIROSettings_Use),
    ID(MUIM_QIROSettings_Save),
    ID(MUIM_QIROSettings_Cancel),
    ID(MUIM_QIROSettings_FromObjects),
    ID(MUIM_QIROSettings_ToObjects),
    // Logger
    ID(MUIM_Logger_LogMessage),
};

TEST(ClassIds, NoTwoIdsOfTheSystemsClassesAreEqual) {
  // A copy, since the table is const and sorting reorders its elements in place.
  std::vector<Id> ids(std::begin(kIds), std::end(kIds));
  // Sorting by value puts equal ids next to each other, so one pass over neighbours finds every
  // clash without comparing all pairs. Values 7, 3, 7 become 3, 7, 7, and the last two meet. The
  // sort is not stable, so either of two equal ids may be named first in the message.
  std::sort(ids.begin(), ids.end(), [](const Id &a, const Id &b) { return a.value < b.value; });
  // Starts at 1 because each step looks back at the row before. EXPECT_NE lets the loop go on
  // after a failure, so one run lists the clashes across the whole table. Three ids with the same
  // value give two messages, first with second and second with third; the first and third are not
  // paired directly.
  for (size_t i = 1; i < ids.size(); ++i)
    EXPECT_NE(ids[i - 1].value, ids[i].value) << ids[i - 1].name << " and " << ids[i].name;
}

}  // namespace
