// The catalog lookup (named qiro_locale.h: locale.h is the C library's): the 87 numbered
// texts of the user interface, translated by "QIRO.catalog" where one exists.
// Texts live for the whole run; callers do not free them.
#pragma once

#include "support/QIRO_strings.h"

// Declared only: the bridge sees poppler's Catalog class and must not see ours.
struct Library;
struct Catalog;

extern struct Library *LocaleBase;
extern struct Catalog *_locale_catalog;

void locale_init(void);
// Closes the catalog and clears the handle; later lookups give the built-in texts.
void locale_cleanup(void);
// The text for an id of QIRO_strings.h in ISO-8859-1, the character set of the toolkit's
// texts (a UTF-8 catalog's text is converted once); "" for an id outside 0..86.
CONST_STRPTR locale_getstr(LONG array_id);
// The same text as UTF-8.
CONST_STRPTR locale_getstr_utf8(LONG array_id);
