/*
 * Checks how window geometry survives being written and read, first as JSON text and then through
 * files. The text tests give ParseWindowStates objects keyed by window label, and expect a bad
 * entry to be dropped without an exception. The file tests work in a temporary folder and go
 * through LoadWindowStates, SaveWindowStates and WindowStateKeeper. Sample() supplies the state
 * that the round trips compare with.
 */
#include "lib/window_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace lumeno {
namespace {

namespace fs = std::filesystem;

using TempDir = lumeno::testing::TempFolder;

// The six numbers differ from one another, so a mix-up of two of them breaks the equality checks.
// x is negative, so its sign has to survive as well.
WindowState Sample() {
  WindowState s;
  s.width = 1400;
  s.height = 900;
  s.x = -20;
  s.y = 35;
  s.prev_x = 100;
  s.prev_y = 80;
  s.maximized = true;
  s.visible = true;
  s.decorated = true;
  s.fullscreen = false;
  return s;
}

TEST(WindowStateTest, RoundTripsEveryField) {
  const WindowStates states = {{"main", Sample()}};
  EXPECT_EQ(ParseWindowStates(SerialiseWindowStates(states)), states);
}

TEST(WindowStateTest, ReadsTheFileFormatKeyedByLabel) {
  const auto states = ParseWindowStates(R"({"main":{"width":1280,"height":800,"x":10,"y":20,
      "prev_x":10,"prev_y":20,"maximized":false,"visible":true,"decorated":true,
      "fullscreen":false}})");
  ASSERT_EQ(states.count("main"), 1U);
  EXPECT_EQ(states.at("main").width, 1280U);
  EXPECT_EQ(states.at("main").y, 20);
}

// name is what a failing case prints, and text is the whole input handed to the parser.
struct CorruptCase {
  const char* name;
  const char* text;
};

class CorruptFileTest : public ::testing::TestWithParam<CorruptCase> {};

// An exception from the parser would fail the case too, so bad input has to come back as a missing
// "main".
TEST_P(CorruptFileTest, GivesNoState) {
  EXPECT_TRUE(ParseWindowStates(GetParam().text).count("main") == 0) << GetParam().name;
}

// The cases run from text that is no JSON at all to a well-formed entry with one bad field.
// "missing field" leaves out fullscreen alone, "mistyped field" has the width as a string, and the
// x of 99999999999 is above 2147483647, the largest 32-bit signed value.
INSTANTIATE_TEST_SUITE_P(
    Table, CorruptFileTest,
    ::testing::Values(CorruptCase{"empty", ""}, CorruptCase{"garbage", "\x01\x02 not json"},
                      CorruptCase{"truncated", R"({"main":{"width":1280,"height":)"},
                      CorruptCase{"array", "[1,2,3]"},
                      CorruptCase{"string value", R"({"main":"big"})"},
                      CorruptCase{"missing field",
                                  R"({"main":{"width":1280,"height":800,"x":0,"y":0,
            "prev_x":0,"prev_y":0,"maximized":false,"visible":true,"decorated":true}})"},
                      CorruptCase{"mistyped field",
                                  R"({"main":{"width":"1280","height":800,"x":0,"y":0,
            "prev_x":0,"prev_y":0,"maximized":false,"visible":true,"decorated":true,
            "fullscreen":false}})"},
                      CorruptCase{"negative size", R"({"main":{"width":-5,"height":800,"x":0,"y":0,
            "prev_x":0,"prev_y":0,"maximized":false,"visible":true,"decorated":true,
            "fullscreen":false}})"},
                      CorruptCase{"zero size", R"({"main":{"width":0,"height":0,"x":0,"y":0,
            "prev_x":0,"prev_y":0,"maximized":false,"visible":true,"decorated":true,
            "fullscreen":false}})"},
                      CorruptCase{"position out of range", R"({"main":{"width":10,"height":10,
            "x":99999999999,"y":0,"prev_x":0,"prev_y":0,"maximized":false,"visible":true,
            "decorated":true,"fullscreen":false}})"}));

TEST(WindowStateTest, OneBadEntryDoesNotLoseTheOthers) {
  const auto states = ParseWindowStates(
      R"({"other":7,"main":{"width":1000,"height":700,"x":1,"y":2,"prev_x":1,"prev_y":2,
          "maximized":false,"visible":true,"decorated":true,"fullscreen":false}})");
  // The number under "other" is no window object, so it must leave no entry behind, not even a
  // default one.
  EXPECT_EQ(states.size(), 1U);
  EXPECT_EQ(states.count("main"), 1U);
}

TEST(WindowStateFileTest, MissingFileGivesNoState) {
  const TempDir dir;
  EXPECT_TRUE(LoadWindowStates(dir.path() / "nothing.json").empty());
}

TEST(WindowStateFileTest, CorruptFileGivesNoStateAndIsReplacedOnSave) {
  const TempDir dir;
  const fs::path file = dir.path() / "app" / ".window-state.json";
  fs::create_directories(file.parent_path());
  // The unnamed stream is closed at the end of this statement, so the cut-off text is on disk
  // before the keeper is built.
  std::ofstream(file) << "{\"main\": {\"width\": 12";
  WindowStateKeeper keeper(file);
  EXPECT_FALSE(keeper.Remembered("main").has_value());
  keeper.Update("main", Sample());
  ASSERT_TRUE(keeper.Save().ok());
  // A second keeper on the same path has to get the state from the file, not from the first
  // keeper's memory.
  EXPECT_EQ(WindowStateKeeper(file).Remembered("main"), Sample());
}

TEST(WindowStateFileTest, SaveCreatesTheFolder) {
  const TempDir dir;
  // The test creates neither "a" nor "b", so the save has to make both levels.
  const fs::path file = dir.path() / "a" / "b" / ".window-state.json";
  ASSERT_TRUE(SaveWindowStates(file, {{"main", Sample()}}).ok());
  EXPECT_EQ(LoadWindowStates(file).at("main"), Sample());
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file left behind";
}

}  // namespace
}  // namespace lumeno
