// QIROSettingsClass: the registry tables, the gadgets of the two pages, the change mask and
// the configuration file. Values from the file are outside input: each is checked against
// its setting's choices before it reaches the registry. The file is written whole or not at
// all, and a missing "ENV:QIRO.config" is taken from "ENVARC:QIRO.config", so that a volatile
// ENV: that lost the file does not make the built-in values the saved ones.
#include "app/settings_class.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/dos.h"
#include "support/functions.h"
#include "support/qiro_locale.h"

namespace {

// Keeps the user's settings in a table with one record per setting, and binds each record to the
// gadget that edits it. Creation builds the gadgets, whose registration fills in the defaults,
// then lays the configuration file over them and shows the result. From then on attributes holds
// the current values and attributes_old the values last used; the change mask is the difference
// between the two. Edits in the gadgets reach the table through fromObjects, while set and get
// work on the table directly. Both tables belong to the module, so creating a second group would
// take the records away from the first.
constexpr int32_t ETYPE_NUMERIC = 0, ETYPE_STRING = 1;
constexpr ULONG kBase = MUIA_QIROSettings_Layout - 1;  // record i is the setting kBase + i
constexpr int kRecords = 8;
constexpr size_t kLineSize = 2048;  // a line and its newline fit in it
constexpr LONG kMaxFile = 1 << 20;
constexpr const char *kEnvFile = "ENV:QIRO.config", *kEnvArcFile = "ENVARC:QIRO.config";

// copyTable moves records with memcpy, so the fields must stay trivially copyable. etype decides
// which of value and svalue counts.
struct attribute {
  Object *object;  // the gadget; nullptr for a record never registered
  ULONG attribute;
  int32_t group;
  ULONG value;
  char svalue[512];
  int32_t etype;
  char name[64];
  ULONG choices;  // numbers 0 .. choices - 1 are valid (0: any)
  IPTR initial;   // the default: a number, or the text it points to
};

attribute attributes[kRecords], attributes_old[kRecords];

// groupsmodified keeps the mask of the last fromObjects until toObjects clears it.
struct Data {
  ULONG dummy;
  int32_t groupsmodified;
};

// An entry's index is the number stored in the file, so reordering entries changes what saved
// files mean. The number of entries must match the choices given at registration, here 4.
const char *layouts[] = {"Single page", "Continuous", "Facing pages", "Continuous facing pages",
                         nullptr};
const char *scalings[] = {"Fit to Window", "Fit to Window Width", "Original", nullptr};
const char *ps_levels[] = {"Level 2", "Level 3", nullptr};

// Slot 0 is never handed out: Layout gives record 1, and ids from kBase + 8 on give nullptr. mSet
// and mGet rely on that to tell settings from other attributes; register_attribute needs an id in
// range.
attribute *record(ULONG id) {
  return id > kBase && id < kBase + kRecords ? &attributes[id - kBase] : nullptr;
}

// A number outside the setting's choices stands for its default.
ULONG checked(const attribute &a, ULONG v) {
  // With 3 choices, 2 passes and 3 gives the default. A negative number arrives here as a huge
  // unsigned one and gives the default too.
  return a.choices && v >= a.choices ? static_cast<ULONG>(a.initial) : v;
}

// Null counts as empty text, and a text longer than 511 characters is cut.
void storeText(attribute &a, const char *text) {
  stccpy(a.svalue, text ? text : "", sizeof a.svalue);
}

// Returns obj, so that the call can stand in a tag list as the child it registers. A null obj
// passes through as well; its record then counts as unregistered and is skipped by the loops over
// the table.
Object *register_attribute(ULONG id, const char *name, Object *obj, ULONG attr, int32_t group,
                           int32_t etype, IPTR initial, ULONG choices = 0) {
  attribute &a = *record(id);
  a = attribute{};
  a.object = obj;
  a.attribute = attr;
  a.group = group;
  a.etype = etype;
  a.choices = choices;
  a.initial = initial;
  if (std::strlen(name) > sizeof a.name - 1)
    std::printf("************SETTINGS ERROR: Attribute name too long:%s****************\n", name);
  stccpy(a.name, name, sizeof a.name);
  if (etype == ETYPE_NUMERIC)
    a.value = static_cast<ULONG>(initial);
  else
    storeText(a, reinterpret_cast<const char *>(initial));
  return obj;
}

bool differs(const attribute &a, const attribute &old) {
  return a.etype == ETYPE_NUMERIC ? a.value != old.value : std::strcmp(a.svalue, old.svalue) != 0;
}

// A new PSMode alone gives 4; together with a new Layout it gives 4 | 1 = 5.
int32_t changeMask() {
  int32_t mask = 0;
  for (int i = 1; i < kRecords; ++i)
    if (attributes[i].object && differs(attributes[i], attributes_old[i]))
      mask |= attributes[i].group;
  return mask;
}

// nnset sets without notification, so a refresh does not trigger what a user's click on the gadget
// would.
void showValue(const attribute &a) {
  if (!a.object)
    return;
  if (a.etype == ETYPE_NUMERIC)
    nnset(a.object, a.attribute, a.value);
  else
    nnset(a.object, a.attribute, a.svalue);
}

IPTR fromObjects(Data *d) {
  for (attribute &a : attributes) {
    if (!a.object)
      continue;
    IPTR v = 0;
    // A gadget that does not answer counts as 0, or as empty text, because storeText takes the
    // null pointer.
    if (!GetAttr(a.attribute, a.object, &v))
      v = 0;
    if (a.etype == ETYPE_NUMERIC)
      a.value = static_cast<ULONG>(v);
    else
      storeText(a, reinterpret_cast<const char *>(v));
  }
  d->groupsmodified = changeMask();
  return static_cast<IPTR>(d->groupsmodified);
}

// The returned mask is computed afresh against the values last used, so it can be non-zero after a
// set although groupsmodified is cleared.
IPTR toObjects(Data *d) {
  for (const attribute &a : attributes)
    showValue(a);
  d->groupsmodified = 0;
  return static_cast<IPTR>(changeMask());
}

// Builds the whole text in memory before the one write. A Scaling of 2 becomes the line
// "MUIA_QIROSettings_Scaling 0x2".
ULONG setWrite(const char *fname) {
  std::string text;
  // Room for a name of at most 63 characters, the blank, "0x", the digits, the newline and the
  // terminator.
  char line[64 + 32];
  for (attribute &a : attributes) {
    if (!a.object)
      continue;
    if (a.etype == ETYPE_NUMERIC) {
      std::snprintf(line, sizeof line, "%s 0x%lx\n", a.name, static_cast<unsigned long>(a.value));
      text += line;
    } else {
      if (char *nl = std::strrchr(a.svalue, '\n'))
        *nl = 0;
      text += std::string(a.name) + " " + a.svalue + "\n";
    }
  }
  return WriteWholeFile(fname, text.data(), static_cast<LONG>(text.size())) ? 1 : 0;
}

// strtol with base 0, clamped to a signed 32-bit number.
ULONG number(const char *text) {
  // Base 0 reads the hexadecimal form setWrite produces as well as decimal; text without a number
  // gives 0. Where long has 64 bits, a bare cast would turn 0x100000002 into a valid-looking 2;
  // clamped, it stays large and checked can refuse it.
  const long v = std::strtol(text, nullptr, 0);
  return static_cast<ULONG>(static_cast<int32_t>(v < INT32_MIN   ? INT32_MIN
                                                 : v > INT32_MAX ? INT32_MAX
                                                                 : v));
}

// The first blank ends the key, so a text value may contain more of them. Lines with an unknown
// key change nothing, and of two lines with the same key the later one wins.
void readLine(std::string line) {
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  const size_t space = line.find(' ');
  // A NUL inside the line would silently cut the value, which is read as a C string from here on.
  if (space == std::string::npos || line.find('\0') != std::string::npos)
    return;
  const std::string key = line.substr(0, space);
  const char *value = line.c_str() + space + 1;
  for (attribute &a : attributes) {
    if (!a.object || key != a.name)
      continue;
    if (a.etype == ETYPE_NUMERIC)
      a.value = checked(a, number(value));
    else
      storeText(a, value);
  }
}

// The text of the first of ENV: and ENVARC: that holds the file. A file that is there but is
// not one to read (not a regular file, or far too large) leaves the defaults, with a line on
// the standard error stream.
bool configText(std::string *text) {
  for (const char *name : {kEnvFile, kEnvArcFile}) {
    if (ReadWholeFile(name, kMaxFile, text))
      return true;
    // Only a missing file sends the search on to ENVARC:. Any other failure ends it, so a damaged
    // ENV: file is reported instead of being hidden by the other copy.
    if (IoErr() != ERROR_OBJECT_NOT_FOUND) {
      char why[80];
      Fault(IoErr(), nullptr, why, sizeof why);
      std::fprintf(stderr, "qiro: %s: %s; the settings are the defaults\n", name, why);
      return false;
    }
  }
  return false;
}

// A line longer than the reader's buffer is dropped whole, so that its rest cannot pass for a
// line of its own.
ULONG setRead() {
  std::string text;
  if (!configText(&text))
    return 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos)
      end = text.size();
    // 2047 characters still pass and 2048 do not. A last line without a newline is read as well,
    // since end then stands at the end of the text.
    if (end - at < kLineSize)
      readLine(text.substr(at, end - at));
    at = end + 1;
  }
  return 1;
}

