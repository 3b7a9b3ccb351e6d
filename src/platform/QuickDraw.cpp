/*
 * Offscreen graphics worlds, pixel maps, colour tables, regions and screen devices, all kept in
 * plain heap blocks. A handle is a master pointer stored at the start of the block that holds its
 * record, so the block can be freed from the handle alone. NewGWorld and NewGWorldFromPtr both go
 * through MakeWorld, which fills in a pixel map, gives indexed depths a colour table and sets up
 * the port's regions and colours. EraseRect, the colour setters and the text setters act on the
 * port that SetGWorld made current. Screen devices are built from the display services on the
 * first GetDeviceList and are torn down when other services are installed.
 */
#include "platform/QuickDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/DisplayServices.h"
#include "platform/QuickDrawColor.h"

namespace {

// A handle's master pointer sits at the start of the block holding the
// record, so the handle can give the block back.
template <typename T>
struct HandleBlock {
  // Must stay the first member: the handle is this field's address, and DisposeHandleFor casts
  // that address back to the whole block.
  T* master;
  T record;
};

// The block is value-initialised, so every field of the record starts at zero. The result is null
// when allocation fails, and otherwise dereferences to the record.
template <typename T>
T** NewHandleFor() {
  auto* block = new (std::nothrow) HandleBlock<T>{};
  if (!block) return nullptr;
  block->master = &block->record;
  return &block->master;
}

// Only for handles made by NewHandleFor with the same T, because the cast relies on master sitting
// at offset zero of its block.
template <typename T>
void DisposeHandleFor(T** h) {
  delete reinterpret_cast<HandleBlock<T>*>(h);
}

// The port the drawing calls act on. It is null when none was set or when the current world has
// been disposed.
CGrafPtr currentPort;
// Null reads as the main device in GetGWorld.
GDHandle currentDevice;
// Head of the screen devices, linked through gdNextGD. It is built on first use and is null again
// after DisposeScreenDevices.
GDHandle deviceList;

bool ValidDepth(SInt32 depth) {
  return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 32;
}

// FillPixMap stores a direct map's depth (16 or 32) in pixelFormat and leaves indexed maps at 0,
// so those fall back to pixelSize.
SInt32 DepthOf(PixMapHandle pm) { return (*pm)->pixelFormat ? SInt32((*pm)->pixelFormat) : (*pm)->pixelSize; }

// Indexed worlds made without a table get a grey ramp, white first.
CTabHandle NewGreyTable(SInt32 depth) {
  // At depth 1 there are two entries, 65535 then 0. At depth 8 entry 1 gets 65535 - 65535 / 255 =
  // 65278. The smallest valid depth is 1, so entries - 1 is never zero.
  SInt16 entries = SInt16(1 << depth);
  CTabHandle table = NewColorTable(entries);
  if (!table) return nullptr;
  for (SInt16 i = 0; i < entries; i++) {
    UInt16 level = UInt16(65535 - SInt32(i) * 65535 / (entries - 1));
    (*table)->ctTable[i] = {i, {level, level, level}};
  }
  return table;
}

void FillPixMap(PixMapHandle pm, SInt32 depth, const Rect* bounds, Ptr pixels, SInt32 rowBytes) {
  PixMap& p = **pm;
  p.baseAddr = pixels;
  // The flag marks the row bytes as those of a pixel map; every reader masks it off with 0x7FFF.
  p.rowBytes = SInt16(rowBytes | kRowBytesFlag);
  p.bounds = *bounds;
  p.pixelSize = SInt16(depth);
  if (depth > 8) {
    p.pixelType = kDirectPixelType;
    p.cmpCount = 3;
    // ColorToPixel packs 16-bit pixels as 5 bits a component and 32-bit pixels as 8.
    p.cmpSize = depth == 16 ? 5 : 8;
    p.pixelFormat = OSType(depth);
  } else {
    p.pixelType = kIndexedPixelType;
    p.cmpCount = 1;
    p.cmpSize = SInt16(depth);
    p.pixelFormat = 0;
  }
}

OSErr MakeWorld(GWorldPtr* world, SInt32 depth, const Rect* bounds, CTabHandle table, GDHandle device, UInt32 flags,
                Ptr pixels, SInt32 rowBytes, bool ownPixels) {
  auto* port = new (std::nothrow) OpaqueGrafPtr{};
  // A pixel map is only attempted once the port exists, and the port is deleted again if the map
  // fails, so a failure leaves nothing allocated.
  PixMapHandle pm = port ? NewPixMap() : nullptr;
  if (!pm) {
    delete port;
    return memFullErr;
  }
  FillPixMap(pm, depth, bounds, pixels, rowBytes);
  if (depth <= 8) {
    (*pm)->pmTable = NewColorTable(SInt16(1 << depth));
    if (!(*pm)->pmTable) {
      DisposePixMap(pm);
      delete port;
      return memFullErr;
    }
    // The caller's table is copied as a whole ColorTable record, not adopted. A grey ramp made for
    // the copy is freed right away. If the ramp cannot be made, the entries stay zeroed.
    CTabHandle source = table ? table : NewGreyTable(depth);
    if (source) std::memcpy(*(*pm)->pmTable, *source, sizeof(ColorTable));
    if (!table) DisposeCTable(source);
  }
  port->portPixMap = pm;
  port->portRect = *bounds;
  // A null device falls back to the main screen device, which is itself null when no display was
  // found.
  port->device = device ? device : GetMainDevice();
  port->flags = flags;
  port->ownPixels = ownPixels;
  port->clipRgn = NewRgn();
  port->visRgn = NewRgn();
  RectRgn(port->clipRgn, bounds);
  RectRgn(port->visRgn, bounds);
  port->rgbFgColor = {0, 0, 0};
  port->rgbBkColor = {65535, 65535, 65535};
  // Pixel values follow from the RGB colours at the map's depth: in 32 bits black is 0 and white
  // is 0x00FFFFFF.
  port->fgColor = ColorToPixel(port->rgbFgColor, pm);
  port->bkColor = ColorToPixel(port->rgbBkColor, pm);
  port->pnSize = {1, 1};
  port->pnMode = srcCopy + 8;  // patCopy
  port->txMode = srcOr;
  *world = port;
  return noErr;
}

// A rectangle with zero or negative width or height counts as empty.
bool EmptyRect(const Rect* r) { return r->bottom <= r->top || r->right <= r->left; }

// x counts pixels from the row's start. Depths below 8 pack pixels from the most significant bits
// down: at depth 2, x = 5 is bit 10, in byte 1, shifted 8 - 2 - 2 = 4, giving mask 0x30. Bits of
// value beyond the depth are masked away.
void StorePixel(Ptr row, SInt32 x, SInt32 depth, UInt32 value) {
  switch (depth) {
    case 32: reinterpret_cast<UInt32*>(row)[x] = value; break;
    case 16: reinterpret_cast<UInt16*>(row)[x] = UInt16(value); break;
    case 8: reinterpret_cast<UInt8*>(row)[x] = UInt8(value); break;
    default: {
      SInt32 bit = x * depth;
      UInt8 mask = UInt8(((1 << depth) - 1) << (8 - depth - bit % 8));
      UInt8& byte = reinterpret_cast<UInt8*>(row)[bit / 8];
      byte = UInt8((byte & ~mask) | ((value << (8 - depth - bit % 8)) & mask));
    }
  }
}

// The device's pixel map records depth and bounds only; it gets no pixels (base address null, row
// bytes 0).
GDHandle NewScreenDevice(DisplayServices* services, DisplayID id, SInt16 index) {
  GDHandle device = NewHandleFor<GDevice>();
  PixMapHandle pm = device ? NewPixMap() : nullptr;
  if (!pm) {
    if (device) DisposeHandleFor(device);
    return nullptr;
  }
  DisplayBounds b = services->Bounds(id);
  // Rect takes top, left, bottom, right. A display at x 1920, y 0, 1280 by 1024 gives {0, 1920,
  // 1024, 3200}.
  Rect r{SInt16(b.y), SInt16(b.x), SInt16(b.y + b.height), SInt16(b.x + b.width)};
  // Frame buffers of 24 bits hold their pixels in 32.
  SInt32 depth = services->BitsPerPixel(id);
  if (depth > 16) depth = 32;
  // A size such as 12 passes the check above but is no valid depth, so it is also treated as 32.
  if (!ValidDepth(depth)) depth = 32;
  FillPixMap(pm, depth, &r, nullptr, 0);
  // An indexed screen starts with the standard table of its depth.
  if (depth <= 8) (*pm)->pmTable = GetCTable(SInt16(depth));
  GDevice& d = **device;
  d.gdID = index;
  d.gdType = depth > 8 ? directType : clutType;
  // TestDeviceAttribute reads these two bits back.
  d.gdFlags = SInt16((1 << gdDevType) | (1 << screenDevice));
  d.gdPMap = pm;
  d.gdRect = r;
  d.gdDisplayID = id;
  return device;
}

// Handles at most 32 displays. If ActiveDisplays fails, the list stays empty. A device that cannot
// be made ends the list at the ones already linked. Each gdID is the display's position in the
// answer.
void BuildScreenDevices() {
  DisplayServices* services = GetDisplayServices();
  DisplayID ids[32];
  UInt32 count = 0;
  if (services->ActiveDisplays(32, ids, &count) != 0) return;
  GDHandle last = nullptr;
  for (UInt32 i = 0; i < count; i++) {
    GDHandle device = NewScreenDevice(services, ids[i], SInt16(i));
    if (!device) break;
    if (last)
      (*last)->gdNextGD = device;
    else
      deviceList = device;
    last = device;
  }
}

// Null means the SDL display services.
DisplayServices* installedServices;

}  // namespace

