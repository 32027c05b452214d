// Catalog lookup over locale.library, with the built-in table as fallback per string.
#include "support/qiro_locale.h"

#include <array>
#include <mutex>
#include <optional>
#include <string>

#include "host/exec/libraries.h"
#include "host/locale.h"

// Turns a text id into a string in one of two character sets. A lookup takes the string from the
// open catalog or, failing that, from the built-in table, notes which character set it is in, and
// hands it out as it stands or as a stored conversion. locale_init opens the library and the
// catalog; locale_cleanup closes the catalog but keeps the library for a later init. Both drop the
// stored conversions, which belong to the catalog open at the time. Without a library or a
// catalog, lookups still work and give the built-in texts.
struct Library *LocaleBase = nullptr;
// Null is a normal state: before locale_init, after locale_cleanup and when no catalog was opened.
// GetCatalogStr then returns the default string passed to it.
struct Catalog *_locale_catalog = nullptr;

namespace {

constexpr ULONG kUtf8CodeSet = 106;

// Texts converted from the catalog's character set, made on first use.
using Converted = std::array<std::optional<std::string>, NEW_CATCOMP_ARRAY_ID_COUNT>;
// Held during the conversion too, so two callers asking for the same text at once do not both
// build it.
std::mutex convertedLock;
// An empty slot means "not converted yet", which is distinct from a converted text of length zero.
Converted utf8Texts, latin1Texts;

// Empties the slots so that the next request converts from the catalog then open. Pointers that
// inSet gave out for converted texts end with the strings; texts it passed through unconverted are
// not touched.
void forgetConverted() {
  std::lock_guard g(convertedLock);
  for (Converted *texts : {&utf8Texts, &latin1Texts})
    for (auto &t : *texts)
      t.reset();
}

// The id indexes the table and the slots directly and LONG is signed, so both ends are tested:
// with 87 texts, 0 and 86 pass, -1 and 87 do not.
bool valid(LONG id) {
  return id >= 0 && id < NEW_CATCOMP_ARRAY_ID_COUNT;
}

}  // namespace

