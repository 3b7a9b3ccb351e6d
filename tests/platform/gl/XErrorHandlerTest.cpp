// The program's X connections outlive an error about a window that is gone:
// a request that names a window another client (or the program, on another
// connection) destroyed meanwhile is answered with BadWindow or BadDrawable,
// which is written to standard error once for its kind and otherwise
// ignored, also when it is read only as SDL closes its connections on the
// way out. Any other error is the program's own: it ends the program at its
// next pump as the display's end does, its line written and what the player
// made saved first.
//
// A geometry query of a gone window answers a window of no size, also to
// the libraries OpenGL loads (Mesa's uses the answer unchecked); the
// program's query asks Xlib's own, found as the program loads.
//
// A child of the program (the message box's) whose own connection breaks, or
// that meets an X error of its own, ends alone, running none of the
// program's ending.
//
// Each case runs in a child process (a death test), so that an error that
// ends the process fails the case instead of the whole test program.
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool) would break its headers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/ChildProcess.h"
#include "platform/DisplayLost.h"
#include "platform/EventPlatform.h"
#include "platform/GLWindow.h"
#include "platform/SDLEventPlatform.h"
#include "support/DisplayCheck.h"

namespace {

// A window made and destroyed on a connection of the test's own: its id names
// nothing any longer.
unsigned long GoneWindow(Display* other) {
  const Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 16, 16, 0, 0, 0);
  XDestroyWindow(other, w);
  XSync(other, False);
  return w;
}

// SDL's connection, with SDL started as the program starts it (the SDL
// platform) and a window of its own to read the connection from.
Display* SDLConnection() {
  SDLPlatform();
  SDL_Window* window = SDL_CreateWindow("x errors", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
  if (!window) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// Requests that name a gone window, each on the connection given.
struct Request {
  const char* name;
  std::function<void(Display*, unsigned long)> send;
};
const Request kRequests[] = {
    {"XSendEvent",
     [](Display* d, unsigned long w) {
       XEvent e{};
       e.xclient.type = ClientMessage;
       e.xclient.window = w;
       e.xclient.message_type = XA_STRING;
       e.xclient.format = 8;
       XSendEvent(d, w, False, NoEventMask, &e);
     }},
    {"XGetWindowProperty",
     [](Display* d, unsigned long w) {
       Atom type = None;
       int format = 0;
       unsigned long count = 0, after = 0;
       unsigned char* data = nullptr;
       XGetWindowProperty(d, w, XA_WM_NAME, 0, 16, False, AnyPropertyType, &type, &format, &count, &after, &data);
       if (data) XFree(data);
     }},
    {"XGetGeometry",  // BadDrawable
     [](Display* d, unsigned long w) {
       Window root = 0;
       int x = 0, y = 0;
       unsigned int width = 0, height = 0, border = 0, depth = 0;
       XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth);
     }},
    {"XSetInputFocus", [](Display* d, unsigned long w) { XSetInputFocus(d, w, RevertToParent, CurrentTime); }},
};

class XErrorsOfGoneWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!DisplayNamed()) {
      ReportNoDisplay("no display named");
      return;
    }
    Display* probe = XOpenDisplay(nullptr);
    if (!probe) {
      ReportNoDisplay("the X display does not open");
      return;
    }
    XCloseDisplay(probe);
  }
};

// Sends each request about a gone window on `connection`, and waits for the
// answers; says so on standard error and ends the child with status 0 if it
// got that far.
[[noreturn]] void SendEachAndSurvive(Display* connection, Display* other) {
  for (const Request& r : kRequests) {
    r.send(connection, GoneWindow(other));
    XSync(connection, False);
    std::fprintf(stderr, "after %s\n", r.name);
  }
  std::fprintf(stderr, "still running\n");
  std::_Exit(0);
}

}  // namespace

TEST_F(XErrorsOfGoneWindows, AnErrorAboutAGoneWindowOnAConnectionOfTheProgramsOwnIsIgnored) {
  EXPECT_EXIT(
      {
        SDLPlatform();
        Display* own = XOpenDisplay(nullptr);
        Display* other = XOpenDisplay(nullptr);
        if (!own || !other) std::_Exit(3);
        SendEachAndSurvive(own, other);
      },
      ::testing::ExitedWithCode(0),
      "BadWindow ignored.*after XSendEvent.*BadWindow ignored.*after XGetWindowProperty.*"
      "BadDrawable ignored.*after XGetGeometry.*after XSetInputFocus.*still running");
}

