// The print dialog. Construction builds both pages, launches the print process and wires the
// gadgets with notifications; the methods move the job between idle, running and stopping
// (print/printerjob.cc holds the job's side). The three attributes bound to the settings are
// written into their gadgets only when the value differs, so a gadget's change that comes
// back through the attribute ends there.
#include "print/printer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "host/dos/system.h"
#include "host/exec/debug.h"
#include "host/mui/requesters/request.h"
#include "print/arrowstring_class.h"
#include "print/pagenumberclass.h"
#include "print/printer_image.h"
#include "support/QIRO_strings.h"
#include "support/qiro_locale.h"
#include "engine/poppler.h"

namespace {

// Declared ahead because the class slot below needs its address; the body stands last, after the
// methods it calls.
DISPATCHER(QIROPrinterDispatcher);
host::mui::CustomClassSlot printerClass("QIROPrinterClass", MUIC_Window, sizeof(QIROPrinterData),
                                        QIROPrinterDispatcher);

// MUI's cycle gadgets keep the pointer to their entries and read up to a null, so these tables
// have static storage and one slot more than fillTables fills. pages_per_sheet, for instance, has
// four literals, the Custom text at index 4 and the closing null at index 5.
const char *oddeven[4];
const char *scaling_modes[4];
const char *pages_per_sheet[6] = {"2", "4", "6", "9"};
const char *pages_order[9];
const char *ps_levels[] = {"Level 2", "Level 3", nullptr};

// Runs at the start of mNew, since the cycles made right after it read these tables.
void fillTables() {
  oddeven[0] = locale_getstr(MSG_PRINTER_ODDEVEN_ID);
  oddeven[1] = locale_getstr(MSG_PRINTER_ODD_ID);
  oddeven[2] = locale_getstr(MSG_PRINTER_EVEN_ID);
  // Both loops count upward from one message id, so the three scaling texts and the eight order
  // texts must keep consecutive ids in the catalog, in the order the cycles show them.
  for (int i = 0; i < 3; i++)
    scaling_modes[i] = locale_getstr(MSG_PRINTER_NONE_ID + i);
  // Index 4 is the entry that addNotifications tests for when it shows or hides the custom fields;
  // a new entry in front of it must change that test too.
  pages_per_sheet[4] = locale_getstr(MSG_PRINTER_CUSTOM_ID);
  for (int i = 0; i < 8; i++)
    pages_order[i] = locale_getstr(MSG_PRINTER_HORIZONTAL_VERTICAL_ID + i);
}

// The offset comes from this class and not from the object's own, so the result is also right for
// an object of a class built on this one.
QIROPrinterData *data(Object *obj) {
  return static_cast<QIROPrinterData *>(INST_DATA(printerClass.Get(), obj));
}

// A group of the children in order; extra tags come first.
Object *group(bool horiz, std::initializer_list<Object *> kids,
              std::initializer_list<TagItem> extra = {}) {
  // The tag list is built at run time because the number of children varies; MUI reads it up to
  // TAG_DONE, so that entry must come last.
  std::vector<TagItem> tags = {{MUIA_Group_Horiz, static_cast<IPTR>(horiz)}};
  tags.insert(tags.end(), extra);
  for (Object *k : kids)
    tags.push_back({MUIA_Group_Child, reinterpret_cast<IPTR>(k)});
  tags.push_back({TAG_DONE, 0});
  return MUI_NewObjectA(MUIC_Group, tags.data());
}

Object *column(std::initializer_list<Object *> kids, std::initializer_list<TagItem> extra = {}) {
  return group(false, kids, extra);
}
Object *row(std::initializer_list<Object *> kids, std::initializer_list<TagItem> extra = {}) {
  return group(true, kids, extra);
}
// In page mode the children all exist but one shows at a time, chosen by MUIA_Group_ActivePage, so
// gadgets on a hidden page keep their state and can still be read and set.
Object *pages(std::initializer_list<Object *> kids) {
  return group(false, kids, {{MUIA_Group_PageMode, TRUE}});
}

// A framed group with its title above the contents.
Object *frame(LONG title, std::initializer_list<Object *> kids) {
  // The pre-parse sequence is MUI's code for centred text.
  Object *heading = MUI_NewObject(MUIC_Text, MUIA_Text_Contents, locale_getstr(title),
                                  MUIA_Text_PreParse, "\33c");
  std::vector<TagItem> tags = {{MUIA_Group_Horiz, FALSE},
                               {MUIA_Frame, MUIV_Frame_Group},
                               {MUIA_Group_Child, reinterpret_cast<IPTR>(heading)}};
  for (Object *k : kids)
    tags.push_back({MUIA_Group_Child, reinterpret_cast<IPTR>(k)});
  tags.push_back({TAG_DONE, 0});
  return MUI_NewObjectA(MUIC_Group, tags.data());
}

// The flags give the label the vertical spacing of the gadget beside it (single or double frame)
// or align it left when it follows a checkmark.
Object *label(LONG id, ULONG flags = 0) {
  return MUI_MakeObject(MUIO_Label, locale_getstr(id), flags);
}
Object *text(const char *contents) {
  return MUI_NewObject(MUIC_Text, MUIA_Text_Contents, contents);
}
// An elastic filler; it also serves as the empty first page in the groups that hide a label or
// gadget.
Object *blank() {
  return MUI_MakeObject(MUIO_HSpace, 0);
}
Object *button(LONG id) {
  return MUI_MakeObject(MUIO_Button, locale_getstr(id));
}
Object *checkmark(bool ticked) {
  Object *o = MUI_MakeObject(MUIO_Checkmark, "");
  set(o, MUIA_Selected, ticked);
  return o;
}
// Only the pointer to the entries is handed over, so the array has to outlive the gadget.
Object *cycle(const char **entries) {
  return MUI_NewObject(MUIC_Cycle, MUIA_Cycle_Entries, entries, MUIA_CycleChain, 1);
}
// The range is 1 to 1 until mPrintDocument raises the maximum to a document's page count.
Object *slider() {
  return MUI_NewObject(MUIC_Slider, MUIA_Numeric_Min, 1, MUIA_Numeric_Max, 1, MUIA_Numeric_Value, 1,
                       MUIA_CycleChain, 1);
}
// MUI counts the closing zero byte in MaxLen, so 4 leaves room for three digits.
Object *numberField() {
  return MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_String_Accept, "0123456789",
                       MUIA_String_MaxLen, 4, MUIA_FixWidthTxt, "12", MUIA_CycleChain, 1);
}

