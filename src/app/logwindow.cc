// The log window: made on demand, opened by request or by the setting, one line per message.
#include "app/logwindow.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/logger_class.h"
#include "app/settings_class.h"
#include "host/locale/charset.h"

namespace {

constexpr const char *kTitle = "QIRO \xb7 Log";  // ISO-8859-1, as every toolkit text

// The log list and its window, added to the application; the window is optional.
void makeLog(Object *app, Object **logger, Object **loggerwin) {
  *logger = NewObject(getLoggerClass(), nullptr, TAG_DONE);
  if (!*logger)
    return;
  *loggerwin = MUI_NewObject(
      MUIC_Window, MUIA_Window_Title, kTitle, MUIA_Window_Width, MUIV_Window_Width_Screen(30),
      MUIA_Window_Height, MUIV_Window_Height_Screen(10), MUIA_Window_RootObject, *logger, TAG_DONE);
  if (!*loggerwin)
    return;  // the window took the list with it: there is no log
  DoMethod(app, OM_ADDMEMBER, *loggerwin);
  DoMethod(*loggerwin, MUIM_Notify, MUIA_Window_CloseRequest, MUIV_EveryTime, MUIV_Notify_Self, 3,
           MUIM_Set, MUIA_Window_Open, FALSE);
}

}  // namespace

IPTR LogMessage(Object *app, Object **logger, Object **loggerwin, ULONG severity, STRPTR message) {
  std::unique_ptr<char, decltype(&std::free)> owned(message, &std::free);
  if (!*logger) {
    makeLog(app, logger, loggerwin);
    if (!*loggerwin)
      *logger = nullptr;
  }
  if (!*logger)
    return 0;
  IPTR openLog = 0;
  if (!message || (GetAttr(MUIA_QIROSettings_OpenLog, app, &openLog) && openLog))
    set(*loggerwin, MUIA_Window_Open, TRUE);
  if (!message)  // asked for: to the front, also when it was open behind others
    DoMethod(*loggerwin, MUIM_Window_ToFront);
  if (message) {
    std::string line = host::IsUtf8(message) ? host::Utf8ToLatin1(message) : message;
    DoMethod(*logger, MUIM_Logger_LogMessage, severity, line.data());
  }
  return 0;
}
