// PageViewClass: draws one rendered page of a document inside its page layout. The view
// owns its copy of the pixels (guarded pool, released 150 ms after the view is hidden)
// and the pixel record (general heap, freed at disposal).
#include "mcc/pageview_class.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/graphics.h"
#include "mcc/documentlayout_class.h"
#include "poppler.h"
#include "system/system.h"

namespace {

// Implements a MUI area object whose picture arrives from another process. Drawing a view without
// pixels, or with a changed layout, sets a render request on the parent; the render process later
// answers by setting the image attribute, which copies the bitmap into the view. The requested
// flag spans that round trip, and the semaphore keeps drawing, copying and releasing of pixels
// apart. Hiding schedules a flush of the pixels, showing again cancels it, and cleanup flushes at
// once.
struct ThbImage {
    uint8_t *data;
    int32_t width;
    int32_t height;
    int32_t bpp;
};

struct Rect32 {
    int32_t MinX, MinY, MaxX, MaxY;
};

struct Data {
    // Null until the first bitmap arrives. After a flush the record stays with its size and only
    // its pixels are gone.
    ThbImage *image;
    Object *parent;
    // ehn_Object doubles as the mark that the handler is registered with the window.
    struct MUI_EventHandlerNode eh;
    PageViewRegion region;
    // Distance of the drawn image from the top left of the inner area, set by drawImage.
    int32_t offsetx, offsety;
    Rect32 refreshrect;
    // Read by the render process while the main process sets them.
    std::atomic<int32_t> layoutwidth, layoutheight, rotation;
    APTR doc;
    int32_t page;
    int32_t ready;
    int32_t mediawidth, mediaheight;
    // Set when the layout size or rotation changes: the next draw asks for a new render even if it
    // can still show the old pixels.
    int32_t invalid;
    // A request of this view waits in the render queue: waiting views redrawn meanwhile do
    // not ask again (each repeat would cost one more render).
    std::atomic<bool> requested;
    // Id of the pushed flush, 0 when none is pending.
    IPTR flushmethodid;
    int32_t information;
    int32_t ispreview;
    // Nonzero stops the painting of image and background, but draws still update the offsets and
    // send render requests.
    int32_t quiet;
    // Guards image and its pixels, which the render process replaces while the main process draws.
    struct SignalSemaphore sema;
};

struct MUI_CustomClass *pageViewClass;

// Height kept free below the image for the page number, such as 15 for a font 13 high. It is 0
// when bit 0 of information is clear or the object has no font yet.
int numberLine(Object *obj, Data *data)
{
    if (!(data->information & 1) || !_font(obj))
        return 0;
    return _font(obj)->tf_YSize + 2;
}

// A page is grey when every pixel has red = green = blue; cairo's words are native.
bool isGrey(const pdfBitmap *bm)
{
    for (int y = 0; y < bm->height; y++) {
        const uint32_t *row = (const uint32_t *)(bm->data + (size_t)y * bm->stride);
        for (int x = 0; x < bm->width; x++) {
            uint32_t r = (row[x] >> 16) & 0xff, g = (row[x] >> 8) & 0xff, b = row[x] & 0xff;
            // OR and AND of the three agree only when they are equal: 0x10, 0x10, 0x11 give 0x11
            // against 0x10. Alpha is not looked at.
            if ((r | g | b) != (r & g & b))
                return false;
        }
    }
    return true;
}

// Needs img->data to hold width * height * bpp bytes, with the bitmap's own width and height.
// Source rows are stride bytes apart while the copy is packed, so rows are copied one by one.
void copyPixels(ThbImage *img, const pdfBitmap *bm)
{
    for (int y = 0; y < img->height; y++) {
        const uint8_t *src = bm->data + (size_t)y * bm->stride;
        uint8_t *dst = img->data + (size_t)y * img->width * img->bpp;
        if (img->bpp == 4) {
            memcpy(dst, src, (size_t)img->width * 4);
        } else {
            // On a grey page one channel says it all, so the red byte stands for the pixel.
            const uint32_t *words = (const uint32_t *)src;
            for (int x = 0; x < img->width; x++)
                dst[x] = (words[x] >> 16) & 0xff;
        }
    }
}

// Callers hold the semaphore. Clearing the pointer makes a second call harmless and tells mDraw
// that there is nothing to show.
void releasePixels(Data *data)
{
    if (data->image && data->image->data) {
        mfree(data->image->data);
        data->image->data = NULL;
    }
}

// The tags the render process sets: handled apart from the main process's machinery.
bool fromRenderProcess(Tag tag) { return tag == MUIA_PageView_Image || tag == MUIA_PageView_RequestEnded; }

// Runs in the render process: copies the lent bitmap under the view's semaphore.
void setImage(Data *data, const pdfBitmap *bm)
{
    ObtainSemaphore(&data->sema);
    // A null bitmap only drops the pixels. The requested flag is left alone, so draws before the
    // new bitmap comes do not queue another render.
    if (!bm) {
        releasePixels(data);
        ReleaseSemaphore(&data->sema);
        return;
    }
    if (!data->image) {
        data->image = (ThbImage *)calloc(1, sizeof(ThbImage));
        if (!data->image) {
            ReleaseSemaphore(&data->sema);
            return;
        }
        data->region = {0, bm->width - 1, 0, bm->height - 1};
    }
    releasePixels(data); // a caller that did not set NULL first must not leak
    // The request is answered; from here on a draw that finds no pixels may ask again.
    data->requested = false;
    ThbImage *img = data->image;
    img->width = bm->width;
    img->height = bm->height;
    // Grey pages take a quarter of the memory: 1000 x 1400 pixels need 1.4 million bytes instead
    // of 5.6 million. The data test comes first because isGrey reads the pixels.
    img->bpp = !bm->data || isGrey(bm) ? 1 : 4;
    if (bm->width > 0 && bm->height > 0 && bm->data) {
        size_t bytes = (size_t)bm->width * (size_t)bm->height * (size_t)img->bpp;
        // Dividing back detects a wrapped product. With a 32-bit size_t, 40000 x 40000 x 4 wraps
        // to 2105032704, which divides back to 13156 rather than 40000, so nothing is allocated
        // and the view stays without pixels.
        if (bytes / (size_t)img->bpp / (size_t)bm->width == (size_t)bm->height)
            img->data = (uint8_t *)mmalloc(bytes);
        if (img->data)
            copyPixels(img, bm);
    }
    ReleaseSemaphore(&data->sema);
}

IPTR mNew(Class *cl, Object *obj, struct opSet *msg)
{
    obj = (Object *)DoSuperNew(cl, obj, MUIA_FillArea, FALSE, TAG_MORE, msg->ops_AttrList);
    if (!obj)
        return 0;
    // The instance memory comes from the superclass, so the object is constructed in place. The
    // empty parentheses zero the fields: no image, no request, no pending flush.
    Data *data = new (INST_DATA(cl, obj)) Data();
    InitSemaphore(&data->sema);
    data->refreshrect.MinX = -1;
    // Stand until the layout sets a size, so the view asks for some room from the start.
    data->layoutwidth = 128;
    data->layoutheight = 128;
    struct TagItem *tags = msg->ops_AttrList;
    data->page = (int32_t)GetTagData(MUIA_PageView_Page, 0, tags);
    data->doc = (APTR)GetTagData(MUIA_PageView_Document, 0, tags);
    data->mediawidth = (int32_t)GetTagData(MUIA_PageView_MediaWidth, 0, tags);
    data->mediaheight = (int32_t)GetTagData(MUIA_PageView_MediaHeight, 0, tags);
    data->information = (int32_t)GetTagData(MUIA_PageView_Information, 0, tags);
    data->ispreview = (int32_t)GetTagData(MUIA_PageView_IsPreview, 0, tags);
    data->rotation = (int32_t)GetTagData(MUIA_PageView_Rotation, 0, tags);
    return (IPTR)obj;
}

// The instance data lies inside the object, so pixels and record must go before the superclass
// frees it.
IPTR mDispose(Class *cl, Object *obj, Msg msg)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    ObtainSemaphore(&data->sema);
    releasePixels(data);
    free(data->image);
    data->image = NULL;
    ReleaseSemaphore(&data->sema);
    return DoSuperMethodA(cl, obj, msg);
}