// Objects that only the notifications need to know. mNew holds them in a local while it wires the
// window; the window owns them like the other gadgets.
struct Gadgets {
  Object *psGroup, *btnPrefs, *perSheetLabel, *perSheetGroup, *orderLabel, *orderGroup, *custom;
};

// Page 0: the options.
Object *optionsPage(QIROPrinterGadgets *d, Gadgets *g) {
  // The states given here are defaults. Values that the caller passes for the bound attributes
  // replace them at the end of mNew.
  d->chkPS = checkmark(true);
  d->cycPSVersion = cycle(ps_levels);
  d->strOutput = MUI_NewObject(MUIC_String, MUIA_Frame, MUIV_Frame_String, MUIA_String_Contents,
                               "PS:", MUIA_String_MaxLen, 512, MUIA_CycleChain, 1);
  g->psGroup = row({d->cycPSVersion, blank(), label(MSG_PRINTER_OUTPUT_ID), d->strOutput},
                   {{MUIA_Weight, 90}});
  g->btnPrefs = button(MSG_PRINTER_PREFERENCES_ID);
  Object *driver = frame(
      MSG_PRINTER_DRIVER_ID,
      {g->btnPrefs,
       row({row({d->chkPS, text("PostScript")}, {{MUIA_Frame, MUIV_Frame_Group}}), g->psGroup})});

  d->cycOddEven = cycle(oddeven);
  d->sldFirst = slider();
  d->sldLast = slider();
  d->strNumbers = NewObject(getQIRONumberGeneratorClass(), nullptr, TAG_DONE);
  d->btnReset = button(MSG_PRINTER_RESET_ID);
  // This column and the labels column form one row of the two-column group below, so its three
  // rows must stay in the order first, last, manual.
  d->grpRight = column({d->sldFirst, d->sldLast, row({d->strNumbers, d->btnReset})});
  Object *labels = column({label(MSG_PRINTER_FIRSTPAGE_ID, MUIO_Label_DoubleFrame),
                           label(MSG_PRINTER_LASTPAGE_ID, MUIO_Label_DoubleFrame),
                           label(MSG_PRINTER_MANUAL_ID, MUIO_Label_SingleFrame)});
  d->chkReverse = checkmark(false);
  Object *range =
      frame(MSG_PRINTER_RANGE_ID,
            {group(true, {label(MSG_PRINTER_PAGES_ID), d->cycOddEven, labels, d->grpRight},
                   {{MUIA_Group_Columns, 2}}),
             row({d->chkReverse, label(MSG_PRINTER_REVERSE_ID, MUIO_Label_LeftAligned), blank()})});

  d->strCopies = NewObject(getArrowStringClass(), nullptr, MUIA_ArrowString_Min, 1, TAG_DONE);
  d->chkCollate = checkmark(true);
  // Hidden at first, as a single copy has nothing to collate; mHideCollate shows it when the
  // copies gadget changes.
  d->grpCollate = row({d->chkCollate, label(MSG_PRINTER_COLLATE_ID, MUIO_Label_LeftAligned)},
                      {{MUIA_ShowMe, FALSE}});
  d->cycPageScaling = cycle(scaling_modes);
  d->cycPagesPerSheet = cycle(pages_per_sheet);
  g->custom = row({numberField(), text("/"), numberField()}, {{MUIA_ShowMe, FALSE}});
  d->cycPagesOrder = cycle(pages_order);
  // In these four groups page 0 is empty and page 1 holds the real content. Turning pages instead
  // of hiding the objects keeps the cells of the two-column layout in place.
  g->perSheetLabel = pages({blank(), label(MSG_PRINTER_PAGESPERSHEET_ID)});
  g->perSheetGroup = pages({blank(), row({d->cycPagesPerSheet, g->custom})});
  g->orderLabel = pages({blank(), label(MSG_PRINTER_ORDER_ID)});
  g->orderGroup = pages({blank(), d->cycPagesOrder});
  d->chkAutorotatescale = checkmark(true);
  Object *orientation =
      frame(MSG_PRINTER_ORIENTATION_ID,
            {group(true,
                   {label(MSG_PRINTER_COPIES_ID), row({d->strCopies, blank(), d->grpCollate}),
                    label(MSG_PRINTER_SCALING_ID), d->cycPageScaling, g->perSheetLabel,
                    g->perSheetGroup, g->orderLabel, g->orderGroup},
                   {{MUIA_Group_Columns, 2}}),
             MUI_MakeObject(MUIO_VSpace, 0),
             row({d->chkAutorotatescale, label(MSG_PRINTER_AUTOROTATE_ID, MUIO_Label_LeftAligned),
                  blank()})});

  d->btnPrint = button(MSG_PRINTER_PRINT_ID);
  d->btnCancelOptions = button(MSG_PRINTER_CANCEL_ID);
  return column({row({column({driver, range}), orientation}),
                 row({d->btnPrint, blank(), d->btnCancelOptions})});
}

