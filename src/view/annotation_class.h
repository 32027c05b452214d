// The annotation pop-up: a small text field over a page view, showing one annotation's
// text. The document view creates, owns and disposes of the pop-ups; the page view only
// positions and toggles them.
#pragma once

#include "host/mui.h"

#define MUIA_Annotation_Contents 0x80001104
#define MUIA_Annotation_X 0x80001105
#define MUIA_Annotation_Y 0x80001106
#define MUIA_Annotation_RefObject 0x80001107

#define MUIM_Annotation_Toggle 0x1201

struct MUIP_Annotation_Toggle {
  STACKED ULONG MethodID;
};

ULONG create_AnnotationClass(void);
void delete_AnnotationClass(void);
Class *getAnnotationClass(void);
struct MUI_CustomClass *getAnnotationClassroot(void);