IPTR mSet(Class *cl, Object *obj, struct opSet *msg)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    // Stays true only if no tag belongs to the main process: Image alone ends here, while Image
    // together with Page also goes to the superclass.
    bool renderProcess = true;
    struct TagItem *tstate = msg->ops_AttrList, *tag;
    while ((tag = NextTagItem(&tstate))) {
        if (!fromRenderProcess(tag->ti_Tag))
            renderProcess = false;
        switch (tag->ti_Tag) {
        case MUIA_PageView_Page: data->page = (int32_t)tag->ti_Data; break;
        case MUIA_PageView_Ready: data->ready = (int32_t)tag->ti_Data; break;
        case MUIA_PageView_LayoutWidth: data->layoutwidth = (int32_t)tag->ti_Data; data->invalid = 1; break;
        case MUIA_PageView_LayoutHeight: data->layoutheight = (int32_t)tag->ti_Data; data->invalid = 1; break;
        case MUIA_PageView_Rotation: data->rotation = (int32_t)tag->ti_Data; data->invalid = 1; break;
        case MUIA_PageView_Image: setImage(data, (const pdfBitmap *)tag->ti_Data); break;
        case MUIA_PageView_RequestEnded: data->requested = false; break;
        case MUIA_PageView_Quiet: data->quiet = (int32_t)tag->ti_Data; break;
        }
    }
    // Nothing watches what the render process sets, so its sets stay out of the shared
    // notification machinery of the main process.
    if (renderProcess)
        return 0;
    return DoSuperMethodA(cl, obj, (Msg)msg);
}