// Page 1: the progress.
Object *progressPage(QIROPrinterGadgets *d) {
  d->gauge = MUI_NewObject(MUIC_Gauge, MUIA_Gauge_Horiz, TRUE, MUIA_Frame, MUIV_Frame_Gauge,
                           MUIA_Gauge_InfoText, " ");
  d->btnCancel = button(MSG_PRINTER_ABORT_ID);
  Object *picture = MUI_NewObject(MUIC_Rawimage, MUIA_Rawimage_Data, printer_image());
  auto space = [] { return MUI_MakeObject(MUIO_VSpace, 0); };
  return column({space(), row({blank(), picture, blank()}), space(), d->gauge, space(),
                 row({blank(), d->btnCancel, blank()}), space()});
}

// MUIA_Pressed turning FALSE is the button's release. The 1 counts the parameters that follow,
// here just the method id, so this suits methods without arguments.
void notifyPressed(Object *button, Object *target, ULONG method) {
  DoMethod(button, MUIM_Notify, MUIA_Pressed, FALSE, target, 1, method);
}

// A notification can pass on the triggering value but cannot map it, so each scaling entry gets
// its own fixed page number: 1 for PRINTSCALING_MULTIPLE, 0 for the others. With four groups and
// three entries that makes 12 notifications; a fourth scaling mode would need its number in the
// inner list.
void notifyActivePage(Object *cycleObj, const Gadgets &g) {
  for (Object *o : {g.perSheetLabel, g.perSheetGroup, g.orderLabel, g.orderGroup})
    for (IPTR entry : {0, 1, 2})
      DoMethod(cycleObj, MUIM_Notify, MUIA_Cycle_Active, entry, o, 3, MUIM_Set,
               MUIA_Group_ActivePage, entry == PRINTSCALING_MULTIPLE ? 1 : 0);
}

