// The annotation pop-up: a small text field over a page view, showing one annotation's
// text. The document view creates, owns and disposes of the pop-ups; the page view only
// positions and toggles them.
#pragma once

#include "host/mui.h"
#include "support/class_ids.h"

#define MUIA_Annotation_Contents QIRO_ATTR(kAnnotation, 0x01)
#define MUIA_Annotation_X QIRO_ATTR(kAnnotation, 0x02)
#define MUIA_Annotation_Y QIRO_ATTR(kAnnotation, 0x03)
#define MUIA_Annotation_RefObject QIRO_ATTR(kAnnotation, 0x04)

#define MUIM_Annotation_Toggle QIRO_METHOD(kAnnotation, 0x01)

struct MUIP_Annotation_Toggle {
  STACKED ULONG MethodID;
};

ULONG create_AnnotationClass(void);
void delete_AnnotationClass(void);
Class *getAnnotationClass(void);
// The custom class itself, for classes built on this one.
struct MUI_CustomClass *getAnnotationClassroot(void);
