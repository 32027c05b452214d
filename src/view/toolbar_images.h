// The toolbar's button pictures as image records for Rawimage.mcc: four big-endian words
// (width, height, format 0, size 0), then width × height big-endian ARGB pixels from the top.
// The records are built once and live as long as the program; nobody frees them.
#pragma once

#include "host/exec/types.h"

enum ToolbarImage {
  TOOLBARIMAGE_ZOOMIN,
  TOOLBARIMAGE_ZOOMOUT,
  TOOLBARIMAGE_ROTATELEFT,
  TOOLBARIMAGE_ROTATERIGHT,
  TOOLBARIMAGE_SINGLE,
  TOOLBARIMAGE_CONTINUOUS,
  TOOLBARIMAGE_FACING,
  TOOLBARIMAGE_CONTINUOUSFACING,
  TOOLBARIMAGE_COUNT
};

enum {
  TOOLBARIMAGE_WIDTH = 26,
  TOOLBARIMAGE_HEIGHT = 16,
  TOOLBARIMAGE_RECORDSIZE = 16 + TOOLBARIMAGE_WIDTH * TOOLBARIMAGE_HEIGHT * 4,
};

// The record of one picture; nullptr for a value outside the enum.
const UBYTE *toolbarImage(int which);