// Reset puts the last-page slider on the page count of the document handed over last.
void notifyResetLast(QIROPrinterData *d, LONG pages) {
  // The page count is fixed when a notification is made, so the old one must go first. Otherwise,
  // after a 10-page and then a 3-page document, Reset would send both 10 and 3. Naming sldLast as
  // the target spares the button's other notification, which sets sldFirst.
  DoMethod(d->btnReset, MUIM_KillNotifyObj, MUIA_Pressed, d->sldLast);
  DoMethod(d->btnReset, MUIM_Notify, MUIA_Pressed, FALSE, d->sldLast, 3, MUIM_Set,
           MUIA_Numeric_Value, pages);
}

void addNotifications(QIROPrinterData *d, Object *obj, const Gadgets &g) {
  notifyPressed(d->btnPrint, obj, MUIM_QIROPrinter_Start);
  notifyPressed(d->btnCancel, obj, MUIM_QIROPrinter_Stop);
  notifyPressed(g.btnPrefs, obj, MUIM_QIROPrinter_PrinterPrefs);
  DoMethod(d->chkPS, MUIM_Notify, MUIA_Selected, MUIV_EveryTime, g.psGroup, 3, MUIM_Set,
           MUIA_ShowMe, MUIV_TriggerValue);
  // Goes through a method, not a plain set, because the row's visibility depends on a comparison
  // with 1.
  DoMethod(d->strCopies, MUIM_Notify, MUIA_String_Integer, MUIV_EveryTime, obj, 2,
           MUIM_QIROPrinter_HideCollate, MUIV_TriggerValue);
  notifyActivePage(d->cycPageScaling, g);
  // The entries other than 4 need notifications as well, to hide the fields again when the user
  // leaves Custom.
  for (IPTR entry : {0, 1, 2, 3, 4})
    DoMethod(d->cycPagesPerSheet, MUIM_Notify, MUIA_Cycle_Active, entry, g.custom, 3, MUIM_Set,
             MUIA_ShowMe, entry == 4);
  // Both sliders feed the page-list gadget, so setting a slider from code, as Reset and
  // mPrintDocument do, updates the list too.
  DoMethod(d->sldFirst, MUIM_Notify, MUIA_Numeric_Value, MUIV_EveryTime, d->strNumbers, 3, MUIM_Set,
           MUIA_QIRONumberGenerator_First, MUIV_TriggerValue);
  DoMethod(d->sldLast, MUIM_Notify, MUIA_Numeric_Value, MUIV_EveryTime, d->strNumbers, 3, MUIM_Set,
           MUIA_QIRONumberGenerator_Last, MUIV_TriggerValue);
  DoMethod(d->btnReset, MUIM_Notify, MUIA_Pressed, FALSE, d->sldFirst, 3, MUIM_Set,
           MUIA_Numeric_Value, 1);
  notifyResetLast(d, 1);
  // The window is not closed directly: the Close method asks printerClose first, which holds the
  // closing back while a job runs.
  DoMethod(obj, MUIM_Notify, MUIA_Window_CloseRequest, MUIV_EveryTime, obj, 1,
           MUIM_QIROPrinter_Close);
  notifyPressed(d->btnCancelOptions, obj, MUIM_QIROPrinter_Close);
  // These last three set the dialog's own attributes. mSet finds the gadget already holding the
  // value and passes the set on to the superclass, which tells whoever asked for notification on
  // the dialog.
  DoMethod(d->chkPS, MUIM_Notify, MUIA_Selected, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_QIROPrinter_PrintingMode, MUIV_TriggerValue);
  DoMethod(d->strOutput, MUIM_Notify, MUIA_String_Contents, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_QIROPrinter_PSName, MUIV_TriggerValue);
  DoMethod(d->cycPSVersion, MUIM_Notify, MUIA_Cycle_Active, MUIV_EveryTime, obj, 3, MUIM_Set,
           MUIA_QIROPrinter_PSMode, MUIV_TriggerValue);
}