// The weights 10 and 100 give the right bar most of the spare width, which puts the title near the
// left edge.
Object *buildGroupSeparator(const char *title) {
  auto bar = [](LONG weight) {
    return MUI_NewObject(MUIC_Rectangle, MUIA_FixHeight, 2, MUIA_Background, MUII_SHADOW,
                         MUIA_HorizWeight, weight, TAG_DONE);
  };
  return MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, MUIA_Group_Child, bar(10),
                       MUIA_Group_Child, MUI_MakeObject(MUIO_Label, title, MUIO_Label_SingleFrame),
                       MUIA_Group_Child, bar(100), TAG_DONE);
}

Object *label(LONG id) {
  return MUI_MakeObject(MUIO_Label, locale_getstr(id),
                        MUIO_Label_SingleFrame | MUIO_Label_LeftAligned);
}

// The gadget refers to the entries while it lives, so they must be arrays that outlast it, as the
// static ones above do.
Object *cycle(const char **entries) {
  return MUI_NewObject(MUIC_Cycle, MUIA_Cycle_Entries, entries, MUIA_CycleChain, 1, TAG_DONE);
}

Object *checkmark(BOOL ticked) {
  Object *o = MUI_MakeObject(MUIO_Checkmark, nullptr);
  if (o)
    nnset(o, MUIA_Selected, ticked);
  return o;
}