// Entries must stand in the order of their ids, because lookup uses the id as the position. The
// strings are ISO-8859-1, as the single byte B7 in the print window's title shows, and inSet
// converts them on that assumption.
const struct CatCompArrayType CatCompArray[NEW_CATCOMP_ARRAY_ID_COUNT] = {
    {MSG_APPLICATION_DESCRIPTION_ID, "PDF Viewer"},
    {MSG_PRINTER_RANGE_ID, "Print Range"},
    {MSG_PRINTER_PAGES_ID, "Pages:"},
    {MSG_PRINTER_FIRSTPAGE_ID, "First Page:"},
    {MSG_PRINTER_LASTPAGE_ID, "Last Page:"},
    {MSG_PRINTER_MANUAL_ID, "Manual Selection"},
    {MSG_PRINTER_RESET_ID, "Reset"},
    {MSG_PRINTER_REVERSE_ID, "Reverse Pages"},
    {MSG_PRINTER_ORIENTATION_ID, "Page Orientation"},
    {MSG_PRINTER_COPIES_ID, "Copies:"},
    {MSG_PRINTER_COLLATE_ID, "Collate"},
    {MSG_PRINTER_SCALING_ID, "Page Scaling:"},
    {MSG_PRINTER_PAGESPERSHEET_ID, "Pages per Sheet:"},
    {MSG_PRINTER_ORDER_ID, "Pages Order:"},
    {MSG_PRINTER_AUTOROTATE_ID, "Auto Rotate and Center"},
    {MSG_PRINTER_DRIVER_ID, "Driver"},
    {MSG_PRINTER_PREFERENCES_ID, "Printer Preferences"},
    {MSG_PRINTER_WINTITLE_ID,
     "QIRO \xB7"
     " Print Document"},
    {MSG_PRINTER_PRINT_ID, "Print"},
    {MSG_PRINTER_CANCEL_ID, "Cancel"},
    {MSG_PRINTER_OUTPUT_ID, "Output:"},
    {MSG_PRINTER_ODD_ID, "Odd"},
    {MSG_PRINTER_EVEN_ID, "Even"},
    {MSG_PRINTER_ODDEVEN_ID, "Odd and Even"},
    {MSG_PRINTER_NONE_ID, "None"},
    {MSG_PRINTER_BEST_ID, "Best"},
    {MSG_PRINTER_MULTIPLE_ID, "Multiple pages per sheet"},
    {MSG_PRINTER_CUSTOM_ID, "Custom"},
    {MSG_PRINTER_HORIZONTAL_VERTICAL_ID, "Horizontal-Vertical"},
    {MSG_PRINTER_HORIZONTAL_VERTICALREVERSED_ID, "Horizontal - Vertical Reversed"},
    {MSG_PRINTER_HORIZONTALREVERSED_VERTICAL_ID, "Horizontal Reversed-Vertical"},
    {MSG_PRINTER_HORIZONTALREVERSED_VERTICAL_REVERSED_ID, "Horizontal Reversed-Vertical Reversed"},
    {MSG_PRINTER_VERTICAL_HORIZONTAL_ID, "Vertical-Horizontal"},
    {MSG_PRINTER_VERTICALREVERSED_HORIZONTAL_ID, "Vertical Reversed-Horizontal"},
    {MSG_PRINTER_VERTICAL_HORIZONTALREVERSED_ID, "Vertical-Horizontal Reversed"},
    {MSG_PRINTER_VERTICAL_REVERSED_HORIZONTALREVERSED_ID, "Vertical Reversed-Horizontal Reversed"},
    {MSG_PRINTER_ABORT_ID, "Abort"},
    {MSG_MENU_PROJECT_ID, "Project"},
    {MSG_MENU_NEWWIN_ID, "New Window..."},
    {MSG_MENU_NEWTAB_ID, "New Tab"},
    {MSG_MENU_FILE_ID, "Open File..."},
    {MSG_MENU_RECENT_ID, "Open Recent..."},
    {MSG_MENU_PRINT_ID, "Print..."},
    {MSG_MENU_ABOUT_ID, "About..."},
    {MSG_MENU_QUIT_ID, "Quit"},
    {MSG_MENU_EDIT_ID, "Edit"},
    {MSG_MENU_COPY_ID, "Copy"},
    {MSG_MENU_LOG_ID, "Log..."},
    {MSG_MENU_SETTINGS_ID, "Settings"},
    {MSG_MENU_SETTINGS_SETTINGS_ID, "Settings..."},
    {MSG_MENU_SETTINGS_SAVE_ID, "Save as Default"},
    {MSG_MENU_SETTINGS_MUI_ID, "MUI..."},
    {MSG_MENU_WINDOWS_ID, "Windows"},
    {MSG_NOFILE_ID, "No file loaded."},
    {MSG_SAVE_ID, "_Save"},
    {MSG_CANCEL_ID, "_Cancel"},
    {MSG_USE_ID, "_Use"},
    {MSG_WINDOWS_ID, "Windows"},
    {MSG_SETTINGS_LAYOUT_ID, "Layout:"},
    {MSG_SETTINGS_SCALING_ID, "Scaling:"},
    {MSG_SETTINGS_OUTLINE_ID, "Open document outline"},
    {MSG_SETTINGS_DOCUMENT_ID, "Document"},
    {MSG_SETTINGS_LOGWINDOW_ID, "Open log window automatically"},
    {MSG_REQ_OPEN_ID, "Select File to Open..."},
    {MSG_REQ_SAVE_ID, "Select File to Save..."},
    {MSG_REQ_DRAWER_ID, "Select Drawer..."},
    {MSG_TOOLBAR_ZOOMIN_ID, "Zoom In"},
    {MSG_TOOLBAR_ZOOMOUT_ID, "Zoom Out"},
    {MSG_TOOLBAR_COUNTERCLOCKWISE_ID, "Rotate counterclockwise"},
    {MSG_TOOLBAR_CLOCKWISE_ID, "Rotate clockwise"},
    {MSG_TOOLBAR_MARK_ID, "Mark"},
    {MSG_TOOLBAR_SCROLL_ID, "Scroll"},
    {MSG_TOOLBAR_OUTLINE_ID, "Outline"},
    {MSG_TOOLBAR_FITPAGE_ID, "Fit Page"},
    {MSG_TOOLBAR_FITWIDTH_ID, "Fit Width"},
    {MSG_TOOLBAR_SINGLE_ID, "Single"},
    {MSG_TOOLBAR_CONTINUOUS_ID, "Continuous"},
    {MSG_TOOLBAR_FACING_ID, "Facing"},
    {MSG_TOOLBAR_CONT_FACING_ID, "Continuous Facing"},
    {MSG_SEARCH_NEXT_ID, "_Next"},
    {MSG_SEARCH_PREV_ID, "_Prev"},
    {MSG_SEARCH_END_ID, "End of Document"},
    {MSG_SEARCH_LABEL_ID, "Search:"},
    {MSG_SLIDER_PAGE_ID, "Page %ld"},
    {MSG_MENU_SAVE_ID, "Save File..."},
    {MSG_MENU_EXPORT_ID, "Export to bitmap..."},
    {MSG_EXPORT_WINTITLE_ID, "Export document to bitmaps"},
};