PixMapHandle NewPixMap() {
  PixMapHandle pm = NewHandleFor<PixMap>();
  if (!pm) return nullptr;
  (*pm)->hRes = kDefaultResolution;
  (*pm)->vRes = kDefaultResolution;
  return pm;
}

// Frees the map's colour table along with it.
void DisposePixMap(PixMapHandle pm) {
  if (!pm) return;
  DisposeCTable((*pm)->pmTable);
  DisposeHandleFor(pm);
}

Ptr GetPixBaseAddr(PixMapHandle pm) { return pm ? (*pm)->baseAddr : nullptr; }

// Masks off kRowBytesFlag.
SInt32 GetPixRowBytes(PixMapHandle pm) { return pm ? (*pm)->rowBytes & 0x7FFF : 0; }

Boolean LockPixels(PixMapHandle pm) { return pm != nullptr; }

// Pixels never move in memory here, so locking and unlocking change nothing.
void UnlockPixels(PixMapHandle) {}

// ctSize holds the last index, entries - 1, and the entries start zeroed. A count outside 1 to
// kMaxColorEntries gives null.
CTabHandle NewColorTable(SInt16 entries) {
  if (entries < 1 || entries > kMaxColorEntries) return nullptr;
  CTabHandle table = NewHandleFor<ColorTable>();
  if (table) (*table)->ctSize = SInt16(entries - 1);
  return table;
}

