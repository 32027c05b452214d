// MUI_Request: a message requester, a modal window with a text and a row of buttons.
#pragma once

#include <string>
#include <vector>

#include "host/intuition.h"

// app and win may be NULL; the requester stays above win, the window it belongs to. gadgets: button
// labels split by "|" ("_" marks a key letter, a leading "*" is dropped). format: printf-style,
// filled from params (one word each) by MUI_FormatText. Answers 1, 2, ... for the buttons from the
// left and 0 for the last one, and for closing the window; 0 too when nothing could be shown.
LONG MUI_RequestA(Object *app, Object *win, ULONG flags, CONST_STRPTR title, CONST_STRPTR gadgets,
                  CONST_STRPTR format, const IPTR *params, size_t count);
template <class... A>
LONG MUI_Request(Object *app, Object *win, ULONG flags, CONST_STRPTR title, CONST_STRPTR gadgets,
                 CONST_STRPTR format, A... params) {
  const IPTR words[] = {host::TagData(params)..., 0};
  return MUI_RequestA(app, win, flags, title, gadgets, format, words, sizeof...(params));
}

namespace host::mui {
// Formats with %s, %c, %d/%i/%u/%x/%X (with an "l"), widths and "-", "%%". The format may come
// from a translation: a conversion without its argument, an unknown one or "%n" is shown as
// written, never read from memory.
std::string FormatText(CONST_STRPTR format, const IPTR *params, size_t count);
// The button labels of a gadgets string.
std::vector<std::string> RequestButtons(CONST_STRPTR gadgets);
}  // namespace host::mui
