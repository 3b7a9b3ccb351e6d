// The benches that draw the program's screens: mainWIND opened at a size
// with its OpenGL context, and the bundle's art loaded into it as the
// program loads it at start-up and before its first game.
#pragma once

#include "frontend/Resources.h"
#include "graphics/GameWindow.h"
#include "graphics/OpenGLContext.h"
#include "platform/GLWindow.h"

// False when the window or its context cannot be made.
inline bool OpenWindowWithArt(int width, int height) {
  mainWIND = NewGLWindow("Halvane bench", width, height, true);
  if (!mainWIND || !QK_BuildGLForWindow(mainWIND)) return false;
  LoadResources();
  LoadResources_Mac();
  LoadResources_Game();
  return true;
}