Object *space() {
  return MUI_MakeObject(MUIO_HSpace, 0);
}

// The first page: the document and window settings, with their labels.
Object *documentPage() {
  // Three columns: label, gadget and a spacer. Each row needs all three children, or the following
  // ones slip into the wrong column.
  Object *rows = MUI_NewObject(
      MUIC_Group, MUIA_Group_Columns, 3, MUIA_Group_Child, label(MSG_SETTINGS_LAYOUT_ID),
      MUIA_Group_Child,
      register_attribute(MUIA_QIROSettings_Layout, "MUIA_QIROSettings_Layout", cycle(layouts),
                         MUIA_Cycle_Active, QIRO_SGROUP_LAYOUT, ETYPE_NUMERIC, 0, 4),
      MUIA_Group_Child, space(), MUIA_Group_Child, label(MSG_SETTINGS_SCALING_ID), MUIA_Group_Child,
      register_attribute(MUIA_QIROSettings_Scaling, "MUIA_QIROSettings_Scaling", cycle(scalings),
                         MUIA_Cycle_Active, QIRO_SGROUP_SCALING, ETYPE_NUMERIC, 0, 3),
      MUIA_Group_Child, space(), TAG_DONE);
  Object *windows = MUI_NewObject(
      MUIC_Group, MUIA_Group_Columns, 3, MUIA_Group_Child,
      register_attribute(MUIA_QIROSettings_Outline, "MUIA_QIROSettings_Outline", checkmark(TRUE),
                         MUIA_Selected, QIRO_SGROUP_GUI, ETYPE_NUMERIC, 1, 2),
      MUIA_Group_Child, label(MSG_SETTINGS_OUTLINE_ID), MUIA_Group_Child, space(), MUIA_Group_Child,
      register_attribute(MUIA_QIROSettings_OpenLog, "MUIA_QIROSettings_OpenLog", checkmark(FALSE),
                         MUIA_Selected, QIRO_SGROUP_GUI, ETYPE_NUMERIC, 0, 2),
      MUIA_Group_Child, label(MSG_SETTINGS_LOGWINDOW_ID), MUIA_Group_Child, space(), TAG_DONE);
  return MUI_NewObject(
      MUIC_Group, MUIA_Background, MUII_GroupBack, MUIA_Group_Child,
      buildGroupSeparator(locale_getstr(MSG_SETTINGS_DOCUMENT_ID)), MUIA_Group_Child, rows,
      MUIA_Group_Child, buildGroupSeparator(locale_getstr(MSG_WINDOWS_ID)), MUIA_Group_Child,
      windows, MUIA_Group_Child, MUI_NewObject(MUIC_Rectangle, TAG_DONE), TAG_DONE);
}

