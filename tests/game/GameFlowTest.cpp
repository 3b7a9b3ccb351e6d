/*
 * Tests of the wave and game flow, driven through the gamedriver helpers and the shared fake
 * services. They cover per-wave difficulty and enemy counts from ResetWave, boss scheduling, the
 * end-of-wave pause and fade, game over, slow motion, pausing, star layout and whole-run
 * determinism. The game state is global, so each test starts from fakeSERVICES.Reset and gd::Begin
 * or from the WaveFlowTest fixture. Tests that change shared flags such as bossDONE put them back.
 * Timings are counted in gd::Step calls.
 */
#include "GameFixture.h"
#include "platform/KeyCodes.h"

namespace gd = gamedriver;

// Each frequency falls with the wave and is held at both ends. Waves 1 and 4 give the same values,
// as do waves 40 and 99, while waves 5 and 35 differ from them, so the rows pin where both clamps
// begin.
TEST(GameFlow, DifficultyFollowsTheWaveWithItsClamps) {
  fakeSERVICES.Reset();
  gd::Begin(1);
  struct Case {
    int wave;
    UInt16 storm, shield, shot, swerve, pod, floatF, speed, launch, hits;
  } cases[] = {
      {1, 300, 250, 100, 50, 2, 50, 0, 25, 15}, {4, 300, 250, 100, 50, 2, 50, 0, 25, 15},
      {5, 250, 225, 90, 40, 3, 40, 0, 20, 20},  {20, 100, 150, 60, 10, 6, 10, 3, 5, 35},
      {25, 100, 125, 50, 10, 7, 10, 4, 5, 40},  {35, 100, 75, 30, 10, 9, 10, 4, 5, 50},
      {40, 100, 50, 20, 10, 10, 10, 4, 5, 50},  {99, 100, 50, 20, 10, 10, 10, 4, 5, 50},
  };
  for (const Case& c : cases) {
    waveNUM = SInt8(c.wave);
    // bossDONE is cleared on every row so that a flag left by the previous case cannot change the
    // result.
    bossDONE = 0;
    ResetWave(-1);
    EXPECT_EQ(stormFREQ, c.storm) << c.wave;
    EXPECT_EQ(shieldFREQ, c.shield) << c.wave;
    EXPECT_EQ(shotFREQ, c.shot) << c.wave;
    EXPECT_EQ(swerveFREQ, c.swerve) << c.wave;
    EXPECT_EQ(podFREQ, c.pod) << c.wave;
    EXPECT_EQ(floatFREQ, c.floatF) << c.wave;
    EXPECT_EQ(speedFREQ, c.speed) << c.wave;
    EXPECT_EQ(launchFREQ, c.launch) << c.wave;
    EXPECT_EQ(hitsFREQ, c.hits) << c.wave;
  }
}

// The expected counts fit 9 + 3 × wave, doubled when both ships fly. Wave 40 with two ships gives
// (9 + 120) × 2 = 258, and wave 99 gives 612; both pass 255, so these rows show the count does not
// wrap.
TEST(GameFlow, EnemyCountsDoNotWrapInLateWaves) {
  fakeSERVICES.Reset();
  gd::Begin(1);
  struct Case {
    int wave;
    bool both;
    UInt16 count;
    UInt8 atOnce;
  } cases[] = {{1, false, 12, 1},  {1, true, 24, 1},   {2, false, 15, 1},   {3, false, 18, 2},
               {15, false, 54, 8}, {40, true, 258, 8}, {83, false, 258, 8}, {99, true, 612, 8}};
  for (const Case& c : cases) {
    waveNUM = SInt8(c.wave);
    _PLAYER[0].on = 1;
    // Player 1 flies only in the rows marked both. This doubles the count but leaves the number on
    // screen at once unchanged.
    _PLAYER[1].on = c.both;
    ResetWave(-1);
    EXPECT_EQ(enemCOUNT, c.count) << c.wave;
    // Enemies and meteors on screen at once share one limit, which rises from 1 to 8 by wave 15
    // and stays there.
    EXPECT_EQ(useENEMS, c.atOnce) << c.wave;
    EXPECT_EQ(useMETEORS, c.atOnce) << c.wave;
  }
}