void DisposeCTable(CTabHandle table) {
  if (table) DisposeHandleFor(table);
}

OSErr NewGWorld(GWorldPtr* world, SInt16 depth, const Rect* bounds, CTabHandle table, GDHandle device, UInt32 flags) {
  *world = nullptr;
  // Depth 0 takes the main device's pixel size, or 32 when there is no device.
  if (depth == 0) {
    GDHandle main = GetMainDevice();
    depth = main ? (*(*main)->gdPMap)->pixelSize : 32;
  }
  if (!ValidDepth(depth) || !bounds || bounds->right < bounds->left || bounds->bottom < bounds->top) return paramErr;
  SInt32 width = bounds->right - bounds->left;
  SInt32 height = bounds->bottom - bounds->top;
  // Rows are padded to whole 32-bit words. Width 10 at depth 1 gives (10 + 31) / 32 * 4 = 4 bytes;
  // width 100 at depth 32 gives 400.
  SInt32 rowBytes = (width * depth + 31) / 32 * 4;
  // Row bytes must fit in the 15 bits that sit beside kRowBytesFlag.
  if (rowBytes > 0x7FFF) return paramErr;
  // The pixels start zeroed. The extra byte makes a zero-size world still get a block instead of a
  // null that would read as memFullErr.
  Ptr pixels = static_cast<Ptr>(std::calloc(size_t(rowBytes) * size_t(height) + 1, 1));
  if (!pixels) return memFullErr;
  // The world owns these pixels and DisposeGWorld frees them; if MakeWorld fails they are freed
  // here instead.
  OSErr err = MakeWorld(world, depth, bounds, table, device, flags, pixels, rowBytes, true);
  if (err) std::free(pixels);
  return err;
}

