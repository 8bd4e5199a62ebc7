#include "addons/mazeMatrix.h"

#include <cstdlib>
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
   // cost (cost so far plus the Manhattan distance to the start), and among
   // equal totals by the order they were opened in.
   //
   // With unit steps and that estimate, a node opened from a node of total
   // T has total T or T + 2 steps, and totals are taken in rising order. So
   // the open list is three first-in-first-out queues in a ring, one per
   // total from the one being taken on; this takes nodes in exactly the order
   // of a priority queue on (total, order opened), in constant time.
   struct Node
   {
      int32_t x;
      int32_t y;
      int64_t cost;
      int32_t parent;
   };
   struct Bucket
   {
      std::vector<int32_t> nodes;
      size_t next = 0;
      bool empty() const { return next == nodes.size(); }
   };
   constexpr int RingSize = 3;
   constexpr int32_t Unseen = -1;
   constexpr int32_t Closed = -2;

   std::vector<Node> nodes;
   nodes.reserve(mCells.size());
   Bucket ring[RingSize];
   int64_t current = 0; // total being taken, in steps
   size_t openCount = 0;
   // Per cell: Unseen, Closed, or the node that holds it while open.
   std::vector<int32_t> state(mCells.size(), Unseen);

   auto distance = [&](int32_t x, int32_t y) {
      return std::abs(static_cast<int64_t>(x1) - x) + std::abs(static_cast<int64_t>(y1) - y);
   };
   auto open = [&](int32_t node, int64_t total) {
      ring[static_cast<size_t>(total % RingSize)].nodes.push_back(node);
      ++openCount;
   };

   nodes.push_back({x2, y2, 0, -1});
   current = distance(x2, y2);
   open(0, current);
   state[index(x2, y2)] = 0;
   int32_t goalParent = -1;

   while (goalParent < 0 && openCount > 0)
   {
      Bucket* bucket = &ring[static_cast<size_t>(current % RingSize)];
      while (bucket->empty())
      {
         bucket->nodes.clear();
         bucket->next = 0;
         ++current;
         bucket = &ring[static_cast<size_t>(current % RingSize)];
      }
      const int32_t taken = bucket->nodes[bucket->next++];
      --openCount;
      const Node n = nodes[static_cast<size_t>(taken)];
      state[index(n.x, n.y)] = Closed;

      static constexpr int32_t Steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& step : Steps)
      {
         const int32_t x = n.x + step[0];
         const int32_t y = n.y + step[1];
         if (!isFree(x, y))
            continue;
         int32_t& known = state[index(x, y)];
         if (known == Closed)
            continue;
         if (x == x1 && y == y1)
         {
            goalParent = taken;
            break;
         }
         if (known >= 0)
         {
            // Only the link changes, never the cost the node was queued with.
            Node& m = nodes[static_cast<size_t>(known)];
            if (n.cost + StepCost < m.cost)
               m.parent = taken;
            continue;
         }
         const int64_t cost = n.cost + StepCost;
         known = static_cast<int32_t>(nodes.size());
         nodes.push_back({x, y, cost, taken});
         open(known, cost / StepCost + distance(x, y));
      }
   }
   if (goalParent < 0)
      return NoPath;

   // Written in place: a path through a large maze has tens of thousands of
   // cells. Each number takes at most 11 characters and a blank.
   size_t cells = 1;
   for (int32_t at = goalParent; at >= 0; at = nodes[static_cast<size_t>(at)].parent)
      ++cells;
   std::string path(cells * 2 * 12, '\0');
   char* out = path.data();
   auto write = [&out](int32_t value) {
      out += StrConvert::formatInt(out, value);
      *out++ = ' ';
   };
   write(x1);
   write(y1);
   for (int32_t at = goalParent; at >= 0; at = nodes[static_cast<size_t>(at)].parent)
   {
      const Node& node = nodes[static_cast<size_t>(at)];
      write(node.x);
      write(node.y);
   }
   path.resize(static_cast<size_t>(out - path.data()) - 1); // no blank after the last number
   return path;
}
