#include "addons/mazeMatrix.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string freeCells(int count)
{
   std::string text;
   for (int i = 0; i < count; ++i)
      text += i ? " 0" : "0";
   return text;
}
} // namespace

TEST(MazeMatrix, CellsAreReadInRowOrder)
{
   MazeMatrix maze;
   ASSERT_TRUE(maze.set(3, 2, "0 0 1 1 0 0"));
   EXPECT_EQ(maze.cell(2, 0), 1);
   EXPECT_EQ(maze.cell(0, 1), 1);
   EXPECT_EQ(maze.cell(1, 1), 0);
   // Each number is read by itself, and text after the last one is ignored.
   ASSERT_TRUE(maze.set(2, 1, "12 3 junk"));
   EXPECT_EQ(maze.cell(0, 0), 12);
   EXPECT_EQ(maze.cell(1, 0), 3);
   ASSERT_TRUE(maze.set(2, 1, "x -7"));
   EXPECT_EQ(maze.cell(0, 0), 0);
   EXPECT_EQ(maze.cell(1, 0), -7);
}

TEST(MazeMatrix, MalformedSetsLeaveNoMatrix)
{
   struct Case
   {
      int width;
      int height;
      const char* cells;
   } cases[] = {
      {2, 2, "0 0 0"},
      {2, 1, "0  0"},
      {2, 1, " 0 0"},
      {-1, 2, "0"},
      {2, -1, "0"},
      {-2, -2, "0 0 0 0"},
      {65536, 65536, "0 0"}, // more cells than the text can hold
      {2147483647, 2147483647, "0"},
   };
   for (const Case& c : cases)
   {
      MazeMatrix maze;
      ASSERT_TRUE(maze.set(1, 1, "0"));
      EXPECT_FALSE(maze.set(c.width, c.height, c.cells)) << c.cells;
      EXPECT_FALSE(maze.hasMatrix());
      EXPECT_EQ(maze.find(0, 0, 0, 1), MazeMatrix::BadTarget);
      EXPECT_FALSE(maze.clear());
   }
}

TEST(MazeMatrix, ClearReportsWhetherThereWasAMatrix)
{
   MazeMatrix maze;
   EXPECT_FALSE(maze.clear());
   ASSERT_TRUE(maze.set(2, 1, "0 0"));
   EXPECT_TRUE(maze.clear());
   EXPECT_FALSE(maze.clear());
   EXPECT_EQ(maze.width(), 0);
   EXPECT_EQ(maze.find(1, 0, 0, 0), MazeMatrix::BadTarget);
}

TEST(MazeMatrix, FindsTheSearchOrdersShortestPath)
{
   struct Case
   {
      int width;
      int height;
      std::string cells;
      int x1, y1, x2, y2;
      const char* expected;
   } cases[] = {
      {3, 1, "0 0 0", 0, 0, 2, 0, "0 0 1 0 2 0"},
      // Both neighbours of the target have total 20; the one opened first wins.
      {2, 2, "0 0 0 0", 0, 0, 1, 1, "0 0 0 1 1 1"},
      // Two routes of equal length around the walls.
      {5, 5, "0 0 0 0 0 0 1 1 1 0 0 1 0 0 0 0 1 0 1 1 0 0 0 0 0", 2, 2, 0, 0,
         "2 2 3 2 4 2 4 1 4 0 3 0 2 0 1 0 0 0"},
      {3, 3, "0 0 0 0 1 0 0 0 1", 0, 0, 1, 0, "0 0 1 0"},
      {3, 1, "0 1 0", 0, 0, 2, 0, MazeMatrix::NoPath},     // walled off
      {3, 1, "1 0 0", 0, 0, 2, 0, MazeMatrix::NoPath},     // start on a wall
      {3, 1, "0 0 1", 0, 0, 2, 0, MazeMatrix::BadTarget},  // target on a wall
      {3, 1, "0 0 0", 0, 0, 3, 0, MazeMatrix::BadTarget},  // target outside
      {3, 1, "0 0 0", 0, 0, 0, -1, MazeMatrix::BadTarget},
      {3, 1, "0 0 0", 9, 9, 9, 9, MazeMatrix::SameCell},    // checked before the target
      {3, 1, "0 0 0", -2147483647 - 1, 0, 2, 0, MazeMatrix::NoPath}, // far-off start
      {3, 1, "0 2 0", 0, 0, 2, 0, "0 0 1 0 2 0"},          // only 1 is a wall
   };
   for (const Case& c : cases)
   {
      MazeMatrix maze;
      ASSERT_TRUE(maze.set(c.width, c.height, c.cells));
      EXPECT_EQ(maze.find(c.x1, c.y1, c.x2, c.y2), c.expected) << c.cells;
   }
}

TEST(MazeMatrix, LongCorridorGivesEveryCell)
{
   MazeMatrix maze;
   ASSERT_TRUE(maze.set(1, 1200, freeCells(1200)));
   std::string expected;
   for (int y = 0; y < 1200; ++y)
      expected += (y ? " 0 " : "0 ") + std::to_string(y);
   EXPECT_EQ(maze.find(0, 0, 0, 1199), expected);
}

TEST(MazeMatrix, SerpentineFindsTheOnlyWay)
{
   // Rows of walls with a gap at alternating ends: the path visits every free row.
   const int size = 9;
   std::string cells;
   for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
      {
         bool wall = y % 2 == 1 && x != (y % 4 == 1 ? size - 1 : 0);
         cells += (cells.empty() ? "" : " ") + std::string(wall ? "1" : "0");
      }
   MazeMatrix maze;
   ASSERT_TRUE(maze.set(size, size, cells));
   std::string path = maze.find(0, 0, 0, size - 1);
   int numbers = 0;
   for (char c : path)
      numbers += c == ' ';
   // Four free rows of 9 walked end to end, the 4 gaps, then the target.
   EXPECT_EQ((numbers + 1) / 2, 4 * 9 + 4 + 1);
   EXPECT_EQ(path.substr(0, 4), "0 0 ");
   EXPECT_EQ(path.substr(path.size() - 4), " 0 8");
}
