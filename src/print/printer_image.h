// The print dialog's picture of a printer, 120 x 110, as a raw image record for Rawimage.mcc
// (four big-endian words: width, height, format 0, size 0; then big-endian alpha, red, green,
// blue pixels in rows from the top). Made on first use, or on a thread of its own from
// prepare_printer_image on; it lives for the run. Main thread.
#pragma once

#include "host/exec/types.h"

constexpr ULONG kPrinterImageWidth = 120;
constexpr ULONG kPrinterImageHeight = 110;

void prepare_printer_image(void);
const UBYTE *printer_image(void);