// The second page, never shown: the print dialog's values live in its gadgets.
Object *printPage() {
  // The limit of 512 includes the terminator and equals the size of svalue, so what the gadget
  // holds fits the record uncut.
  Object *name =
      MUI_NewObject(MUIC_String, MUIA_String_MaxLen, 512, MUIA_Frame, MUIV_Frame_String, TAG_DONE);
  return MUI_NewObject(
      MUIC_Group, MUIA_Group_Child,
      register_attribute(MUIA_QIROSettings_PSName, "MUIA_QIROSettings_PSName", name,
                         MUIA_String_Contents, QIRO_SGROUP_PRINTER, ETYPE_STRING,
                         reinterpret_cast<IPTR>("PS:")),
      MUIA_Group_Child,
      register_attribute(MUIA_QIROSettings_PrintingMode, "MUIA_QIROSettings_PrintingMode",
                         checkmark(TRUE), MUIA_Selected, QIRO_SGROUP_PRINTER, ETYPE_NUMERIC, 1, 2),
      MUIA_Group_Child,
      register_attribute(MUIA_QIROSettings_PSMode, "MUIA_QIROSettings_PSMode", cycle(ps_levels),
                         MUIA_Cycle_Active, QIRO_SGROUP_PRINTER, ETYPE_NUMERIC, 0, 2),
      TAG_DONE);
}

// sizeof names the global array on purpose: to and from are pointers, and their size would not
// cover the table.
void copyTable(attribute *to, const attribute *from) {
  std::memcpy(to, from, sizeof attributes);
}

IPTR mNew(IClass *cl, Object *obj, opSet *msg) {
  // Clears records left by an earlier group before the pages register theirs.
  for (attribute &a : attributes)
    a = attribute{};
  Object *pages = MUI_NewObject(MUIC_Group, MUIA_Group_PageMode, TRUE, MUIA_Group_Child,
                                documentPage(), MUIA_Group_Child, printPage(), TAG_DONE);
  Object *o =
      pages ? DoSuperNew(cl, obj, MUIA_Group_Child, pages, TAG_MORE, msg->ops_AttrList) : nullptr;
  // Without the group its gadgets cannot be relied on, so the records must not keep pointing at
  // them.
  if (!o) {
    for (attribute &a : attributes)
      a = attribute{};
    return 0;
  }
  Data *d = static_cast<Data *>(INST_DATA(cl, o));
  // Must follow the building of the pages: readLine skips records without a gadget, and
  // registration would overwrite the values read.
  setRead();
  toObjects(d);
  // The values just loaded count as last used, so the first change mask starts from 0.
  copyTable(attributes_old, attributes);
  // Runs whatever setRead returned; a start with neither file present leaves the defaults in
  // ENVARC:.
  setWrite(kEnvArcFile);
  return reinterpret_cast<IPTR>(o);
}

