// The CPU each screen costs as the program shows it, left alone: the menu,
// a game in play, the pause box over it (and the About box over that), the
// name panel and the About box over the menu, the title, and the menu and
// the name panel behind another program after full screen, each at 640 x
// 480 in a window and full screen, in one run. An iteration is what the
// program does at 60 steps a second: one step (MainStep, the screens' and
// the game's own motion) and the frame drawn and shown as a pass draws it
// (ShowFrame). The CPU is the whole process's, the renderer's threads
// included; "cores" is that CPU at 60 frames a second (1.0: one core kept
// busy). Needs a display and its screen at 1280 x 1024 for the full-screen
// figures: bench/screen-cpu.sh starts a private Xvfb with Mesa's software
// renderer and runs this.
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <string>
#include <vector>

#include "ArtWindow.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "frontend/ApplicationHooks.h"
#include "frontend/GameDrawing.h"
#include "frontend/MainLoop.h"
#include "frontend/Resources.h"
#include "frontend/screens/AboutScreen.h"
#include "frontend/screens/MainScreen.h"
#include "frontend/screens/PanelScreens.h"
#include "frontend/screens/PauseScreen.h"
#include "frontend/screens/ScreenGL.h"
#include "frontend/screens/TitleScreen.h"
#include "game/Game.h"
#include "game/GameObjects.h"
#include "graphics/GameWindow.h"
#include "graphics/ImageGL.h"
#include "graphics/OpenGLContext.h"
#include "graphics/OpenGLFrame.h"
#include "platform/GLWindow.h"
#include "shell/AllEvents.h"
#include "shell/ApplInfo.h"
#include "shell/Events.h"
#include "shell/Menus.h"
#include "shell/Startup.h"