namespace {

// The XGetGeometry a library loaded at run time finds, asked about a gone
// window on SDL's connection with every answer set beforehand; writes what
// it answered.
[[noreturn]] void AskTheGeometryOfAGoneWindow() {
  Display* sdl = SDLConnection();
  Display* other = XOpenDisplay(nullptr);
  if (!sdl || !other) std::_Exit(3);
  using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
  const auto query = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "XGetGeometry"));
  if (!query) std::_Exit(4);
  Window root = 1;
  int x = 7, y = 7;
  unsigned width = 33639, height = 33639, border = 7, depth = 7;
  const Status got = query(sdl, GoneWindow(other), &root, &x, &y, &width, &height, &border, &depth);
  std::fprintf(stderr, "status %d: %ux%u at %d,%d, root %lu, border %u, depth %u\n", int(got), width, height, x, y,
               root, border, depth);
  std::_Exit(0);
}

}  // namespace

// Such a library's is the program's: for a gone window every answer is 0,
// where Xlib's leaves them as they were (read unchecked, they are whatever
// the caller's stack held).
TEST_F(XErrorsOfGoneWindows, AGeometryQueryOfAGoneWindowAnswersNoSizeToEveryLibrary) {
  EXPECT_EXIT(AskTheGeometryOfAGoneWindow(), ::testing::ExitedWithCode(0),
              "status 0: 0x0 at 0,0, root 0, border 0, depth 0");
}

// The program's XGetGeometry asks Xlib's own, found as the program loads
// without a word on standard error: a function of Xlib's library, not the
// program's (which is the one every library finds first, and which, asking
// itself, would never answer). Through it a shown window's size is answered.
TEST_F(XErrorsOfGoneWindows, TheProgramsGeometryQueryAsksXlibsOwn) {
  testing::internal::CaptureStderr();
  void* const found = FindXlibsGeometry();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(found, nullptr) << said;
  EXPECT_EQ(said, "");
  Dl_info in{};
  ASSERT_NE(dladdr(found, &in), 0);
  ASSERT_NE(std::string(in.dli_fname).find("libX11.so"), std::string::npos) << "found in " << in.dli_fname;
  ASSERT_NE(found, dlsym(RTLD_DEFAULT, "XGetGeometry")) << "the program's own was found";
  EXPECT_STREQ(in.dli_sname, "XGetGeometry");

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window shown = XCreateSimpleWindow(display, DefaultRootWindow(display), 5, 6, 48, 32, 0, 0, 0);
  XMapWindow(display, shown);
  XSync(display, False);
  Window root = 0;
  int x = -1, y = -1;
  unsigned width = 0, height = 0, border = 7, depth = 0;
  EXPECT_NE(XGetGeometry(display, shown, &root, &x, &y, &width, &height, &border, &depth), 0);
  EXPECT_EQ(root, DefaultRootWindow(display));
  EXPECT_EQ(width, 48u);
  EXPECT_EQ(height, 32u);
  EXPECT_EQ(border, 0u);
  EXPECT_EQ(depth, unsigned(DefaultDepth(display, DefaultScreen(display))));
  XDestroyWindow(display, shown);
  XCloseDisplay(display);
}

TEST_F(XErrorsOfGoneWindows, AnErrorAboutAGoneWindowOnSDLsConnectionIsIgnored) {
  EXPECT_EXIT(
      {
        Display* sdl = SDLConnection();
        Display* other = XOpenDisplay(nullptr);
        if (!sdl || !other) std::_Exit(3);
        SendEachAndSurvive(sdl, other);
      },
      ::testing::ExitedWithCode(0), "BadWindow ignored.*after XSendEvent.*still running");
}

// SDL puts back, as it closes its connections, the handler it found as it
// started, and its second connection (through which it wakes a wait) is read
// only then. An error still unread on a connection at that point goes to
// that handler: the program's, installed before SDL opened a connection.
// Here the request is left unsent on a connection of the program's own that
// is closed after SDL's, so that nothing reads its error before.
TEST_F(XErrorsOfGoneWindows, AnErrorReadAfterSDLHasClosedItsConnectionsDoesNotEndTheProgram) {
  EXPECT_EXIT(
      {
        Display* sdl = SDLConnection();
        Display* own = XOpenDisplay(nullptr);
        Display* other = XOpenDisplay(nullptr);
        if (!sdl || !own || !other) std::_Exit(3);
        kRequests[0].send(own, GoneWindow(other));
        SDL_Quit();
        std::fprintf(stderr, "SDL closed\n");
        XCloseDisplay(own);
        std::fprintf(stderr, "own closed\n");
        std::exit(7);
      },
      ::testing::ExitedWithCode(7), "SDL closed.*BadWindow ignored.*own closed");
}