namespace {

// The text as the catalog (or the built-in table) has it, and whether that is UTF-8.
CONST_STRPTR lookup(LONG array_id, bool &utf8) {
  const CatCompArrayType &entry = CatCompArray[array_id];
  CONST_STRPTR s =
      LocaleBase ? GetCatalogStr(_locale_catalog, entry.cca_ID, entry.cca_Str) : entry.cca_Str;
  // For a text the catalog lacks, GetCatalogStr returns the very pointer it was given, so
  // comparing pointers tells a translation from a built-in text. The test also comes first to keep
  // a null catalog from being dereferenced.
  utf8 = s != entry.cca_Str && _locale_catalog->cat_CodeSet == kUtf8CodeSet;
  return s;
}

// The text in one character set: as it stands when it is in that set already, else converted
// once and kept for the run.
CONST_STRPTR inSet(LONG array_id, bool wantUtf8) {
  if (!valid(array_id))
    return "";
  bool utf8;
  CONST_STRPTR s = lookup(array_id, utf8);
  if (utf8 == wantUtf8)
    return s;
  std::lock_guard g(convertedLock);
  // Example: the print window's title from the built-in table, wanted as UTF-8, is converted into
  // its utf8Texts slot, where byte B7 becomes C2 B7. Later requests find the slot filled.
  std::optional<std::string> &text = (wantUtf8 ? utf8Texts : latin1Texts)[array_id];
  if (!text)
    text = wantUtf8 ? host::Latin1ToUtf8(s) : host::Utf8ToLatin1(s);
  return text->c_str();
}

}  // namespace

void locale_init(void) {
  if (!LocaleBase)
    LocaleBase = OpenLibrary("locale.library", 0);
  if (!LocaleBase)
    return;
  // Comes before the new catalog is opened, or texts converted from an earlier one would be served
  // in its place.
  forgetConverted();
  _locale_catalog = OpenCatalog(nullptr, "QIRO.catalog", OC_BuiltInLanguage, "english", TAG_DONE);
}

void locale_cleanup(void) {
  if (!LocaleBase)
    return;
  forgetConverted();
  CloseCatalog(_locale_catalog);
  _locale_catalog = nullptr;
}

CONST_STRPTR locale_getstr(LONG array_id) {
  return inSet(array_id, false);
}

CONST_STRPTR locale_getstr_utf8(LONG array_id) {
  return inSet(array_id, true);
}
