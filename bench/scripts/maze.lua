-- The same search as the engine's maze matrix: A* from the target back to
-- the start, nodes taken by total cost and then by the order they were
-- opened, neighbours right, left, down, up; a binary heap for the open list.
local size = 256

local cells = {}
for y = 0, size - 1 do
  for x = 0, size - 1 do
    local wall = 0
    if y % 2 == 1 then
      if y % 4 == 1 then wall = (x == size - 1) and 0 or 1 else wall = (x == 0) and 0 or 1 end
    end
    cells[x * size + y] = wall
  end
end

local steps = { {1, 0}, {-1, 0}, {0, 1}, {0, -1} }

local function find(x1, y1, x2, y2)
  if x1 == x2 and y1 == y2 then return "2" end
  if x2 < 0 or y2 < 0 or x2 >= size or y2 >= size or cells[x2 * size + y2] == 1 then return "3" end
  local nx, ny, ncost, nparent = {x2}, {y2}, {0}, {0}
  local count = 1
  local heapTotal, heapNode, heapSize = {0}, {1}, 1
  local closed, openNode = {}, {}
  openNode[x2 * size + y2] = 1
  local goalParent = nil

  local function less(i, j)
    local ti, tj = heapTotal[i], heapTotal[j]
    return ti < tj or (ti == tj and heapNode[i] < heapNode[j])
  end
  local function swap(i, j)
    heapTotal[i], heapTotal[j] = heapTotal[j], heapTotal[i]
    heapNode[i], heapNode[j] = heapNode[j], heapNode[i]
  end
  local function push(total, node)
    heapSize = heapSize + 1
    local i = heapSize
    heapTotal[i], heapNode[i] = total, node
    while i > 1 do
      local p = i // 2
      if less(i, p) then swap(i, p); i = p else break end
    end
  end
  local function pop()
    local node = heapNode[1]
    heapTotal[1], heapNode[1] = heapTotal[heapSize], heapNode[heapSize]
    heapSize = heapSize - 1
    local i = 1
    while true do
      local l, r, m = 2 * i, 2 * i + 1, i
      if l <= heapSize and less(l, m) then m = l end
      if r <= heapSize and less(r, m) then m = r end
      if m == i then break end
      swap(i, m); i = m
    end
    return node
  end

  while goalParent == nil and heapSize > 0 do
    local current = pop()
    local cx, cy = nx[current], ny[current]
    closed[cx * size + cy] = true
    openNode[cx * size + cy] = nil
    for _, step in ipairs(steps) do
      local x, y = cx + step[1], cy + step[2]
      local key = x * size + y
      if x >= 0 and y >= 0 and x < size and y < size and cells[key] ~= 1 and not closed[key] then
        if x == x1 and y == y1 then goalParent = current; break end
        local known = openNode[key]
        if known then
          if ncost[current] + 10 < ncost[known] then nparent[known] = current end
        else
          count = count + 1
          local cost = ncost[current] + 10
          nx[count], ny[count], ncost[count], nparent[count] = x, y, cost, current
          openNode[key] = count
          push(cost + 10 * (math.abs(x1 - x) + math.abs(y1 - y)), count)
        end
      end
    end
  end
  if goalParent == nil then return "1" end
  local parts = {x1, y1}
  local at = goalParent
  while at ~= 0 do
    parts[#parts + 1] = nx[at]
    parts[#parts + 1] = ny[at]
    at = nparent[at]
  end
  return table.concat(parts, " ")
end

local path
for _ = 1, 50 do path = find(0, 0, 0, 255) end
local words = 0
for _ in path:gmatch("%S+") do words = words + 1 end
print(words // 2)