// A window gone under a program that draws every frame: the same requests
// fail again and again. Each kind of error (its code and request) is
// written once, however often it comes.
TEST_F(XErrorsOfGoneWindows, EachKindOfErrorAboutAGoneWindowIsWrittenOnce) {
  EXPECT_EXIT(
      {
        Display* sdl = SDLConnection();
        Display* other = XOpenDisplay(nullptr);
        if (!sdl || !other) std::_Exit(3);
        testing::internal::CaptureStderr();
        for (int round = 0; round < 5; ++round)
          for (int r : {0, 2}) {  // XSendEvent (BadWindow), XGetGeometry (BadDrawable)
            kRequests[r].send(sdl, GoneWindow(other));
            XSync(sdl, False);
          }
        const std::string said = testing::internal::GetCapturedStderr();
        size_t lines = 0;
        for (size_t at = said.find(" ignored "); at != std::string::npos; at = said.find(" ignored ", at + 1)) ++lines;
        std::fprintf(stderr, "%s%zu lines for 10 errors of 2 kinds\n", said.c_str(), lines);
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "\n2 lines for 10 errors of 2 kinds");
}

// Any other error is the program's own (here BadAtom, of a name asked for an
// atom that does not exist). Xlib's handler would end the process at once,
// unsaved; the error is recorded instead, and the program's next pump ends
// it as the display's end does: the error's line, the display-lost handler
// (which saves what the player made), status 1.
TEST_F(XErrorsOfGoneWindows, AnyOtherErrorEndsTheProgramAtItsNextPumpAsTheDisplaysEndDoes) {
  EXPECT_EXIT(
      {
        Display* sdl = SDLConnection();
        if (!sdl) std::_Exit(3);
        SetDisplayLostHandler([] { std::fprintf(stderr, "saved what the player made\n"); });
        char* name = XGetAtomName(sdl, Atom(0x7ffffff));  // no such atom: BadAtom
        if (name) XFree(name);
        XSync(sdl, False);
        std::fprintf(stderr, "still running after the error\n");
        SDLPlatform().Pump();
        std::fprintf(stderr, "pumped on\n");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(1),
      "still running after the error\n.*X error BadAtom .*of request 17\\.0.*ending now\nsaved what the player made");
}

namespace {

// What a child's own X connection may meet, on the connection given.
struct ChildTrouble {
  const char* name;
  void (*meet)(Display*);
};
const ChildTrouble kChildTroubles[] = {
    // The display gone, as the child sees it: its connection reads its end.
    {"its connection broken",
     [](Display* d) {
       shutdown(ConnectionNumber(d), SHUT_RD);
       XSync(d, False);
     }},
    {"an X error of its own",
     [](Display* d) {
       char* name = XGetAtomName(d, Atom(0x7ffffff));  // no such atom: BadAtom
       if (name) XFree(name);
       XSync(d, False);
     }},
};

}  // namespace

// A child of the program (the message box's, made as the box makes it)
// shares the program's handlers of X troubles. Its own connection's end, or
// an X error of its own, ends the child alone: none of the program's ending
// runs in it (the display's end said and what the player made saved, the
// program's exit handlers, SDL's among them, which would talk over the
// program's connection), and the program goes on.
TEST_F(XErrorsOfGoneWindows, AChildsXTroubleEndsTheChildAloneRunningNoneOfTheProgramsEnding) {
  for (const ChildTrouble& trouble : kChildTroubles) {
    SCOPED_TRACE(trouble.name);
    EXPECT_EXIT(
        {
          if (!SDLConnection()) std::_Exit(3);
          SetDisplayLostHandler([] { std::fprintf(stderr, "saved what the player made\n"); });
          std::atexit([] { std::fprintf(stderr, "the program's exit handler ran\n"); });
          testing::internal::CaptureStderr();
          int answer = 0;
          const bool answered = RunInChildGroup(
              [](void* data) {
                Display* own = XOpenDisplay(nullptr);
                if (!own) return 3;
                static_cast<const ChildTrouble*>(data)->meet(own);
                return 0;
              },
              const_cast<ChildTrouble*>(&trouble), &answer);
          const std::string said = testing::internal::GetCapturedStderr();
          std::fprintf(stderr, "the child said: [%s]\n", said.c_str());
          const bool ending = said.find("ending now") != std::string::npos ||
                              said.find("saved what the player made") != std::string::npos ||
                              said.find("exit handler ran") != std::string::npos;
          std::fprintf(stderr, "the program goes on (%s); %s\n", answered ? "answered" : "no answer",
                       ending ? "the program's ending ran in the child" : "nothing of the program's ending");
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "the program goes on \\(no answer\\); nothing of the program's ending");
  }
}
