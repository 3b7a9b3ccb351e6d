// Inside the SDL implementation: which process made a window, as the X
// server says (the X-Resource extension, version 1.2: the process of each
// client connected from the machine itself). A window's id names the client
// that made it, so the answer holds while that client stays connected,
// whether the window is there or gone.
#pragma once

struct _XDisplay;

// The query on the connection: 0 when the server cannot say a client's
// process (no X-Resource 1.2, or it names another process than this one for
// the connection itself, as a display reached over the network or from
// another pid namespace does). It asks the server, once for each connection.
int XClientProcessQuery(_XDisplay* display);
// The process id of the client that made `xid`; -1 when the server cannot
// say (the client has gone, or `query` is 0).
long XClientProcessOf(_XDisplay* display, int query, unsigned long xid);