TEST(GameFlow, HalvingALargeCountStaysPositive) {
  fakeSERVICES.Reset();
  gd::Begin(1);
  // Both ships are on and player 0 is at the very end of its death, with alpha near 0. A single
  // AnimatePlayers pass must then halve the count from 258 to exactly 129.
  _PLAYER[0].on = _PLAYER[1].on = 1;
  _PLAYER[0].dying = 1;
  _PLAYER[0].alpha = 0.001f;
  _PLAYER[0].deathTicks = 20;
  enemCOUNT = 258;
  AnimatePlayers();
  EXPECT_EQ(enemCOUNT, 129);
}

// NextWaveHasBoss answers for the wave about to come. It gives boss 1 on waves 3, 8 and 13, which
// are five apart, boss 0 on multiples of five, and -1 otherwise, including wave 99. A set bossDONE
// turns any boss wave into -1.
TEST(GameFlow, BossWavesFollowEveryThirdAndFifthWave) {
  struct Case {
    int wave;
    UInt8 done;
    SInt8 boss;
  } cases[] = {{1, 0, -1}, {2, 0, -1}, {3, 0, 1},  {4, 0, -1}, {5, 0, 0},  {8, 0, 1},
               {10, 0, 0}, {13, 0, 1}, {15, 0, 0}, {3, 1, -1}, {5, 1, -1}, {99, 0, -1}};
  for (const Case& c : cases) {
    waveNUM = SInt8(c.wave);
    bossDONE = c.done;
    EXPECT_EQ(NextWaveHasBoss(), c.boss) << c.wave;
  }
  // bossDONE is global; clearing it keeps later tests from starting with a beaten boss.
  bossDONE = 0;
}

class WaveFlowTest : public GameTest {
 protected:
  // Every WaveFlowTest starts with ship 0 placed and no enemies left, so the very next step finds
  // the wave cleared.
  void SetUp() override {
    GameTest::SetUp();
    PlaceShip(0, 300, 300);
    enemCOUNT = 0;
  }
};

// The counts trace the whole end of a wave. One step notices the clear and sets a 25-step delay,
// then 25 steps run at full brightness and 128 steps darken. One step at black starts wave 2 at
// brightness 10 with the ship waiting to respawn, and 25 more bring the banner up at full
// brightness.
TEST_F(WaveFlowTest, AClearWavePausesDarkensThenStartsTheNext) {
  int steps = 0;
  gd::Step();
  steps++;
  EXPECT_EQ(waveFINISH, 1);
  EXPECT_EQ(finishDELAY, 25);
  // The countdown keeps full brightness on every one of its steps.
  while (finishDELAY) {
    gd::Step();
    steps++;
    EXPECT_EQ(fakeSERVICES.brightness, 255);
  }
  EXPECT_EQ(steps, 26);
  int dark = 0;
  while (fakeSERVICES.brightness > 0) {
    gd::Step();
    dark++;
  }
  EXPECT_EQ(dark, 128);
  // The wave number is still 1 when brightness reaches 0; it moves only on the following step.
  EXPECT_EQ(waveNUM, 1);
  gd::Step();  // black: the next wave begins, and its fade-in with it
  EXPECT_EQ(waveNUM, 2);
  EXPECT_EQ(waveFINISH, 0);
  EXPECT_EQ(fakeSERVICES.brightness, 10);
  EXPECT_EQ(_PLAYER[0].respawn, 1);
  EXPECT_FALSE(_PLAYER[0].on);
  int up = 1;
  while (!waveDISPLAY.on) {
    gd::Step();
    up++;
  }
  EXPECT_EQ(up, 26);
  EXPECT_EQ(fakeSERVICES.brightness, 255);
}

// Either an active meteor shower or any pod still on holds the wave open even with no enemies
// left. Only when both are gone does the next step set waveFINISH.
TEST_F(WaveFlowTest, AMeteorShowerOrALooseObjectHoldsTheWaveEnd) {
  waveREADY = 0;  // the shower neither counts down nor spawns
  stormACTIVE = 3;
  gd::Step();
  EXPECT_EQ(waveFINISH, 0);
  stormACTIVE = 0;
  _POD[4].on = 1;
  _POD[4].rect = RectAt(100, 100, 16, 16);
  gd::Step();
  EXPECT_EQ(waveFINISH, 0);
  _POD[4].on = 0;
  gd::Step();
  EXPECT_EQ(waveFINISH, 1);
}