// Wraps the caller's pixels without copying them. The world never frees them, so they must outlive
// it. Depth 0 gets no default here and fails ValidDepth.
OSErr NewGWorldFromPtr(GWorldPtr* world, UInt32 depth, const Rect* bounds, CTabHandle table, GDHandle device,
                       UInt32 flags, Ptr pixels, SInt32 rowBytes) {
  *world = nullptr;
  if (!ValidDepth(SInt32(depth)) || !bounds || !pixels || rowBytes < 0 || rowBytes > 0x7FFF) return paramErr;
  if (bounds->right < bounds->left || bounds->bottom < bounds->top) return paramErr;
  return MakeWorld(world, SInt32(depth), bounds, table, device, flags, pixels, rowBytes, false);
}

void DisposeGWorld(GWorldPtr world) {
  if (!world) return;
  // Clears the current port when it is this world, so that later drawing calls find no port at
  // all.
  if (currentPort == world) currentPort = nullptr;
  if (world->ownPixels) std::free((*world->portPixMap)->baseAddr);
  DisposePixMap(world->portPixMap);
  DisposeRgn(world->clipRgn);
  DisposeRgn(world->visRgn);
  delete world;
}

PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world ? world->portPixMap : nullptr; }

PixMapHandle GetPortPixMap(CGrafPtr port) { return GetGWorldPixMap(port); }

Rect* GetPortBounds(CGrafPtr port, Rect* bounds) {
  *bounds = port ? port->portRect : Rect{0, 0, 0, 0};
  return bounds;
}

OSErr LockPortBits(GWorldPtr world) { return world ? noErr : paramErr; }

OSErr UnlockPortBits(GWorldPtr world) { return world ? noErr : paramErr; }

void GetGWorld(CGrafPtr* port, GDHandle* device) {
  if (port) *port = currentPort;
  // A device never set reads as the main device.
  if (device) *device = currentDevice ? currentDevice : GetMainDevice();
}

void SetGWorld(CGrafPtr port, GDHandle device) {
  currentPort = port;
  // The device given wins, then the port's own device, then the main device.
  currentDevice = device ? device : port && port->device ? port->device : GetMainDevice();
}

// Keeps the top bits of each 16-bit component. Red 0xFFFF, green 0x8000, blue 0 gives 0x00FF8000
// in 32 bits and 0x7C00 | 0x200 = 0x7E00 in 16 bits.
UInt32 ColorToPixel(const RGBColor& c, PixMapHandle pm) {
  SInt32 depth = DepthOf(pm);
  if (depth == 32) return (UInt32(c.red >> 8) << 16) | (UInt32(c.green >> 8) << 8) | UInt32(c.blue >> 8);
  if (depth == 16) return (UInt32(c.red >> 11) << 10) | (UInt32(c.green >> 11) << 5) | UInt32(c.blue >> 11);
  // Indexed: the nearest entry of the table, the first of equals.
  return UInt32(NearestIndex((*pm)->pmTable, c));
}

// Both the RGB colour and its pixel value for the port's depth are stored; without a current port,
// nothing happens.
void RGBBackColor(const RGBColor* colour) {
  if (!currentPort) return;
  currentPort->rgbBkColor = *colour;
  currentPort->bkColor = ColorToPixel(*colour, currentPort->portPixMap);
}

void RGBForeColor(const RGBColor* colour) {
  if (!currentPort) return;
  currentPort->rgbFgColor = *colour;
  currentPort->fgColor = ColorToPixel(*colour, currentPort->portPixMap);
}

// r is in the pixel map's own coordinates and is clipped only to the map's bounds, not to the
// port's clip or visible regions. A map without pixels is left alone.
void EraseRect(const Rect* r) {
  if (!currentPort || !r) return;
  PixMap& p = **currentPort->portPixMap;
  Rect clip{std::max(r->top, p.bounds.top), std::max(r->left, p.bounds.left), std::min(r->bottom, p.bounds.bottom),
            std::min(r->right, p.bounds.right)};
  if (EmptyRect(&clip) || !p.baseAddr) return;
  SInt32 stride = p.rowBytes & 0x7FFF;
  SInt32 depth = DepthOf(currentPort->portPixMap);
  for (SInt32 y = clip.top; y < clip.bottom; y++) {
    // Offsets count from the bounds' top left: with bounds top 10, left 20, the point at y 10, x
    // 20 is the first pixel of the first row.
    Ptr row = p.baseAddr + SInt32(y - p.bounds.top) * stride;
    for (SInt32 x = clip.left; x < clip.right; x++) StorePixel(row, x - p.bounds.left, depth, currentPort->bkColor);
  }
}