IPTR mGet(Class *cl, Object *obj, struct opGet *msg)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    IPTR *store = msg->opg_Storage;
    switch (msg->opg_AttrID) {
    case MUIA_PageView_ImageWidth:
    case MUIA_PageView_ImageHeight:
        // setImage may be changing the size in the other process. The result is 0 before the first
        // bitmap, and the last known size after a flush.
        ObtainSemaphore(&data->sema);
        *store = !data->image ? 0
                 : msg->opg_AttrID == MUIA_PageView_ImageWidth ? data->image->width
                                                               : data->image->height;
        ReleaseSemaphore(&data->sema);
        return TRUE;
    // Hands out a pointer into the instance data, valid only while the object lives.
    case MUIA_PageView_SelectionRegion: *store = (IPTR)&data->region; return TRUE;
    case MUIA_PageView_Page: *store = data->page; return TRUE;
    case MUIA_PageView_RenderRequest:
    case MUIA_PageView_GotoPage: return TRUE;
    case MUIA_PageView_LayoutWidth: *store = data->layoutwidth; return TRUE;
    case MUIA_PageView_LayoutHeight: *store = data->layoutheight; return TRUE;
    case MUIA_PageView_MediaWidth: *store = data->mediawidth; return TRUE;
    case MUIA_PageView_MediaHeight: *store = data->mediaheight; return TRUE;
    case MUIA_PageView_AreaWidth: *store = _width(obj); return TRUE;
    // The room for the page image alone, without the number line.
    case MUIA_PageView_AreaHeight: *store = _height(obj) - numberLine(obj, data); return TRUE;
    case MUIA_PageView_Rotation: *store = data->rotation; return TRUE;
    }
    return DoSuperMethodA(cl, obj, (Msg)msg);
}

// Adds in 64 bits and clamps to 0..INT_MAX, so large zoom sizes cannot wrap: 2147483000 + 1000
// gives INT_MAX, and -5 + 3 gives 0.
LONG satAdd(LONG a, LONG b)
{
    long long s = (long long)a + b;
    return s > INT_MAX ? INT_MAX : s < 0 ? 0 : (LONG)s;
}

