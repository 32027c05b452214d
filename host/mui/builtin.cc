// The built-in classes, one row each: name, superclass, instance data size, dispatcher.
#include "host/mui/builtin.h"

#include <cstring>

#include "host/mui/data.h"
#include "host/mui/requesters/aboutbox.h"
#include "host/mui/dataspace.h"
#include "host/mui/widgets/listtree.h"
#include "host/mui/widgets/menustrip.h"
#include "host/mui/widgets/widgets.h"

namespace host::mui {

namespace {
// Gives, for each built-in class name, the superclass name, instance size and dispatcher needed to
// make the class. MUI_GetClass finds a row through FindBuiltin and then asks for the row's
// superclass by name, so the first request for the slider class also makes Numeric, Area and
// Notify. Row order has no meaning, but each superclass chain has to end at ROOTCLASS. A size of 0
// means the class adds no instance data of its own. The sizes defined in other files are read when
// this table is initialised, so they must be compile-time constants there.
const BuiltinClass kClasses[] = {
    {MUIC_Notify, ROOTCLASS, sizeof(NotifyData), NotifyDispatcher},
    {MUIC_Area, MUIC_Notify, sizeof(MUI_AreaData), AreaDispatcher},
    {MUIC_Group, MUIC_Area, sizeof(GroupData), GroupDispatcher},
    {MUIC_Virtgroup, MUIC_Group, 0, VirtgroupDispatcher},
    {MUIC_Scrollgroup, MUIC_Group, sizeof(ScrollgroupData), ScrollgroupDispatcher},
    {MUIC_Scrollbar, MUIC_Area, sizeof(ScrollbarData), ScrollbarDispatcher},
    {MUIC_Window, MUIC_Notify, sizeof(WindowData), WindowDispatcher},
    {MUIC_Aboutbox, MUIC_Window, AboutboxDataSize, AboutboxDispatcher},
    {MUIC_Application, MUIC_Notify, sizeof(ApplicationData), ApplicationDispatcher},
    {MUIC_Dataspace, MUIC_Notify, DataspaceDataSize, DataspaceDispatcher},
    {MUIC_Process, MUIC_Notify, sizeof(ProcessData), ProcessDispatcher},
    {MUIC_Text, MUIC_Area, TextDataSize, TextDispatcher},
    {MUIC_String, MUIC_Area, StringDataSize, StringDispatcher},
    {MUIC_Numeric, MUIC_Area, NumericDataSize, NumericDispatcher},
    {MUIC_Slider, MUIC_Numeric, SliderDataSize, SliderDispatcher},
    {MUIC_Image, MUIC_Area, ImageDataSize, ImageDispatcher},
    {MUIC_Rawimage, MUIC_Area, RawimageDataSize, RawimageDispatcher},
    {MUIC_Cycle, MUIC_Area, CycleDataSize, CycleDispatcher},
    {MUIC_Gauge, MUIC_Area, GaugeDataSize, GaugeDispatcher},
    {MUIC_List, MUIC_Area, ListDataSize, ListDispatcher},
    {MUIC_Rectangle, MUIC_Area, RectangleDataSize, RectangleDispatcher},
    {MUIC_Balance, MUIC_Area, BalanceDataSize, BalanceDispatcher},
    {MUIC_Title, MUIC_Group, TitleDataSize, TitleDispatcher},
    {MUIC_Family, MUIC_Notify, FamilyDataSize, FamilyDispatcher},
    {MUIC_Menustrip, MUIC_Family, 0, MenustripDispatcher},
    {MUIC_Menu, MUIC_Family, MenuEntryDataSize, MenuDispatcher},
    {MUIC_Menuitem, MUIC_Family, MenuEntryDataSize, MenuitemDispatcher},
    {MUIC_Listtree, MUIC_Group, ListtreeDataSize, ListtreeDispatcher},
};
}  // namespace

// Compares the text exactly, including case and the ".mui" ending. The name must not be NULL,
// since strcmp reads it at once.
const BuiltinClass *FindBuiltin(const char *name) {
  for (const BuiltinClass &c : kClasses)
    if (std::strcmp(c.name, name) == 0)
      return &c;
  // ROOTCLASS has no row either, so MUI_GetClass depends on FindClass to know it.
  return nullptr;
}

}  // namespace host::mui
