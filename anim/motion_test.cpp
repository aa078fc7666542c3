/*
 * Pins the arithmetic of a tick by placing a MotionState just short of an edge, running one or
 * more ticks and comparing exact fields. The order inside a tick decides the values: x moves,
 * gravity is added to the velocity, y moves by the new velocity, and then floor, sides and top are
 * tested. Tests that start in mid-flight clear firstTick, which would hold back the left and top
 * rules. The random generator is shared by the whole program, so tests that expect exact numbers
 * seed it first.
 */
#include "anim/motion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const RECT kScreen{0, 0, 1024, 768};

// The other fields keep their defaults: position (0, 0), a step of 5 to the right, no velocity,
// firstTick set and no scaling.
MotionState Shape(int16_t width, int16_t height, int16_t gravity) {
  MotionState m;
  m.width = width;
  m.height = height;
  m.gravity = gravity;
  return m;
}

TEST(Motion, FirstTickMovesAwayFromTheCornerWithoutStriking) {
  MotionState m = Shape(100, 80, 3);
  // A position the shape never had, so the zeros below prove that AdvanceMotion wrote it.
  POINT previous{-1, -1};
  EXPECT_FALSE(AdvanceMotion(&m, &kScreen, &previous));
  EXPECT_EQ(previous.x, 0);
  EXPECT_EQ(previous.y, 0);
  EXPECT_EQ(m.x, 5);
  EXPECT_EQ(m.velocity, 3);
  EXPECT_EQ(m.y, 3);
  EXPECT_EQ(m.direction, 1);
  EXPECT_FALSE(m.firstTick);
}

// At y = 0 the top rule's test for "at or above" holds on each tick, and reversing a velocity of 0
// changes nothing. Only firstTick prevents the first strike.
TEST(Motion, GravityZeroStrikesTheTopOnEveryTickButTheFirst) {
  MotionState m = Shape(100, 80, 0);
  POINT previous;
  EXPECT_FALSE(AdvanceMotion(&m, &kScreen, &previous));
  EXPECT_EQ(m.y, 0);
  for (int tick = 2; tick <= 20; ++tick) {
    SCOPED_TRACE(tick);
    EXPECT_TRUE(AdvanceMotion(&m, &kScreen, &previous));
    EXPECT_EQ(m.y, 0);
    EXPECT_EQ(m.velocity, 0);
  }
}

TEST(Motion, SideRules) {
  struct Row {
    const char* name;
    int16_t xBefore;  // the step of 5 applies before the tests
    int16_t direction;
    bool firstTick;
    int16_t expectedDirection;
  };
  // Shape 50 wide on a client 0..1024; the right edge turns at x + 50 > 1024, i.e. x > 974.
  const Row rows[] = {
      {"right edge touched exactly: no turn", 969, 1, false, 1},
      {"one pixel beyond the right edge turns", 970, 1, false, -1},
      {"the right edge turns also on the first tick", 970, 1, true, -1},
      {"x at the left edge turns right", 5, -1, false, 1},
      {"x at the left edge on the first tick does not turn", 5, -1, true, -1},
      {"x beyond the left edge turns right", 2, -1, false, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MotionState m = Shape(50, 40, 0);
    m.x = row.xBefore;
    // Far from floor and top, so that the side rules alone act.
    m.y = 300;
    m.direction = row.direction;
    m.firstTick = row.firstTick;
    POINT previous;
    AdvanceMotion(&m, &kScreen, &previous);
    EXPECT_EQ(m.direction, row.expectedDirection);
  }
}

TEST(Motion, FloorReboundsOnlyBelowTheBottomWhileFalling) {
  struct Row {
    const char* name;
    int16_t y;
    int16_t velocity;
    bool rebounds;
  };
  // Shape 40 high, gravity 0, bottom 768: a rebound needs y + 40 > 768 after the move.
  const Row rows[] = {
      {"bottom touched exactly", 724, 4, false},
      {"one pixel below while falling", 725, 4, true},
      {"below but standing still", 740, 0, false},
      {"below but rising", 760, -2, false},
  };
  // The first two rows differ by one pixel: 724 + 4 + 40 = 768 is not past the bottom, while 725 +
  // 4 + 40 = 769 is.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MotionState m = Shape(50, 40, 0);
    m.x = 300;
    m.y = row.y;
    m.velocity = row.velocity;
    m.firstTick = false;
    POINT previous;
    AdvanceMotion(&m, &kScreen, &previous);
    if (row.rebounds) {
      // The generator is not seeded here, so only the range can be checked: a remainder of 0 to 49
      // plus 30 gives 30 to 79, negated to point upward.
      EXPECT_LE(m.velocity, -30);
      EXPECT_GE(m.velocity, -79);
      EXPECT_EQ(m.y, row.y + row.velocity) << "the position is not corrected";
    } else {
      EXPECT_EQ(m.velocity, row.velocity);
    }
  }
}

// Gravity turns 30 into 33 before the move, so y = -40 + 33 = -7, still above the top, and the
// velocity becomes -33. The next tick moves by -30 to -37 and reverses again. Each pair of ticks
// gains 3 pixels until y = 2 ends the strikes.
TEST(Motion, RepeatedTopStrikesReverseTheVelocityEachTime) {
  MotionState m = Shape(50, 40, 3);
  m.x = 300;
  m.y = -40;
  m.velocity = 30;  // just reversed by a strike at y = -40 with velocity -30
  m.firstTick = false;
  const int16_t expectedY[] = {-7, -37, -4, -34, -1, -31, 2};
  const bool expectedStrike[] = {true, true, true, true, true, true, false};
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    POINT previous;
    EXPECT_EQ(AdvanceMotion(&m, &kScreen, &previous) != 0, expectedStrike[i]);
    EXPECT_EQ(m.y, expectedY[i]);
  }
}

