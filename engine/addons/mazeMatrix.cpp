#include "addons/mazeMatrix.h"

#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>

#include "core/strConvert.h"

namespace
{
constexpr int64_t StepCost = 10;
} // namespace

bool MazeMatrix::set(int32_t width, int32_t height, std::string_view cells)
{
   clear();
   // Every cell needs a digit and all but the last a blank after it, so a
   // size the text cannot hold is refused before anything is allocated.
   if (width < 0 || height < 0)
      return false;
   const int64_t count = static_cast<int64_t>(width) * height;
   if (count > (static_cast<int64_t>(cells.size()) + 1) / 2)
      return false;

   std::vector<int32_t> values(static_cast<size_t>(count));
   size_t pos = 0;
   std::string token;
   for (int32_t y = 0; y < height; ++y)
   {
      for (int32_t x = 0; x < width; ++x)
      {
         size_t end = cells.find(' ', pos);
         if (end == std::string_view::npos)
            end = cells.size();
         if (end == pos)
            return false;
         token.assign(cells.substr(pos, end - pos));
         values[static_cast<size_t>(x) * static_cast<size_t>(height) + static_cast<size_t>(y)] =
            StrConvert::toInt(token.c_str());
         pos = end < cells.size() ? end + 1 : end;
      }
   }
   mCells = std::move(values);
   mWidth = width;
   mHeight = height;
   mHasMatrix = true;
   return true;
}

bool MazeMatrix::clear()
{
   if (!mHasMatrix)
      return false;
   mCells.clear();
   mCells.shrink_to_fit();
   mWidth = 0;
   mHeight = 0;
   mHasMatrix = false;
   return true;
}

std::string MazeMatrix::find(int32_t x1, int32_t y1, int32_t x2, int32_t y2) const
{
   if (x1 == x2 && y1 == y2)
      return SameCell;
   if (!isFree(x2, y2))
      return BadTarget;

   // The search runs from the target back to the start, so the parent links
   // from the start give the path in its order. Nodes are taken by total
   // cost, and among equal totals by the order they were opened in.
   struct Node
   {
      int32_t x;
      int32_t y;
      int64_t cost;
      int32_t parent;
   };
   using Entry = std::pair<int64_t, int32_t>; // total, node index (= order opened)
   std::vector<Node> nodes;
   std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
   std::vector<uint8_t> closed(mCells.size(), 0);
   std::vector<int32_t> openNode(mCells.size(), -1);

   nodes.push_back({x2, y2, 0, -1});
   open.push({0, 0});
   openNode[index(x2, y2)] = 0;
   int32_t goalParent = -1;

   while (goalParent < 0 && !open.empty())
   {
      const int32_t current = open.top().second;
      open.pop();
      const Node n = nodes[static_cast<size_t>(current)];
      closed[index(n.x, n.y)] = 1;
      openNode[index(n.x, n.y)] = -1;

      static constexpr int32_t Steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& step : Steps)
      {
         const int32_t x = n.x + step[0];
         const int32_t y = n.y + step[1];
         if (!isFree(x, y) || closed[index(x, y)])
            continue;
         if (x == x1 && y == y1)
         {
            goalParent = current;
            break;
         }
         int32_t& known = openNode[index(x, y)];
         if (known >= 0)
         {
            // Only the link changes, never the cost the node was queued with.
            Node& m = nodes[static_cast<size_t>(known)];
            if (n.cost + StepCost < m.cost)
               m.parent = current;
            continue;
         }
         const int64_t cost = n.cost + StepCost;
         const int64_t estimate =
            StepCost * (std::abs(static_cast<int64_t>(x1) - x) + std::abs(static_cast<int64_t>(y1) - y));
         known = static_cast<int32_t>(nodes.size());
         nodes.push_back({x, y, cost, current});
         open.push({cost + estimate, known});
      }
   }
   if (goalParent < 0)
      return NoPath;

   std::string path = StrConvert::fromInt(x1) + " " + StrConvert::fromInt(y1);
   char number[12];
   for (int32_t at = goalParent; at >= 0; at = nodes[static_cast<size_t>(at)].parent)
   {
      const Node& node = nodes[static_cast<size_t>(at)];
      path += ' ';
      path.append(number, StrConvert::formatInt(number, node.x));
      path += ' ';
      path.append(number, StrConvert::formatInt(number, node.y));
   }
   return path;
}