IPTR mAskMinMax(Class *cl, Object *obj, struct MUIP_AskMinMax *msg)
{
    // The superclass fills in its own minimum first; the page size is added on top.
    DoSuperMethodA(cl, obj, (Msg)msg);
    Data *data = (Data *)INST_DATA(cl, obj);
    struct MUI_MinMax *mi = msg->MinMaxInfo;
    LONG w = data->layoutwidth, h = satAdd(data->layoutheight, numberLine(obj, data));
    mi->MinWidth = satAdd(mi->MinWidth, w);
    mi->DefWidth = satAdd(mi->DefWidth, w);
    mi->MinHeight = satAdd(mi->MinHeight, h);
    mi->DefHeight = satAdd(mi->DefHeight, h);
    // At high zoom the minimum passes 10000; the maximum never drops below it.
    mi->MaxWidth = mi->MinWidth > 10000 ? mi->MinWidth : 10000;
    mi->MaxHeight = mi->MinHeight > 10000 ? mi->MinHeight : 10000;
    return 0;
}

void fillBackground(Object *obj, LONG left, LONG top, LONG width, LONG height)
{
    // Margins may come out as zero or negative; skipping them here spares drawImage a test for
    // every side.
    if (width > 0 && height > 0)
        DoMethod(obj, MUIM_DrawBackground, left, top, width, height, 0, 0, 0);
}

void drawPageNumber(Object *obj, Data *data, LONG L, LONG T, LONG W, LONG H)
{
    char text[32];
    int len = snprintf(text, sizeof(text), "%d", (int)data->page);
    // MUIM_TextDim packs the width into the low 16 bits and the height above them.
    LONG tw = (LONG)(DoMethod(obj, MUIM_TextDim, text, len, NULL, 0) & 0xffff);
    LONG band = _font(obj)->tf_YSize + 2;
    // The text is centred: with W = 400 and tw = 20 it starts 190 pixels from the left.
    DoMethod(obj, MUIM_Text, L + W / 2 - tw / 2, T + H - 1 - band, W, band, text, len, NULL, 0);
}

// The current page's frame: two pixels along the inside of the drawn image.
void drawFrame(Object *obj, LONG x0, LONG y0, LONG w, LONG h)
{
    if (w < 1 || h < 1)
        return;
    struct RastPort *rp = _rp(obj);
    LONG x1 = x0 + w - 1, y1 = y0 + h - 1;
    // The comparisons keep the corners in order for images one pixel wide or high, where the
    // second line would fall outside.
    RectFill(rp, x0, y0, x1, y0 + 1 < y1 ? y0 + 1 : y1);
    RectFill(rp, x0, y1 - 1 > y0 ? y1 - 1 : y0, x1, y1);
    RectFill(rp, x0, y0, x0 + 1 < x1 ? x0 + 1 : x1, y1);
    RectFill(rp, x1 - 1 > x0 ? x1 - 1 : x0, y0, x1, y1);
}