// The pages come first because the window needs its root object when it is made; the gadget
// pointers wait in locals until the instance data exists. A result of 0 means that the dialog
// could not be made.
IPTR mNew(IClass *cl, Object *obj, opSet *msg) {
  fillTables();
  QIROPrinterGadgets d{};
  Gadgets g{};
  d.grpPage = pages({optionsPage(&d, &g), progressPage(&d)});
  // In MUI a group given a null child fails and disposes of the others, so a gadget that could not
  // be made shows up here as a null grpPage.
  if (!d.grpPage)
    return 0;
  obj = DoSuperNew(cl, obj, MUIA_Window_Title, locale_getstr(MSG_PRINTER_WINTITLE_ID),
                   MUIA_Window_ID, MAKE_ID('P', 'R', 'T', 'N'), MUIA_Window_RootObject, d.grpPage,
                   TAG_MORE, msg->ops_AttrList);
  if (!obj)
    return 0;
  // Instance memory arrives without C++ construction, yet the data holds a string, a function
  // object and atomics. It is therefore constructed in place, and mDispose runs the matching
  // destructor.
  auto *data = new (INST_DATA(cl, obj)) QIROPrinterData();
  static_cast<QIROPrinterGadgets &>(*data) = d;
  // Agrees with the sliders' initial range of 1 to 1.
  data->max = 1;
  data->s.self = obj;
  data->s.strNumbers = data->strNumbers;
  // The source class and object make the new process run MUIM_Process_Process on this dialog. With
  // AutoLaunch off, nothing runs until the explicit launch, when the shared fields and the proc
  // pointer are in place.
  data->proc =
      MUI_NewObject(MUIC_Process, MUIA_Process_SourceClass, cl, MUIA_Process_SourceObject, obj,
                    MUIA_Process_Name, "[QIRO]: Printing process", MUIA_Process_Priority, -1,
                    MUIA_Process_AutoLaunch, FALSE, MUIA_Process_StackSize, 1000000);
  DoMethod(data->proc, MUIM_Process_Launch);
  // Must precede the loop below, whose sets rely on these notifications. PrintingMode FALSE, for
  // example, unticks chkPS; that hides psGroup and sets the attribute on the dialog again, where
  // mSet finds no difference and stops.
  addNotifications(data, obj, g);
  // The caller's values for the bound attributes reach the gadgets as a set would.
  for (ULONG attr :
       {MUIA_QIROPrinter_PSName, MUIA_QIROPrinter_PrintingMode, MUIA_QIROPrinter_PSMode})
    if (TagItem *t = FindTagItem(attr, msg->ops_AttrList))
      SetAttrs(obj, attr, t->ti_Data, TAG_DONE);
  return reinterpret_cast<IPTR>(obj);
}

