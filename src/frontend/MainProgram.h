// The program: start-up in its fixed order, the loop until asked to quit,
// then the preferences saved and the engine shut down. With
// "--demo STEPS [--seed N] [--screenshot FILE.png]" it plays a scripted game
// for that many steps instead, without touching the preferences, and writes
// the last frame as a PNG.
#pragma once

int HalvaneMain(int argc, char** argv);

// The older program entry, which the program does not use: sets up the
// screen, fades in, shows the instruction pages on the first play, then
// waits while another application is in front. Returns applQUIT.
int MainProgram();

// However the program ends, nothing the player made is lost: a decided game
// (over, or its last ship lost) still on its way to the name panels is
// completed, the rows waiting at a name panel or after a failed save are
// saved (SaveScoresAtTheEnd), then the preferences (the players' names
// among them). A display that went in the middle of a step may have left a
// key taken but not yet read by the name panel in front: the panel takes it
// first. A failed save is told, never lost: in a dialog when a person
// quit, on standard error when a signal asked the program to end now or the
// display is gone.
void SaveWhatThePlayerMade(bool displayGone);
// Installs, as StartUp does outside the demo, the handler of a lost display
// (platform/DisplayLost.h), which the platform also runs when another
// program destroys the game window or an X error of the program's own comes:
// SaveWhatThePlayerMade(true), before the program ends with status 1.
void SaveWhenTheDisplayIsLost();

// Puts the front end's run-time state back as the program starts: every
// screen closed, no control selected or pressed, no score-drawing procedure,
// the score table's document empty, its updates and the writer's state
// (gScoresState) forgotten, and the input
// takers the loop last saw forgotten. For tests, as
// ResetGameObjects is for the game and ResetShellState for the shell.
void ResetFrontEndState();
