#pragma once
// A grid of free cells and walls with a shortest 4-connected path search,
// for grid and maze games.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class MazeMatrix
{
public:
   /// The answers of find() that are not a path.
   static constexpr const char* NoPath = "1";
   static constexpr const char* SameCell = "2";
   static constexpr const char* BadTarget = "3";

   /// Reads `cells` as width × height numbers separated by single blanks, in
   /// row order; 1 is a wall, anything else free. False (and no matrix) for
   /// a negative size, a size the text cannot hold, or an empty number.
   bool set(int32_t width, int32_t height, std::string_view cells);
   /// False when there was no matrix to release.
   bool clear();
   bool hasMatrix() const { return mHasMatrix; }
   int32_t width() const { return mWidth; }
   int32_t height() const { return mHeight; }
   int32_t cell(int32_t x, int32_t y) const { return mCells[index(x, y)]; }

   /// The cells of a shortest path from (x1, y1) to (x2, y2) as "x y x y ...",
   /// both ends included, or one of the answers above. Among paths of equal
   /// length the search's order decides, so games see the same path every run.
   std::string find(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;

private:
   size_t index(int32_t x, int32_t y) const
   {
      return static_cast<size_t>(x) * static_cast<size_t>(mHeight) + static_cast<size_t>(y);
   }
   bool isFree(int32_t x, int32_t y) const
   {
      return x >= 0 && y >= 0 && x < mWidth && y < mHeight && mCells[index(x, y)] != 1;
   }

   std::vector<int32_t> mCells; ///< cells[x][y], column after column
   int32_t mWidth = 0;
   int32_t mHeight = 0;
   bool mHasMatrix = false;
};