// The order matters: the process works on the shared data and on this object, so it is ended
// before the destructor runs and before the superclass frees the object. It is no child of the
// window and needs its own disposal; the gadgets go with the window.
IPTR mDispose(IClass *cl, Object *obj, Msg msg) {
  QIROPrinterData *d = data(obj);
  d->s.quit = 1;
  MUI_DisposeObject(d->proc);
  d->~QIROPrinterData();
  return DoSuperMethodA(cl, obj, msg);
}

// Writes a bound attribute into its gadget when it differs from what the gadget holds.
IPTR mSet(IClass *cl, Object *obj, opSet *msg) {
  QIROPrinterData *d = data(obj);
  TagItem *tags = msg->ops_AttrList;
  // NextTagItem follows chained lists and skips control tags, so the switch meets real attributes
  // only.
  while (TagItem *t = NextTagItem(&tags)) {
    switch (t->ti_Tag) {
      case MUIA_QIROPrinter_PSName: {
        const char *now = reinterpret_cast<const char *>(xget(d->strOutput, MUIA_String_Contents));
        // A null value counts as the empty text, so strcmp and the gadget get a valid string.
        const char *value = t->ti_Data ? reinterpret_cast<const char *>(t->ti_Data) : "";
        if (!now || std::strcmp(now, value) != 0)
          set(d->strOutput, MUIA_String_Contents, value);
        break;
      }
      case MUIA_QIROPrinter_PrintingMode:
        // Both sides are reduced to true or false first: a value of 5 equals a ticked box and
        // causes no set.
        if ((xget(d->chkPS, MUIA_Selected) != 0) != (t->ti_Data != 0))
          set(d->chkPS, MUIA_Selected, t->ti_Data != 0);
        break;
      case MUIA_QIROPrinter_PSMode:
        set(d->cycPSVersion, MUIA_Cycle_Active, t->ti_Data);  // an unchanged entry fires nothing
        break;
    }
  }
  // Passed on even when a case above matched: the superclass handles the window's attributes and
  // triggers the notifications set on this dialog.
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// Answers 1 when the document was taken and 0 when it was refused, in which case the window,
// sliders and previous handle stay as they were.
IPTR mPrintDocument(Object *obj, MUIP_QIROPrinter_PrintDocument *msg) {
  QIROPrinterData *d = data(obj);
  if (d->s.printing || !msg->doc)
    return 0;  // the job in hand reads the page list and the document
  const LONG n = pdfGetPagesNum(msg->doc);
  // A smaller document lowers the first page too: the slider clamps and tells the list.
  SetAttrs(d->sldFirst, MUIA_Numeric_Max, n, TAG_DONE);
  // The maximum is raised along with the value, as a value above the old maximum would be clamped:
  // after a 1-page document, a last page of 12 needs the range 1 to 12 first.
  SetAttrs(d->sldLast, MUIA_Numeric_Max, n, MUIA_Numeric_Value, n, TAG_DONE);
  set(d->strNumbers, MUIA_QIRONumberGenerator_Max, n);
  set(d->strNumbers, MUIA_QIRONumberGenerator_Last, n);
  // Only the pointer is stored, so the owner must call ReleaseDocument before freeing the
  // document.
  d->s.doc = msg->doc;
  d->max = n;
  // Requests left over from an earlier job must not act on the next one.
  d->s.close = 0;
  d->s.quit = 0;
  notifyResetLast(d, n);
  set(obj, MUIA_Window_Open, TRUE);
  return 1;
}

IPTR mReleaseDocument(Object *obj, MUIP_QIROPrinter_ReleaseDocument *msg) {
  QIROPrinterData *d = data(obj);
  // The null test is needed because s.doc is itself null when no document is held, and two nulls
  // would pass as a match.
  if (!msg->doc || msg->doc != d->s.doc)
    return 0;
  d->s.doc = nullptr;
  if (d->s.printing)
    d->s.close = 1;  // Done closes the window; the job itself goes on
  else
    DoMethod(obj, MUIM_QIROPrinter_Close);
  return 1;
}

LONG active(Object *o) {
  return static_cast<LONG>(xget(o, MUIA_Cycle_Active));
}

// Takes a snapshot of the gadgets, lets printerStart turn it into a job, prepares the progress
// page and wakes the process last. It answers 1 whether or not a job started.
IPTR mStart(Object *obj) {
  QIROPrinterData *d = data(obj);
  printerchoices c{};
  c.postscript = xget(d->chkPS, MUIA_Selected) != 0;
  c.level = active(d->cycPSVersion);
  c.autorotate = xget(d->chkAutorotatescale, MUIA_Selected) != 0;
  c.reverse = xget(d->chkReverse, MUIA_Selected) != 0;
  c.step = active(d->cycOddEven);
  c.collate = xget(d->chkCollate, MUIA_Selected) != 0;
  c.copies = static_cast<LONG>(xget(d->strCopies, MUIA_String_Integer));
  c.scaling = active(d->cycPageScaling);
  c.perSheet = active(d->cycPagesPerSheet);
  c.order = active(d->cycPagesOrder);
  // Points at the gadget's own text, not a copy, so it holds only until that text changes.
  c.output = reinterpret_cast<const char *>(xget(d->strOutput, MUIA_String_Contents));
  // printerStart may correct the number in c. With 0 in the gadget c.copies comes back as 1, the
  // two differ, and the gadget is set to 1, which in turn hides the collate row through its
  // notification.
  const LONG copies = c.copies;
  // On refusal the options page stays up and the process is not signalled.
  if (!printerStart(&d->s, &c))
    return 1;
  if (copies != c.copies)
    set(d->strCopies, MUIA_String_Integer, c.copies);
  // Reads the job's page total before the signal below, since the job belongs to the process
  // afterwards.
  SetAttrs(d->gauge, MUIA_Gauge_Max, d->s.pj.total_pages, MUIA_Gauge_Current, 0,
           MUIA_Gauge_InfoText, " ", TAG_DONE);
  set(d->grpPage, MUIA_Group_ActivePage, 1);
  // Has to stay the last step: from here on the main thread must leave pj, title and jobdoc alone
  // until Done arrives.
  DoMethod(d->proc, MUIM_Process_Signal, SIGBREAKF_CTRL_D);
  return 1;
}

// The two numbers serve different ends: page_number goes into the text, while actual_page is the
// gauge's position, measured against the total_pages set as its maximum in mStart.
IPTR mStatusUpdate(Object *obj, MUIP_QIROPrinter_StatusUpdate *msg) {
  QIROPrinterData *d = data(obj);
  printerStatusText(d->status, msg->page_number);
  set(d->gauge, MUIA_Gauge_Current, msg->actual_page);
  set(d->gauge, MUIA_Gauge_InfoText, d->status);
  return 1;
}

// printerDone comes first because it ends the running state; a Close sent earlier would find the
// job still running and be put off again. The options page returns in both cases, ready for the
// next time the window opens.
IPTR mDone(Object *obj) {
  QIROPrinterData *d = data(obj);
  if (printerDone(&d->s))
    DoMethod(obj, MUIM_QIROPrinter_Close);
  set(d->grpPage, MUIA_Group_ActivePage, 0);
  return 1;
}

IPTR mPrinterPrefs(Object *obj) {
  QIROPrinterData *d = data(obj);
  // The choice follows the checkbox as it stands now, not a stored setting. Below, only a negative
  // result, meaning that the command could not be started, leads to the fallback; an editor that
  // ran and returned an error code does not.
  const char *editor = xget(d->chkPS, MUIA_Selected) ? "SYS:Prefs/PrinterPS" : "SYS:Prefs/Printer";
  // Without the platform's editor, the desktop's printer set-up stands in for both.
  if (SystemTagList(editor, nullptr) < 0 && SystemTagList("system-config-printer", nullptr) < 0)
    kprintf("QIRO: no printer preferences editor (%s) could be started\n", editor);
  return 1;
}

// Compares with 1 only, so 0, which an emptied copies field gives, also shows the row.
IPTR mHideCollate(Object *obj, MUIP_QIROPrinter_HideCollate *msg) {
  set(data(obj)->grpCollate, MUIA_ShowMe, msg->copies != 1);
  return 0;
}

// Only informs the user. The progress page stays up until Done arrives, as mDone is what turns
// back to the options.
IPTR mError(Object *obj) {
  MUI_Request(reinterpret_cast<Object *>(xget(obj, MUIA_ApplicationObject)), obj, 0,
              "QIRO  Print Document Error", "OK", "Failed to initialize output device");
  return 1;
}

// MUIM_Process_Process is the one method here that runs on the print process; the others run on
// the main thread. Methods not listed go to the superclass.
DISPATCHER(QIROPrinterDispatcher) {
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<opSet *>(msg));
    case MUIM_Process_Process:
      // Stays in this call for the life of the process, running one job after another; the process
      // ends when it returns.
      printerProcess(&data(obj)->s, reinterpret_cast<MUIP_Process_Process *>(msg)->kill);
      return 0;
    case MUIM_QIROPrinter_PrintDocument:
      return mPrintDocument(obj, reinterpret_cast<MUIP_QIROPrinter_PrintDocument *>(msg));
    case MUIM_QIROPrinter_ReleaseDocument:
      return mReleaseDocument(obj, reinterpret_cast<MUIP_QIROPrinter_ReleaseDocument *>(msg));
    case MUIM_QIROPrinter_Start:
      return mStart(obj);
    case MUIM_QIROPrinter_Stop:
      // With no job running the process would send no Done, so the dialog sends it itself;
      // otherwise the process sends it when the job has ended.
      if (printerStop(&data(obj)->s))
        DoMethod(obj, MUIM_QIROPrinter_Done);
      return 1;
    case MUIM_QIROPrinter_Done:
      return mDone(obj);
    case MUIM_QIROPrinter_StatusUpdate:
      return mStatusUpdate(obj, reinterpret_cast<MUIP_QIROPrinter_StatusUpdate *>(msg));
    case MUIM_QIROPrinter_Close:
      // The answer is 1 in both cases, so a caller cannot tell from it whether the window closed
      // now or will close after the job.
      if (printerClose(&data(obj)->s))
        set(obj, MUIA_Window_Open, FALSE);
      return 1;
    case MUIM_QIROPrinter_PrinterPrefs:
      return mPrinterPrefs(obj);
    case MUIM_QIROPrinter_HideCollate:
      return mHideCollate(obj, reinterpret_cast<MUIP_QIROPrinter_HideCollate *>(msg));
    case MUIM_QIROPrinter_Error:
      return mError(obj);
  }
  return DoSuperMethodA(cl, obj, msg);
}

}  // namespace

// The print window is made with the application, before the display starts: its picture is
// drawn meanwhile.
ULONG create_QIROPrinterClass(void) {
  prepare_printer_image();
  return printerClass.Create();
}
void delete_QIROPrinterClass(void) {
  // Dialogs, and classes built on this one, must be gone by now, as their method calls still lead
  // into this class.
  printerClass.Delete();
}
Class *getQIROPrinterClass(void) {
  return printerClass.Get();
}
struct MUI_CustomClass *getQIROPrinterClassroot(void) {
  return printerClass.Custom();
}
