// printer.device unit 0 with a raster driver over the CUPS print system: opening it finds the
// destination (the one named by LPDEST or PRINTER, else the default, as lp finds it) and its
// resolution; the extended graphic dump sends one 24-bit image per page to that destination
// as a PNG job through lp. Opening fails when no destination can be reached.
//
// One unit for the process, opened by one request at a time; the device's data (PrinterData)
// is the request's io_Device and stays the device's, its preferences kept from one opening to
// the next. Calls come from the opening thread.
#pragma once

#include <string>

#include "host/exec/io.h"

// The graphics library's bitmap as a dump reads it: Rows rows of BytesPerRow bytes, the
// pixels of a 24-bit image packed R, G, B from Planes[0].
typedef UBYTE *PLANEPTR;
struct BitMap {
  UWORD BytesPerRow;
  UWORD Rows;
  UBYTE Flags;
  UBYTE Depth;
  UWORD pad;
  PLANEPTR Planes[8];
};
void InitBitMap(struct BitMap *bm, BYTE depth, UWORD width, UWORD height);

// The source of a dump. The host's drawing rast port is a cairo object, so a dump names the
// bitmap in this plain form.
struct DumpRastPort {
  struct BitMap *BitMap;
};
void InitRastPort(struct DumpRastPort *rp);

struct IODRPReq {
  struct Message io_Message;
  struct Device *io_Device;
  struct Unit *io_Unit;
  UWORD io_Command;
  UBYTE io_Flags;
  BYTE io_Error;
  struct DumpRastPort *io_RastPort;
  APTR io_ColorMap;
  APTR io_Modes;  // the extended dump: a TPExtIODRP
  UWORD io_SrcX;
  UWORD io_SrcY;
  UWORD io_SrcWidth;
  UWORD io_SrcHeight;
  LONG io_DestCols;
  LONG io_DestRows;
  UWORD io_Special;
};

// The extension of the dump request that the raster driver reads through io_Modes.
struct TPExtIODRP {
  UWORD PixAspX;
  UWORD PixAspY;
  UWORD Mode;
};

#define PRD_TPEXTDUMP 139  // the raster driver's extended dump
#define TPFMT_RGB24 0x14   // Mode: 24-bit R, G, B rows
#define SPECIAL_CENTER 0x40
#define TPMATCHWORD 0xF10A57EF  // the raster driver's mark at pd_OldStk + 8

#define PDERR_CANCEL 1          // the spooler refused the page
#define PDERR_NOTGRAPHICS 2     // a mode or command the driver does not print
#define PDERR_BADDIMENSION 4    // no pixels, or no bitmap to read them from
#define PDERR_INTERNALMEMORY 6  // the image could not be written

#define ASPECT_HORIZ 0
#define ASPECT_VERT 1
#define PF_DIMENSIONS 0x00F0  // PrintFlags: the dimension bits; all clear ignores them

struct Preferences {
  UWORD PaperSize;
  UWORD PrintAspect;  // ASPECT_VERT: the page is turned a quarter (landscape)
  UWORD PrintFlags;
};

struct PrinterExtendedData {
  CONST_STRPTR ped_PrinterName;  // the destination's name
  ULONG ped_MaxXDots;            // the default media's width in dots
  ULONG ped_MaxYDots;            // ... and its height
  UWORD ped_XDotsInch;
  UWORD ped_YDotsInch;
};

struct PrinterSegment {
  UWORD ps_Version;
  UWORD ps_Revision;
  struct PrinterExtendedData ps_PED;
};

struct PrinterData {
  struct Device pd_Device;  // lib_Version: 39 or later
  struct PrinterSegment *pd_SegmentData;
  UBYTE pd_OldStk[0x0800];  // the raster driver's mark at byte 8
  struct Preferences pd_Preferences;
};

namespace host {

DeviceDriver *PrinterDriver();

// For tests and the benchmark: with a path prefix, the device opens without a print server
// as a destination of the given resolution and media width (dots), and instead of submitting
// a page writes the PNG as PREFIX-N.png, lp's arguments, one a line, as PREFIX-N.args, and
// the request's sizes as PREFIX-N.request ("io_SrcWidth=...", one field a line; N from 1 for
// each capture). An empty prefix goes back to the print server.
void SetPrinterCapture(const std::string &prefix, UWORD xdpi = 300, UWORD ydpi = 300,
                       ULONG maxXDots = 2480);

}  // namespace host