TEST(Motion, ReboundSpeedAfterSeedingWithOne) {
  struct Row {
    const char* name;
    bool scaled;
    float scale;
    int16_t expectedVelocity;
  };
  // Range and base are truncated separately before use. At scale 0.72 they are 36 and 21 (from
  // 21.6), so 41 % 36 + 21 = 26; at 1.25 they are 62 and 37, so 41 + 37 = 78.
  const Row rows[] = {
      {"not scaled: 41 mod 50 + 30", false, 0.0f, -71},
      {"scale 0.72: 41 mod 36 + 21", true, 0.72f, -26},
      {"scale 1.25: 41 mod 62 + 37", true, 1.25f, -78},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    MotionState m = Shape(50, 40, 3);
    m.scaled = row.scaled;
    m.scale = row.scale;
    m.x = 300;
    m.y = 760;
    m.velocity = 5;
    m.firstTick = false;
    // Seeded for each row so that each draws 41; with one seed before the loop the second row
    // would draw 18467.
    SeedRandom(1);
    POINT previous;
    AdvanceMotion(&m, &kScreen, &previous);
    EXPECT_EQ(m.velocity, row.expectedVelocity);
  }
}

TEST(Motion, ScaleForScreenByWidth) {
  struct Row {
    int16_t width;
    int16_t gravity;
    bool scaled;
    float scale;
    int16_t expectedGravity;
  };
  // Products are cut toward zero, so 3 * 1.28 stays 3 and -5 * 1.28 becomes -6. Gravity 25 gives
  // 31, not 32, because the float 1.28f lies just below 1.28 and the product is formed in double
  // precision.
  const Row rows[] = {
      {640, 3, true, 0.72f, 3},    {640, 5, true, 0.72f, 6},    {640, 11, true, 0.72f, 14},
      {640, 25, true, 0.72f, 31},  {800, 11, true, 0.72f, 14},  {1023, -5, true, 0.72f, -6},
      {1280, 3, true, 1.25f, 3},   {1280, 5, true, 1.25f, 6},   {1280, 11, true, 1.25f, 13},
      {1024, 11, false, 0.0f, 11}, {1152, 11, false, 0.0f, 11}, {1279, 11, false, 0.0f, 11},
      {1281, 11, false, 0.0f, 11}, {1600, 11, false, 0.0f, 11},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "width " << row.width << ", gravity " << row.gravity);
    MotionState m = Shape(50, 40, row.gravity);
    ScaleForScreen(&m, row.width);
    EXPECT_EQ(m.scaled, row.scaled);
    EXPECT_EQ(m.gravity, row.expectedGravity);
    // Without scaling, AdvanceMotion does not read scale, so its value is not compared.
    if (row.scaled) {
      EXPECT_EQ(m.scale, row.scale);
    }
  }
}

TEST(Motion, ArithmeticWrapsAt16Bits) {
  // x wraps from 32765 + 5 to -32766, which is at (beyond) the left edge: the shape turns right.
  MotionState m = Shape(10, 10, 0);
  m.x = 32765;
  m.y = 300;
  m.firstTick = false;
  m.direction = 1;
  POINT previous;
  AdvanceMotion(&m, &kScreen, &previous);
  // Unwrapped, 32770 + 10 would lie past the right edge and turn the shape left.
  EXPECT_EQ(m.x, -32766);
  EXPECT_EQ(m.direction, 1);

  // y + height wraps to negative: in 16 bits the shape is not below the bottom, so no rebound.
  MotionState low = Shape(10, 10, 0);
  low.x = 300;
  low.y = 32760;
  low.velocity = 1;
  low.firstTick = false;
  EXPECT_FALSE(AdvanceMotion(&low, &kScreen, &previous));
  EXPECT_EQ(low.y, 32761);
  EXPECT_EQ(low.velocity, 1);

  // A velocity that wraps is negative: the shape strikes the top and the velocity is reversed.
  MotionState fall = Shape(10, 10, 3);
  fall.x = 300;
  fall.y = 1000;
  fall.velocity = 32766;
  fall.firstTick = false;
  // The velocity 32766 + 3 wraps to -32767, which carries y from 1000 to -31767. Reversing it
  // gives 32767, the largest 16-bit value.
  EXPECT_TRUE(AdvanceMotion(&fall, &kScreen, &previous));
  EXPECT_EQ(fall.y, static_cast<int16_t>(1000 - 32767));
  EXPECT_EQ(fall.velocity, 32767);
}

// Each number is bits 16 to 30 of the new state. From seed 1 the state becomes 214013 + 2531011 =
// 2745024, and shifting that right by 16 leaves 41.
TEST(Random, SequenceAfterSeeding) {
  SeedRandom(1);
  const int16_t expected[] = {41, 18467, 6334, 26500, 19169};
  for (int16_t e : expected) EXPECT_EQ(NextRandom(), e);
  SeedRandom(1);
  EXPECT_EQ(NextRandom(), 41) << "seeding starts the sequence again";
}

}  // namespace