// Called with the semaphore held and pixels present. An image smaller than the room is centred; a
// larger one shows its top left part.
void drawImage(Object *obj, Data *data, LONG layoutpage)
{
    ThbImage *img = data->image;
    LONG L = _mleft(obj), T = _mtop(obj), W = _mwidth(obj), H = _mheight(obj);
    LONG N = numberLine(obj, data), avail = H - N;
    LONG x0 = L, dw = W, y0 = T, dh = avail;
    // With W = 500 and an image 400 wide, drawing starts 50 pixels in and offsetx becomes 50.
    if (img->width < W) {
        x0 = L + (W - img->width) / 2;
        dw = img->width;
    }
    if (img->height < avail) {
        y0 = T + (avail - img->height) / 2;
        dh = img->height;
    }
    data->offsetx = x0 - L;
    data->offsety = y0 - T;
    // Quiet returns only after the offsets are stored, so they stay current without any painting.
    if (data->quiet)
        return;
    if (dw > 0 && dh > 0)
        WritePixelArray(img->data, 0, 0, img->bpp * img->width, _rp(obj), x0, y0, dw, dh,
                        img->bpp == 4 ? RECTFMT_ARGB : RECTFMT_GREY8);
    if (img->width < W || img->height < H) {
        // Side margins run the full height, top and bottom ones only between them, so the strips
        // do not overlap. In a 500 x 515 area with a number line of 15, a 400 x 480 image leaves
        // 50 at each side, 10 above and 25 below, number line included.
        LONG lg = x0 - L, rg = W - img->width - lg, tg = y0 - T, bg = H - img->height - tg;
        // An image wider than the area makes rg negative, which would widen the strips below. A
        // negative bg needs no such care, since fillBackground skips it.
        if (rg < 0)
            rg = 0;
        fillBackground(obj, L, T, lg, H);
        fillBackground(obj, L + W - rg, T, rg, H);
        fillBackground(obj, L + lg, T, W - lg - rg, tg);
        fillBackground(obj, L + lg, T + H - bg, W - lg - rg, bg);
    }
    // Comes after the margins, whose bottom strip would otherwise paint over the number.
    if (N)
        drawPageNumber(obj, data, L, T, W, H);
    if (data->page == layoutpage)
        drawFrame(obj, x0, y0, dw, dh);
}

IPTR mDraw(Class *cl, Object *obj, struct MUIP_Draw *msg)
{
    IPTR rc = DoSuperMethodA(cl, obj, (Msg)msg);
    if (!(msg->flags & (MADF_DRAWOBJECT | MADF_DRAWUPDATE)))
        return rc;
    Data *data = (Data *)INST_DATA(cl, obj);
    // Held for the whole draw, so the render process cannot free the pixels while they are being
    // blitted.
    ObtainSemaphore(&data->sema);
    if (!data->parent)
        data->parent = (Object *)xget(obj, MUIA_Parent);
    LONG layoutpage = (LONG)xget(data->parent, MUIA_DocumentLayout_Page);
    bool pixels = data->image && data->image->data;
    if (pixels)
        drawImage(obj, data, layoutpage);
    else if (!data->quiet)
        fillBackground(obj, _mleft(obj), _mtop(obj), _mwidth(obj), _mheight(obj));
    // A changed layout asks again regardless of a waiting request; missing pixels ask only if none
    // is waiting.
    if (data->invalid || (!pixels && !data->requested)) {
        // Both flags change before the parent is told, so an answer that clears requested during
        // the call is not overwritten. MUIA_Group_Forward keeps the group from passing the
        // attribute on to its children.
        data->invalid = 0;
        data->requested = true;
        SetAttrs((Object *)xget(obj, MUIA_Parent), MUIA_Group_Forward, FALSE, MUIA_PageView_RenderRequest,
                 data->page, TAG_DONE);
    }
    ReleaseSemaphore(&data->sema);
    return rc;
}

void unpushFlush(Object *obj, Data *data)
{
    if (!data->flushmethodid)
        return;
    DoMethod(_app(obj), MUIM_Application_UnpushMethod, 0, data->flushmethodid, 0);
    data->flushmethodid = 0;
}

IPTR mShow(Class *cl, Object *obj, Msg msg)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    // Coming back before the delay is over keeps the pixels, so no new render is needed.
    unpushFlush(obj, data);
    // Hiding leaves the handler in place until the flush, so a quick return finds it registered;
    // adding the same node twice would corrupt the window's list.
    if (!data->eh.ehn_Object) {
        data->eh.ehn_Object = obj;
        data->eh.ehn_Class = cl;
        data->eh.ehn_Priority = 100;
        data->eh.ehn_Flags = MUI_EHF_GUIMODE;
        data->eh.ehn_Events = IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE;
        DoMethod(_win(obj), MUIM_Window_AddEventHandler, &data->eh);
    }
    return DoSuperMethodA(cl, obj, msg);
}

IPTR mHide(Class *cl, Object *obj, Msg msg)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    // 0x9601: one method word, pushed to run after 150 ms.
    data->flushmethodid = DoMethod(_app(obj), MUIM_Application_PushMethod, obj, 0x9601, MUIM_PageView_Flush);
    return DoSuperMethodA(cl, obj, msg);
}

