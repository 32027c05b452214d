// MUI_Request: builds the requester window (text above, buttons below), runs it modally and
// disposes of it. Text formatting that a translated format cannot misuse.
#include "host/mui/requesters/request.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "host/mui.h"
#include "host/mui/requesters/modal.h"

namespace host::mui {

namespace {

// One validated conversion: flags, width, length and type, as snprintf takes them.
struct Spec {
  std::string text;  // "%-5ld"
  // Stays 0 when the text is no accepted conversion; FormatText then shows it as written.
  char type = 0;
  size_t length = 0;  // characters of the format it took
};

// Reads "%", an optional "-", up to three digits, an optional "l" and a type letter. "%-5ld" gives
// type 'd' and length 5, while "%n" or a fourth digit leaves the type 0.
Spec parseSpec(const char *p) {
  Spec s;
  const char *q = p + 1;
  if (*q == '-')
    ++q;
  for (int digits = 0; std::isdigit(static_cast<unsigned char>(*q)) && digits < 3; ++digits)
    ++q;
  if (*q == 'l')
    ++q;
  // strchr() also finds the terminating zero, so the end of the format needs its own test.
  if (std::strchr("sdiuxXc", *q) && *q)
    s.type = *q;
  else
    return s;
  s.length = size_t(q - p + 1);
  s.text.assign(p, s.length);
  return s;
}

std::string convert(const Spec &s, IPTR word) {
  if (s.text == "%s")
    return word ? reinterpret_cast<const char *>(word) : "";  // any length
  // Anything but a plain "%s" goes through this buffer, where snprintf cuts the result to 511
  // characters.
  char buf[512];
  std::string spec = s.text;
  // The numbers below are passed as int or unsigned, so the "l" must go or snprintf would expect a
  // long.
  std::erase(spec, 'l');
  switch (s.type) {
    case 's':
      std::snprintf(buf, sizeof buf, spec.c_str(),
                    word ? reinterpret_cast<const char *>(word) : "");
      break;
    case 'c':
      std::snprintf(buf, sizeof buf, spec.c_str(), int(static_cast<unsigned char>(word)));
      break;
    case 'd':
    case 'i':
      std::snprintf(buf, sizeof buf, spec.c_str(), int(LONG(word)));
      break;
    default:
      std::snprintf(buf, sizeof buf, spec.c_str(), unsigned(ULONG(word)));
      break;
  }
  return buf;
}

struct Answer {
  Hook hook{};
  LONG result = 0;
  bool done = false;
};

IPTR answered(Hook *h, APTR, APTR msg) {
  auto *a = static_cast<Answer *>(h->h_Data);
  // The message points at the word that followed the hook in the notification, which is the answer
  // to give.
  a->result = LONG(*static_cast<IPTR *>(msg));
  a->done = true;
  return 0;
}

Object *buttonRow(const std::vector<std::string> &labels, Answer &answer,
                  std::vector<Object *> &buttons) {
  Object *row = MUI_NewObject(MUIC_Group, MUIA_Group_Horiz, TRUE, TAG_DONE);
  for (size_t i = 0; i < labels.size(); ++i) {
    Object *b = MUI_MakeObject(MUIO_Button, labels[i].c_str());
    if (!b)
      continue;
    // Numbers come from the label's place, so a button that could not be made does not shift the
    // others. "Yes|No|Cancel" gives 1, 2 and 0; a single button gives 0.
    const IPTR result = i + 1 == labels.size() ? 0 : i + 1;
    DoMethod(b, MUIM_Notify, MUIA_Pressed, FALSE, b, 3, MUIM_CallHook, &answer.hook, result);
    DoMethod(row, OM_ADDMEMBER, b);
    buttons.push_back(b);
  }
  return row;
}

}  // namespace

std::string FormatText(CONST_STRPTR format, const IPTR *params, size_t count) {
  std::string out;
  size_t next = 0;
  for (const char *p = format ? format : ""; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      p += 2;
      continue;
    }
    const Spec s = parseSpec(p);
    // Only the "%" is output and no parameter is used up; what follows is read as ordinary text.
    // "%d of %d" with the single parameter 3 gives "3 of %d".
    if (!s.type || next >= count) {
      out += *p++;  // shown as written
      continue;
    }
    out += convert(s, params[next++]);
    p += s.length;
  }
  return out;
}

// Null or empty input still gives one label, an empty one, and empty parts between bars are kept.
// "*_Save|_Cancel" gives "_Save" and "_Cancel".
std::vector<std::string> RequestButtons(CONST_STRPTR gadgets) {
  std::vector<std::string> labels;
  std::string g = gadgets ? gadgets : "";
  for (size_t start = 0;;) {
    const size_t bar = g.find('|', start);
    std::string label = g.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    if (!label.empty() && label[0] == '*')
      label.erase(0, 1);
    labels.push_back(label);
    if (bar == std::string::npos)
      break;
    start = bar + 1;
  }
  return labels;
}

}  // namespace host::mui

LONG MUI_RequestA(Object *app, Object *parent, ULONG, CONST_STRPTR title, CONST_STRPTR gadgets,
                  CONST_STRPTR format, const IPTR *params, size_t count) {
  using namespace host::mui;
  // The notifications keep the address of its hook, so the window is disposed of before this
  // function returns.
  Answer answer;
  answer.hook.h_Entry = answered;
  answer.hook.h_Data = &answer;
  std::vector<Object *> buttons;
  const std::string text = FormatText(format, params, count);
  Object *root = MUI_NewObject(
      MUIC_Group, MUIA_Group_Child,
      MUI_NewObject(MUIC_Text, MUIA_Text_Contents, text.c_str(), MUIA_Text_PreParse, "\33c",
                    MUIA_Frame, MUIV_Frame_Text, MUIA_InnerLeft, 8, MUIA_InnerRight, 8,
                    MUIA_InnerTop, 6, MUIA_InnerBottom, 6, TAG_DONE),
      MUIA_Group_Child, buttonRow(RequestButtons(gadgets), answer, buttons), TAG_DONE);
  Object *win = MUI_NewObject(MUIC_Window, MUIA_Window_Title, title ? title : "",
                              MUIA_Window_RootObject, root, TAG_DONE);
  if (!win)
    return 0;
  DoMethod(win, MUIM_Notify, MUIA_Window_CloseRequest, TRUE, win, 3, MUIM_CallHook, &answer.hook,
           0);
  RunModal(app, win,
           parent ? reinterpret_cast<qiro::display::Window *>(xget(parent, MUIA_Window_Window))
                  : nullptr,
           [&] { return answer.done; });
  MUI_DisposeObject(win);
  // A break ends the loop without an answer, which counts as 0, like the last button.
  return answer.done ? answer.result : 0;
}