void TextFace(SInt16 face) {
  // The face is kept in 8 bits.
  if (currentPort) currentPort->txFace = UInt8(face);
}
void TextFont(SInt16 font) {
  if (currentPort) currentPort->txFont = font;
}
void TextMode(SInt16 mode) {
  if (currentPort) currentPort->txMode = mode;
}
void TextSize(SInt16 size) {
  if (currentPort) currentPort->txSize = size;
}
SInt16 GetPortTextFace(CGrafPtr port) { return port ? port->txFace : 0; }
SInt16 GetPortTextFont(CGrafPtr port) { return port ? port->txFont : 0; }
SInt16 GetPortTextMode(CGrafPtr port) { return port ? port->txMode : 0; }
SInt16 GetPortTextSize(CGrafPtr port) { return port ? port->txSize : 0; }

// A region is a bounding box with an optional mask; a new region is empty.
RgnHandle NewRgn() { return new (std::nothrow) OpaqueRgnHandle{}; }

// Drops any mask, so the region is exactly the rectangle; an empty or inverted rectangle becomes
// {0, 0, 0, 0}.
void RectRgn(RgnHandle region, const Rect* r) {
  if (!region) return;
  delete[] region->mask;
  region->mask = nullptr;
  region->rgnBBox = EmptyRect(r) ? Rect{0, 0, 0, 0} : *r;
}

void DisposeRgn(RgnHandle region) {
  if (!region) return;
  delete[] region->mask;
  delete region;
}

GDHandle GetDeviceList() {
  // When the build finds no display, the list stays null and is tried again on the next call.
  if (!deviceList) BuildScreenDevices();
  return deviceList;
}

GDHandle GetNextDevice(GDHandle device) { return device ? (*device)->gdNextGD : nullptr; }

// The main device is the first one in the list, which is the display ActiveDisplays named first.
GDHandle GetMainDevice() { return GetDeviceList(); }

Boolean TestDeviceAttribute(GDHandle device, SInt16 attribute) {
  // attribute is a bit number in gdFlags; a null device answers false.
  return device && ((*device)->gdFlags >> attribute) & 1;
}

void SetDeviceAttribute(GDHandle device, SInt16 attribute, Boolean value) {
  if (!device) return;
  SInt16 bit = SInt16(1 << attribute);
  (*device)->gdFlags = SInt16(value ? (*device)->gdFlags | bit : (*device)->gdFlags & ~bit);
}

void DisposeScreenDevices() {
  // The next link is read before each device is freed. The current device is forgotten if it is
  // among them, and the next GetDeviceList builds the list again.
  for (GDHandle device = deviceList; device;) {
    GDHandle next = (*device)->gdNextGD;
    if (currentDevice == device) currentDevice = nullptr;
    DisposePixMap((*device)->gdPMap);
    DisposeHandleFor(device);
    device = next;
  }
  deviceList = nullptr;
}

DisplayServices* GetDisplayServices() { return installedServices ? installedServices : SDLDisplayServices(); }

DisplayServices* SetDisplayServices(DisplayServices* services) {
  DisplayServices* previous = installedServices;
  // Devices built from the old services go now, so the next GetDeviceList builds them from the new
  // ones. A null answer means no services were installed before.
  DisposeScreenDevices();
  installedServices = services;
  return previous;
}

// The result goes through a local first, so out may be the same rectangle as a or b. An empty
// intersection is stored as {0, 0, 0, 0} and answers false.
Boolean SectRect(const Rect* a, const Rect* b, Rect* out) {
  Rect r;
  r.top = a->top > b->top ? a->top : b->top;
  r.left = a->left > b->left ? a->left : b->left;
  r.bottom = a->bottom < b->bottom ? a->bottom : b->bottom;
  r.right = a->right < b->right ? a->right : b->right;
  const bool empty = r.bottom <= r.top || r.right <= r.left;
  if (empty) r = Rect{0, 0, 0, 0};
  *out = r;
  return !empty;
}

Boolean EqualRect(const Rect* a, const Rect* b) {
  return a->top == b->top && a->left == b->left && a->bottom == b->bottom && a->right == b->right;
}