// From a finished wave 3 at black, the next step starts a boss wave instead of advancing the
// number. Once the boss is gone and bossDONE is set, the wave finishes with finishDELAY 0, so
// there is no pause. The normal fade then leads to wave 4, clears bossDONE and brings back the
// game music.
TEST_F(WaveFlowTest, ABossWaveKeepsTheWaveNumberAndNoPauseFollowsIt) {
  waveNUM = 3;
  waveFINISH = 1;
  finishDELAY = 0;
  fakeSERVICES.brightness = 0;
  gd::Step();
  EXPECT_EQ(waveNUM, 3);
  EXPECT_TRUE(BOSS.on);
  EXPECT_EQ(BOSS.hits, 1);  // the second boss
  EXPECT_EQ(gameMUSIC.file, "Music/Boss");
  EXPECT_EQ(enemCOUNT, 0);
  WaveReady();  // the banner has passed: the ship is back
  // Beaten and gone: the wave ends without the pause and wave 4 follows.
  BOSS.on = 0;
  bossDONE = 1;
  gd::Step();
  EXPECT_EQ(waveFINISH, 1);
  EXPECT_EQ(finishDELAY, 0);
  gd::StepUntil([] { return waveNUM == 4; }, 200);
  EXPECT_EQ(waveNUM, 4);
  EXPECT_EQ(bossDONE, 0);
  EXPECT_EQ(gameMUSIC.file, "Music/Game");
}

// Brightness 2 leaves a single step of fade. The ship is taken off before the step at black, and
// that step then ends the game instead of starting wave 2.
TEST_F(WaveFlowTest, NoShipLeftAtTheEndOfTheFadeEndsTheGame) {
  waveFINISH = 1;
  finishDELAY = 0;
  fakeSERVICES.brightness = 2;
  gd::Step();
  _PLAYER[0].on = 0;
  gd::Step();
  EXPECT_EQ(gameOVER, 1);
  EXPECT_EQ(waveNUM, 1);
}

// KillPlayer starts the death of the only ship, and gameOVER follows 148 steps later. The fade to
// black then ends play, opens the main screen once and hands player 0's score and level 1 to the
// score check, with the music stopped.
TEST_F(WaveFlowTest, GameOverFadesOutAndReturnsToTheMainScreen) {
  enemCOUNT = 5;
  playerSCORE[0] = 1234;
  KillPlayer(0);
  int steps = 0;
  // The 1000-step cap keeps a countdown that never ends from looping forever.
  while (!gameOVER && steps < 1000) {
    gd::Step();
    steps++;
  }
  EXPECT_EQ(steps, 148);  // 50 animation steps, the first at once
  gd::StepUntil([] { return !gamePLAY; }, 1000);
  EXPECT_EQ(fakeSERVICES.brightness, 0);
  EXPECT_EQ(fakeSERVICES.CountCall("MainScreen_Open"), 1);
  EXPECT_EQ(fakeSERVICES.checkScore[0], 1234);
  EXPECT_EQ(fakeSERVICES.checkLevel[0], 1);
  EXPECT_FALSE(gameMUSIC.playing);
}