namespace {

// The screen the bench runs on: a 640 x 480 window, or with
// HALVANE_BENCH_FULL=1 a window the size of the whole screen (1280 x 1024 on
// the bench's server, which has no window manager: the pixels full screen
// shows). The window is made at its size: one that changes size later
// keeps drawing into a back buffer of its first size on this renderer
// until the window system's notice of the change comes.
bool full = false;

bool OpenOnce() {
  static int state = 0;
  if (state) return state > 0;
  SetBundlePathForTesting(HALVANE_BUNDLE_DIR);
  const char* f = std::getenv("HALVANE_BENCH_FULL");
  full = f && std::strcmp(f, "1") == 0;
  mainRECT = Rect{0, 0, 480, 640};
  windSIZE = Point{480, 640};
  state = OpenWindowWithArt(full ? 1280 : 640, full ? 1024 : 480) ? 1 : -1;
  if (state > 0) drawFrameProc = DrawEverything;
  return state > 0;
}

void CloseScreens() {
  for (ScreenGL* s : std::initializer_list<ScreenGL*>{&aboutSCREEN, &enterNameSCREEN[1], &enterNameSCREEN[0],
                                                      &confirmSCREEN, &pauseSCREEN, &titleSCREEN, &mainSCREEN})
    if (s->IsOpen()) s->Close();
  gamePLAY = 0;
  gamePAUSE = 0;
  gameOVER = 0;
  gameFREEZE = 0;
  isFrontProcess = true;
  QK_HideMenuBar();
  scriptedInputProc = nullptr;
}

// A player who joins, sweeps left and right and fires in bursts, as the
// program's demo plays.
void SweepAndFire(UInt32 step) {
  const UInt32 phase = step % 240;
  mainINPUT[InputSlot(kActionLeft, 0)] = phase >= 120 && phase < 200;
  mainINPUT[InputSlot(kActionRight, 0)] = phase < 80;
  mainINPUT[InputSlot(kActionUp, 0)] = phase % 60 < 20 && phase % 4 == 0;
  mainINPUT[InputSlot(kActionFire, 0)] = (step / 6) % 2 == 0;
}

void OpenMenu() {
  randomSEED = 5;
  mainSCREEN.Open();
  glFADER.SetBright(255);
}

// A game played a while by the scripted player, then left to it.
void OpenGame() {
  randomSEED = 5;
  MinBright_GL();
  StartGame();
  scriptedInputProc = SweepAndFire;
  for (int s = 0; s < 600; ++s) MainStep();
  glFADER.SetBright(255);
}

void OpenPause() {
  OpenGame();
  scriptedInputProc = nullptr;
  PauseGame();
}

void OpenNamePanel() {
  OpenMenu();
  playerSCORE[0] = 12500;
  enterNameSCREEN[0].Open(0, "Pilot One");
}

void OpenAbout() {
  OpenMenu();
  aboutSCREEN.Open();
}

void OpenAboutOverThePause() {
  OpenPause();
  aboutSCREEN.Open();
}

// The program sent behind another window from full screen, as the shell
// takes the system's word of it: leaving full screen shows the menu bar
// over the window's top (the stand-in for the window's switch shows it and
// leaves the bench's window as it is), and the program goes on behind.
void GoBehindFromFullScreen() {
  if (!menuBarINIT) InitMenuBar(0);
  InitAllEvents();
  EnableAllEvents();
  APPL.gameWindow = 1;
  mainWindowProc = [] { return mainWIND; };
  QKEL[kQKELFullScreenMode] = reinterpret_cast<QKELProc>(static_cast<FullScreenModeProc>([](unsigned char mode) {
    if (mode == 0) QK_ShowMenuBar();
  }));
  isFrontProcess = true;
  theEVENT = EventRecord{};
  theEVENT.what = osEvt;
  theEVENT.message = SInt32(suspendResumeMessage) << 24;
  DoOSEvent();
}

void OpenMenuBehind() {
  OpenMenu();
  GoBehindFromFullScreen();
}

void OpenNamePanelBehind() {
  OpenNamePanel();
  GoBehindFromFullScreen();
}

void OpenTitle() {
  randomSEED = 5;
  // As the program opens it, once: its background is as wide as its
  // picture (the width follows the countdown, which its runs before ran down).
  titleSCREEN.countdown = 200;
  titleSCREEN.Open();
  glFADER.SetBright(255);
}

// Seconds of CPU the process (all its threads) has used.
double ProcessCPU() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// With HALVANE_BENCH_PICTURES set to a folder, the picture each screen
// shows at the end of its run is written there (the window's front buffer,
// top row first), named after the benchmark.
void WriteShownPicture(const std::string& name) {
  const char* folder = std::getenv("HALVANE_BENCH_PICTURES");
  if (!folder) return;
  SInt32 w = 0, h = 0;
  GetWindowContentSize(mainWIND, &w, &h);
  std::vector<unsigned char> rgb(size_t(w) * size_t(h) * 3);
  OpaqueGrafPtr port{};
  port.portRect = mainRECT;
  OpenGLBeginDraw(&port);
  DrawPicture();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  OpenGLEndDraw();
  std::string file = std::string(folder) + "/" + name + ".ppm";
  for (char& c : file)
    if (c == ' ') c = '-';
  if (FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fprintf(f, "P6\n%d %d\n255\n", int(w), int(h));
    for (SInt32 y = h - 1; y >= 0; --y) std::fwrite(&rgb[size_t(y) * size_t(w) * 3], 1, size_t(w) * 3, f);
    std::fclose(f);
  }
}

struct Screen {
  const char* name;
  void (*open)();
};
const Screen kScreens[] = {{"menu", OpenMenu},
                           {"play", OpenGame},
                           {"pause box", OpenPause},
                           {"name panel", OpenNamePanel},
                           {"about", OpenAbout},
                           {"about over the pause box", OpenAboutOverThePause},
                           {"title", OpenTitle},
                           {"menu behind after full screen", OpenMenuBehind},
                           {"name panel behind after full screen", OpenNamePanelBehind}};

// The title leaves after ten seconds, its background having scrolled its
// width: the bench keeps it standing, starting it over every 300 steps
// (well before its countdown of 200 animation ticks, 600 steps, runs out).
UInt32 titleSteps = 0;
RectF titleBackgroundAtOpen{};
void HoldTheTitle() {
  if (!titleSCREEN.IsOpen()) return;
  if (titleSteps++ % 300 == 0) {
    titleSCREEN.countdown = 200;
    titleSCREEN.backgroundRect = titleBackgroundAtOpen;
  }
}

void ScreenCPU(benchmark::State& state, const Screen& screen) {
  if (!OpenOnce()) return state.SkipWithError("no OpenGL window");
  CloseScreens();
  screen.open();
  titleSteps = 0;
  titleBackgroundAtOpen = titleSCREEN.backgroundRect;
  gImageDrawCounts = ImageDrawCounts{};
  const UInt32 kept = mainSCREEN.still.framesKept, shown = FramesShown();
  const double before = ProcessCPU();
  for (auto _ : state) {
    HoldTheTitle();
    MainStep();
    ShowFrame();
  }
  const double cpu = ProcessCPU() - before;
  SInt32 w = 0, h = 0;
  GetWindowContentSize(mainWIND, &w, &h);
  state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
  const double n = state.iterations() ? double(state.iterations()) : 1.0;
  state.counters["draws"] = gImageDrawCounts.draws / n;
  // Of the steps, those that showed a frame, and those the menu drew over
  // its last picture.
  state.counters["shown"] = (FramesShown() - shown) / n;
  state.counters["menuKept"] = (mainSCREEN.still.framesKept - kept) / n;
  state.counters["filled"] = gImageDrawCounts.filled / n / (double(mainRECT.right) * mainRECT.bottom);
  state.counters["cores"] = state.iterations() ? 60.0 * cpu / double(state.iterations()) : 0.0;
  // Window pixels the drawing wrote a frame (fragments that passed the
  // scissor), in screens of the window, over some more frames.
  {
    const int kFrames = 60;
    GLuint query = 0;
    glGenQueries(1, &query);
    glBeginQuery(GL_SAMPLES_PASSED, query);
    for (int i = 0; i < kFrames; ++i) {
      HoldTheTitle();
      MainStep();
      ShowFrame();
    }
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    state.counters["written"] = double(samples) / kFrames / (double(w) * double(h));
  }
  WriteShownPicture(std::string(full ? "full-" : "window-") + screen.name);
  CloseScreens();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const char* f = std::getenv("HALVANE_BENCH_FULL");
  const std::string size = f && std::strcmp(f, "1") == 0 ? "full screen/" : "640x480/";
  for (const Screen& s : kScreens)
    benchmark::RegisterBenchmark((size + s.name).c_str(), [&s](benchmark::State& state) { ScreenCPU(state, s); })
        ->MeasureProcessCPUTime()
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
