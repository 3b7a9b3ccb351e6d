// Every picture of the bundle loaded into the window's current context, as
// the program loads them at start-up and before its first game.
#pragma once

#include "frontend/Resources.h"
#include "game/GameObjects.h"

inline void LoadAllArt() {
  LoadResources();
  LoadResources_Mac();
  // Textures belong to the context, so the game's art is loaded again too.
  gameResourcesLoaded = 0;
  LoadResources_Game();
}