// The game is decided from the step its last ship is lost, through the
// countdown and the fade, until it ends; not while a ship is left, and not
// again once a second player joins in the countdown, whose game goes on.
TEST_F(WaveFlowTest, TheGameIsDecidedFromTheLastShipLostUnlessASecondPlayerJoins) {
  struct Case {
    const char* name;
    bool twoShips;       // a second ship flies as the first is lost
    int joinAt;          // the step of the countdown a second player joins at; -1 for none
    bool decidedAtOnce;  // as the ship is lost
    bool over;           // the game ends
  };
  const Case cases[] = {
      {"the last ship", false, -1, true, true},
      {"one ship of two", true, -1, false, false},
      {"a second player joins at once", false, 0, true, false},
      {"a second player joins late in the countdown", false, 140, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp is run again for each case so that every case starts from the fixture's single placed
    // ship.
    SetUp();
    enemCOUNT = 5;
    if (c.twoShips) PlaceShip(1, 400, 300);
    EXPECT_FALSE(GameDecided());
    KillPlayer(0);
    EXPECT_EQ(GameDecided(), c.decidedAtOnce);
    bool decidedThroughout = true;
    // Past the countdown (148 steps), and for a game that ends its fade.
    const int steps = c.over ? 400 : 200;
    for (int step = 0; step < steps && gamePLAY; ++step) {
      // Steps 0 and 140 both fall inside the countdown. The joining player keeps the game going,
      // so GameDecided must be false at the end.
      if (step == c.joinAt) JoinPlayer(1);
      gd::Step();
      // Decisions are sampled only while play lasts.
      if (gamePLAY) decidedThroughout = decidedThroughout && GameDecided();
    }
    EXPECT_EQ(gamePLAY == 0, c.over);
    EXPECT_EQ(gameOVER == 1, c.over);
    if (c.over) {
      EXPECT_TRUE(decidedThroughout) << "from the loss to the end";
    } else {
      EXPECT_FALSE(GameDecided());
    }
  }
}

// Only a player who joined hands a result to the scores: the other, whose
// score is 0, must not take a row from a table of negative scores.
TEST_F(WaveFlowTest, OnlyAPlayerWhoJoinedHandsInAResult) {
  // The fixture starts with only player 0 joined, so after the game ends only slot 0 may get a
  // Scores_SetCheck call.
  ASSERT_TRUE(playerJOINED[0]);
  ASSERT_FALSE(playerJOINED[1]);
  KillPlayer(0);
  gd::StepUntil([] { return !gamePLAY; }, 2000);
  EXPECT_EQ(fakeSERVICES.CountCall("Scores_SetCheck 0"), 1);
  EXPECT_EQ(fakeSERVICES.CountCall("Scores_SetCheck 1"), 0);
}

// A beaten boss left on screen drives slow motion up to level 6 within 200 steps. At that level
// one step in seven runs, which the test finds by setting escape before each step and seeing it
// cleared only on steps that run: 70 steps give 10. Input set on skipped steps waits for the next
// step that runs.
TEST_F(WaveFlowTest, SlowMotionRunsOneStepInSevenAndKeepsInputs) {
  BOSS.on = 1;
  BOSS.state = 1;
  BOSS.kind = 200;
  waveREADY = 0;  // the beaten boss stays put
  gd::Steps(200);
  EXPECT_EQ(curSLOW, 6);
  int ran = 0;
  for (int i = 0; i < 70; i++) {
    mainINPUT[kInputEscape] = 1;
    gd::Step();
    if (mainINPUT[kInputEscape] == 0) {
      ran++;
      EXPECT_EQ(animateDELAY, 1.0f);  // every step that runs is an animation step
    }
  }
  EXPECT_EQ(ran, 10);
  BOSS.on = 0;
  gd::Steps(200);
  EXPECT_EQ(curSLOW, 0);
}

// Slow motion rises one step after the boss appears and then every six steps. After the boss goes,
// the wait left over from the rise runs out before the first fall at step 6, and the next fall
// comes 21 steps later at step 27.
TEST_F(WaveFlowTest, SlowMotionRisesEverySixStepsAndFallsEveryTwentyOne) {
  BOSS.on = 1;
  BOSS.state = 1;
  waveREADY = 0;
  int steps = 0;
  while (curSLOW < 1) gd::Step(), steps++;
  EXPECT_EQ(steps, 1);
  while (curSLOW < 2) gd::Step(), steps++;
  EXPECT_EQ(steps, 7);  // five steps of waiting between levels
  BOSS.on = 0;
  steps = 0;
  while (curSLOW > 1) gd::Step(), steps++;
  EXPECT_EQ(steps, 6);  // the wait left from the rise, then down
  while (curSLOW > 0) gd::Step(), steps++;
  EXPECT_EQ(steps, 27);  // twenty steps of waiting after a fall
  // ResetSlow also clears gameSLOW.
  ResetSlow();
  EXPECT_EQ(gameSLOW, 0);
}

// Five steps under pause and then five under freeze must move no star and draw no random number.
// Each flag is cleared before the next one is set.
TEST_F(WaveFlowTest, NothingRunsWhilePausedFrozenOrStopped) {
  UInt32 seed = randomSEED;
  float x = _STAR[0].y;
  for (auto* flag : {&gamePAUSE, &gameFREEZE}) {
    *flag = 1;
    gd::Steps(5);
    *flag = 0;
  }
  EXPECT_EQ(_STAR[0].y, x);
  EXPECT_EQ(randomSEED, seed);
}

// PauseGame pauses only at full brightness with no screen open. It then clears the held left
// input, opens the pause screen and plays one blip. A second call unpauses and closes the screen.
TEST_F(WaveFlowTest, PauseNeedsFullBrightnessAndNoScreen) {
  fakeSERVICES.brightness = 200;
  PauseGame();
  EXPECT_EQ(gamePAUSE, 0);
  fakeSERVICES.brightness = 255;
  fakeSERVICES.screenOpen = true;
  PauseGame();
  EXPECT_EQ(gamePAUSE, 0);
  fakeSERVICES.screenOpen = false;
  mainINPUT[InputSlot(kActionLeft, 0)] = 1;
  PauseGame();
  EXPECT_EQ(gamePAUSE, 1);
  EXPECT_EQ(mainINPUT[InputSlot(kActionLeft, 0)], 0);
  EXPECT_EQ(fakeSERVICES.CountCall("PauseScreen_Open"), 1);
  EXPECT_EQ(fakeSERVICES.Count("Blip"), 1);
  PauseGame();
  EXPECT_EQ(gamePAUSE, 0);
  EXPECT_EQ(fakeSERVICES.CountCall("PauseScreen_Close"), 1);
}

// With music off, SetupGame loads the mono intro sound and DoWaveDisplay plays it once.
TEST_F(WaveFlowTest, WithMusicOffTheWaveSoundIsLoadedAndPlayed) {
  fakeSERVICES.musicOn = 0;
  SetupGame();
  EXPECT_EQ(fakeSERVICES.CountCall("LoadSound Intro_Mono"), 1);
  DoWaveDisplay();
  EXPECT_EQ(fakeSERVICES.Count("Intro_Mono"), 1);
}

// From seed 99 every star lies in x 0 to 640 and below y 448, with a level up to 7. Its speed is
// 0.33334 times its layer, where the layer is random >> 6 plus 1.
TEST_F(WaveFlowTest, StarsAreLaidOutFromSixDrawsEach) {
  randomSEED = 99;
  SetupGame();
  for (const SparkF& s : _STAR) {
    EXPECT_GE(s.x, 0.0f);
    EXPECT_LT(s.x, 640.0f);
    EXPECT_LT(s.y, 448.0f);
    EXPECT_LE(s.level, 7);
    int layer = int(s.random >> 6) + 1;
    EXPECT_FLOAT_EQ(s.speed, float(0.33334 * layer));
  }
  // A copy of seed 99 advanced 6 × 64 times must equal the game's seed, which proves the set-up
  // makes exactly that many draws.
  UInt32 seed = 99;
  for (int i = 0; i < 6 * 64; i++) SubRandom_Seed(&seed);
  EXPECT_EQ(randomSEED, seed);  // nothing else in the set-up draws
}

// Player 0 fires every 8 steps and player 1 every 11, and they steer in 90- and 70-step swings.
// The same seed must give the same digest and reach wave 3, and a different seed must give a
// different digest.
TEST(GameFlow, AScriptedGameIsDeterministic) {
  auto play = [](UInt32 seed) {
    fakeSERVICES.Reset();
    gd::Begin(seed);
    int maxWave = 0;
    // The run stops at 12000 steps or when the game ends, whichever comes first.
    for (int step = 0; step < 12000 && gamePLAY; step++) {
      gd::ReleaseAll();
      if (step % 8 == 0) gd::Hold(0, gd::kFire);
      if (step % 11 == 0) gd::Hold(1, gd::kFire);
      gd::Hold(0, (step / 90) % 2 ? gd::kLeft : gd::kRight);
      gd::Hold(1, (step / 70) % 2 ? gd::kLeft : gd::kRight);
      gd::Step();
      maxWave = std::max(maxWave, int(waveNUM));
    }
    return std::make_pair(gd::StateDigest(), maxWave);
  };
  auto first = play(12345);
  auto second = play(12345);
  EXPECT_EQ(first.first, second.first);
  EXPECT_GE(first.second, 3);
  EXPECT_NE(play(54321).first, first.first);
}

TEST_F(WaveFlowTest, ClearInputsEmptiesEveryControlAndAxis) {
  for (UInt8& b : mainINPUT) b = 1;
  // The axis is given a non-zero value so the check after ClearInputs shows it was reset as well.
  SetInputAxis(1, 1, -300);
  ClearInputs();
  for (UInt8 b : mainINPUT) EXPECT_EQ(b, 0);
  EXPECT_EQ(InputAxis(1, 1), 0);
}