// attributes_old stays as it is, so a set counts as a change until Use or Save and is undone by
// Cancel. The superclass still receives the whole tag list.
IPTR mSet(IClass *cl, Object *obj, opSet *msg) {
  TagItem *state = msg->ops_AttrList;
  while (TagItem *t = NextTagItem(&state)) {
    attribute *a = record(t->ti_Tag);
    if (!a || !a->object)
      continue;
    if (a->etype == ETYPE_NUMERIC)
      a->value = checked(*a, static_cast<ULONG>(t->ti_Data));
    else
      storeText(*a, reinterpret_cast<const char *>(t->ti_Data));
    showValue(*a);
  }
  return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
}

// Answers from the table, so an edit in a gadget is not visible here before fromObjects has run.
IPTR mGet(IClass *cl, Object *obj, opGet *msg) {
  attribute *a = record(msg->opg_AttrID);
  if (!a || !a->object)
    return DoSuperMethodA(cl, obj, reinterpret_cast<Msg>(msg));
  *msg->opg_Storage = a->etype == ETYPE_NUMERIC ? a->value : reinterpret_cast<IPTR>(a->svalue);
  return TRUE;
}

IPTR mDispose(IClass *cl, Object *obj, Msg msg) {
  for (attribute &a : attributes)
    a.object = nullptr;  // the gadgets go with the group
  return DoSuperMethodA(cl, obj, msg);
}

// The mask must be taken before copyTable makes both tables equal; afterwards it would be 0.
IPTR use(Data *d, bool save) {
  const IPTR mask = fromObjects(d);
  setWrite(kEnvFile);
  if (save)
    setWrite(kEnvArcFile);
  copyTable(attributes_old, attributes);
  return mask;
}

DISPATCHER(QIROSettingsDispatcher) {
  // A lambda, because at OM_NEW obj is not yet an instance and has no data to point to.
  auto d = [&] { return static_cast<Data *>(INST_DATA(cl, obj)); };
  switch (msg->MethodID) {
    case OM_NEW:
      return mNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE:
      return mDispose(cl, obj, msg);
    case OM_SET:
      return mSet(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET:
      return mGet(cl, obj, reinterpret_cast<opGet *>(msg));
    case MUIM_QIROSettings_Use:
      return use(d(), false);
    case MUIM_QIROSettings_Save:
      return use(d(), true);
    case MUIM_QIROSettings_Cancel:
      // Restores the table first, then toObjects overwrites the edits still in the gadgets; the
      // mask returned is therefore 0.
      copyTable(attributes, attributes_old);
      return toObjects(d());
    case MUIM_QIROSettings_FromObjects:
      return fromObjects(d());
    case MUIM_QIROSettings_ToObjects:
      return toObjects(d());
  }
  return DoSuperMethodA(cl, obj, msg);
}

host::mui::CustomClassSlot settingsClass("QIROSettingsClass", MUIC_Group, sizeof(Data),
                                         QIROSettingsDispatcher);

}  // namespace

ULONG create_QIROSettingsClass(void) {
  return settingsClass.Create();
}
void delete_QIROSettingsClass(void) {
  settingsClass.Delete();
}
Class *getQIROSettingsClass(void) {
  return settingsClass.Get();
}
struct MUI_CustomClass *getQIROSettingsClassroot(void) {
  return settingsClass.Custom();
}