IPTR mCleanup(Class *cl, Object *obj, Msg msg)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    // The delayed flush must not run after cleanup, when the window it uses may be gone. The
    // direct flush below therefore replaces it, ahead of the superclass.
    unpushFlush(obj, data);
    DoMethod(obj, MUIM_PageView_Flush);
    return DoSuperMethodA(cl, obj, msg);
}

IPTR mFlush(Class *cl, Object *obj)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    ObtainSemaphore(&data->sema);
    releasePixels(data);
    // With the pixels gone, the next draw must be free to ask for them again.
    data->requested = false;
    if (data->eh.ehn_Object) {
        DoMethod(_win(obj), MUIM_Window_RemEventHandler, &data->eh);
        data->eh.ehn_Object = NULL;
    }
    // When the delayed call itself runs, its id is used up; keeping it would make mShow try to
    // cancel a call that no longer waits.
    data->flushmethodid = 0;
    ReleaseSemaphore(&data->sema);
    return 0;
}

IPTR mUpdate(Class *cl, Object *obj, struct MUIP_PageView_Update *msg)
{
    Data *data = (Data *)INST_DATA(cl, obj);
    data->refreshrect = {(int32_t)msg->x, (int32_t)msg->y, (int32_t)(msg->x + msg->width),
                         (int32_t)(msg->y + msg->height)};
    // mDraw treats an update like a full draw, so the whole view is painted.
    MUI_Redraw(obj, MADF_DRAWUPDATE);
    data->refreshrect.MinX = -1;
    return 0;
}

DISPATCHER(PageViewDispatcher)
{
    switch (msg->MethodID) {
    case OM_NEW: return mNew(cl, obj, (struct opSet *)msg);
    case OM_DISPOSE: return mDispose(cl, obj, msg);
    case OM_SET: return mSet(cl, obj, (struct opSet *)msg);
    case OM_GET: return mGet(cl, obj, (struct opGet *)msg);
    case MUIM_Setup: return DoSuperMethodA(cl, obj, msg) ? TRUE : FALSE;
    case MUIM_Cleanup: return mCleanup(cl, obj, msg);
    case MUIM_Show: return mShow(cl, obj, msg);
    case MUIM_Hide: return mHide(cl, obj, msg);
    case MUIM_AskMinMax: return mAskMinMax(cl, obj, (struct MUIP_AskMinMax *)msg);
    case MUIM_Draw: return mDraw(cl, obj, (struct MUIP_Draw *)msg);
    // Returning without the superclass keeps MUI from painting under the page; the draw code fills
    // the margins itself.
    case MUIM_Backfill: return 0;
    case MUIM_PageView_Update: return mUpdate(cl, obj, (struct MUIP_PageView_Update *)msg);
    case MUIM_PageView_Flush: return mFlush(cl, obj);
    }
    return DoSuperMethodA(cl, obj, msg);
}

} // namespace

// Must succeed before a view is created or getPageViewClass is called. MUI reserves sizeof(Data)
// bytes per object, which mNew then constructs.
ULONG create_PageViewClass(void)
{
    pageViewClass = MUI_CreateCustomClass(NULL, MUIC_Area, NULL, sizeof(Data), ENTRY(PageViewDispatcher));
    if (!pageViewClass)
        return FALSE;
    pageViewClass->mcc_Class->cl_ID = "PageViewClass";
    return TRUE;
}

// Call once no views are left. It does nothing if creation failed, and clearing the pointer allows
// a repeated call.
void delete_PageViewClass(void)
{
    if (pageViewClass)
        MUI_DeleteCustomClass(pageViewClass);
    pageViewClass = NULL;
}

// Reads through pageViewClass, so it is valid only between creation and deletion;
// getPageViewClassroot returns null outside that span.
Class *getPageViewClass(void) { return pageViewClass->mcc_Class; }
struct MUI_CustomClass *getPageViewClassroot(void) { return pageViewClass; }
