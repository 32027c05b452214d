// locale.library catalogs: translations read from IFF CTLG files. A catalog from
// OpenCatalog belongs to the caller until CloseCatalog; its strings live as long as it.
#pragma once

#include <string>

#include "host/exec/lists.h"
#include "host/utility/tags.h"

struct Locale;

struct Catalog {
  struct Node cat_Link;
  UWORD cat_Pad;
  STRPTR cat_Language;
  ULONG cat_CodeSet;  // 4 ISO-8859-1, 106 UTF-8
  UWORD cat_Version;
  UWORD cat_Revision;
};

#define OC_TagBase (TAG_USER + 0x90000)
#define OC_BuiltInLanguage (OC_TagBase + 1)
#define OC_BuiltInCodeSet (OC_TagBase + 2)
#define OC_Version (OC_TagBase + 3)
#define OC_Language (OC_TagBase + 4)

// Looks for "<name>" in PROGDIR:Catalogs/<language>/ and then LOCALE:Catalogs/<language>/,
// the language being OC_Language or the user's (LC_ALL, LC_MESSAGES, LANG) in the platform's
// names ("deutsch", "français", ...). NULL when the language is the built-in one or no
// readable catalog exists.
struct Catalog *OpenCatalogA(struct Locale *locale, CONST_STRPTR name, const struct TagItem *tags);
template <class... A>
struct Catalog *OpenCatalog(struct Locale *locale, CONST_STRPTR name, A... tags) {
  auto list = host::Tags(tags...);
  return OpenCatalogA(locale, name, list.data());
}
// The catalog's string for id, else defaultString (also for a NULL catalog).
CONST_STRPTR GetCatalogStr(const struct Catalog *catalog, LONG stringNum,
                           CONST_STRPTR defaultString);
void CloseCatalog(struct Catalog *catalog);

namespace host {
// The platform's name for the user's language, from the environment ("english" by default).
std::string UserLanguage();
}  // namespace host
