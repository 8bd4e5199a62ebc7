// The maze matrix on script input: a size and a cells text of any shape,
// then searches between far-off and near cells. A path must step between
// neighbouring free cells from its start to its target.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "addons/mazeMatrix.h"
#include "core/strConvert.h"
#include "fuzzSupport.h"

namespace
{
int32_t read16(const uint8_t* at)
{
   return static_cast<int16_t>(at[0] | at[1] << 8);
}

void checkPath(const MazeMatrix& maze, const std::string& path, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
   std::vector<int32_t> numbers;
   for (size_t pos = 0; pos <= path.size();)
   {
      size_t end = path.find(' ', pos);
      if (end == std::string::npos)
         end = path.size();
      numbers.push_back(StrConvert::toInt(path.substr(pos, end - pos).c_str()));
      pos = end + 1;
   }
   if (numbers.size() < 4 || numbers.size() % 2 != 0 || numbers[0] != x1 || numbers[1] != y1 ||
       numbers[numbers.size() - 2] != x2 || numbers.back() != y2)
      FuzzSupport::fail("a path does not run from its start to its target");
   for (size_t i = 2; i < numbers.size(); i += 2)
   {
      int32_t x = numbers[i], y = numbers[i + 1];
      if (std::abs(x - numbers[i - 2]) + std::abs(y - numbers[i - 1]) != 1 || maze.cell(x, y) == 1)
         FuzzSupport::fail("a path steps through a wall or jumps");
   }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 12)
      return 0;
   MazeMatrix maze;
   std::string_view cells(reinterpret_cast<const char*>(data + 12), size - 12);
   maze.set(read16(data), read16(data + 2), cells);
   const int32_t x1 = read16(data + 4), y1 = read16(data + 6), x2 = read16(data + 8), y2 = read16(data + 10);
   std::string path = maze.find(x1, y1, x2, y2);
   if (path.size() > 1)
      checkPath(maze, path, x1, y1, x2, y2);
   return 0;
}
