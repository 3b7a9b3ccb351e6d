// X-Resource's requests are sent here by hand: Xlib has no call for them, and
// its library for them is one the program does without.
#include "platform/sdl/XClientProcess.h"

#include <unistd.h>

#include <vector>

// Xlib's internal header defines min and max as macros: after every standard
// header.
#include <X11/Xlibint.h>
#include <X11/extensions/XResproto.h>

#include "platform/sdl/XActiveWindow.h"

namespace {

// The extension's major opcode on the connection, when its version has
// X_XResQueryClientIds (1.2); 0 when it has not.
int ClientIdsOpcode(Display* dpy) {
  int opcode = 0, firstEvent = 0, firstError = 0;
  if (!XQueryExtension(dpy, "X-Resource", &opcode, &firstEvent, &firstError)) return 0;
  XErrorsIgnored ignored(dpy);
  LockDisplay(dpy);
  xXResQueryVersionReq* req = nullptr;
  GetReq(XResQueryVersion, req);
  req->reqType = CARD8(opcode);
  req->XResReqType = X_XResQueryVersion;
  req->client_major = 1;
  req->client_minor = 2;
  xXResQueryVersionReply reply{};
  const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xTrue);
  UnlockDisplay(dpy);
  SyncHandle();
  if (!answered) return 0;
  return reply.server_major > 1 || (reply.server_major == 1 && reply.server_minor >= 2) ? opcode : 0;
}

long ProcessOf(Display* dpy, int opcode, unsigned long xid) {
  XErrorsIgnored ignored(dpy);
  LockDisplay(dpy);
  xXResQueryClientIdsReq* req = nullptr;
  GetReqExtra(XResQueryClientIds, sz_xXResClientIdSpec, req);
  req->reqType = CARD8(opcode);
  req->XResReqType = X_XResQueryClientIds;
  req->numSpecs = 1;
  xXResClientIdSpec* spec = reinterpret_cast<xXResClientIdSpec*>(req + 1);
  spec->client = CARD32(xid);
  spec->mask = X_XResLocalClientPIDMask;
  xXResQueryClientIdsReply reply{};
  long pid = -1;
  if (_XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse)) {
    // Each value: its spec (client, mask), its length in bytes, then the
    // value itself.
    std::vector<CARD32> values(reply.length);
    _XRead(dpy, reinterpret_cast<char*>(values.data()), long(reply.length) * 4);
    size_t at = 0;
    for (CARD32 i = 0; i < reply.numIds && at + 3 <= values.size(); ++i) {
      const CARD32 mask = values[at + 1], bytes = values[at + 2];
      if ((mask & X_XResLocalClientPIDMask) && bytes == 4 && at + 4 <= values.size()) pid = long(values[at + 3]);
      at += 3 + bytes / 4;
    }
  }
  UnlockDisplay(dpy);
  SyncHandle();
  return pid;
}

}  // namespace

int XClientProcessQuery(Display* dpy) {
  const int opcode = ClientIdsOpcode(dpy);
  // The connection's own ids are made from its resource base.
  return opcode && ProcessOf(dpy, opcode, dpy->resource_base) == long(getpid()) ? opcode : 0;
}

long XClientProcessOf(Display* dpy, int query, unsigned long xid) { return query ? ProcessOf(dpy, query, xid) : -1; }
