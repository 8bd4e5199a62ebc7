-- The frame of gui_bench in LÖVE 11.4: the same 1,000 controls (and their
-- page), each a scissor to its visible part, a filled rectangle and a
-- one-pixel outline, drawn parent before children. Prints frames per second
-- of processor time (os.clock: every thread of the process) as the best of
-- RUNS runs of FRAMES frames after 20 warm-up frames, as gui_bench does.
local RUNS = tonumber(os.getenv("GUI_BENCH_RUNS") or "5")
local FRAMES = tonumber(os.getenv("GUI_BENCH_FRAMES") or "200")

local function control(x, y, w, h)
  return {x = x, y = y, w = w, h = h, children = {}}
end

local page = control(0, 0, 800, 600)
for p = 0, 9 do
  local panel = control((p % 5) * 160, math.floor(p / 5) * 300, 156, 296)
  table.insert(page.children, panel)
  for b = 0, 8 do
    local box = control(2 + (b % 3) * 51, 2 + math.floor(b / 3) * 98, 50, 95)
    table.insert(panel.children, box)
    for l = 0, 9 do
      table.insert(box.children, control(1 + (l % 2) * 24, 1 + math.floor(l / 2) * 18, 23, 17))
    end
  end
end

local function draw(c, ox, oy, clipX, clipY, clipW, clipH)
  local x, y = ox + c.x, oy + c.y
  local x0, y0 = math.max(x, clipX), math.max(y, clipY)
  local x1, y1 = math.min(x + c.w, clipX + clipW), math.min(y + c.h, clipY + clipH)
  if x1 <= x0 or y1 <= y0 then return end
  love.graphics.setScissor(x0, y0, x1 - x0, y1 - y0)
  love.graphics.setColor(40 / 255, 60 / 255, 90 / 255)
  love.graphics.rectangle("fill", x, y, c.w, c.h)
  love.graphics.setColor(220 / 255, 220 / 255, 220 / 255)
  love.graphics.rectangle("line", x + 0.5, y + 0.5, c.w - 1, c.h - 1)
  for _, child in ipairs(c.children) do
    draw(child, x, y, x0, y0, x1 - x0, y1 - y0)
  end
end

local function frame()
  love.graphics.origin()
  love.graphics.clear(0, 0, 0)
  draw(page, 0, 0, 0, 0, 800, 600)
  love.graphics.present()
end

function love.run()
  love.graphics.setLineWidth(1)
  love.graphics.setLineStyle("rough")
  local best
  for _ = 1, RUNS do
    for _ = 1, 20 do frame() end
    love.graphics.flushBatch()
    local start = os.clock()
    for _ = 1, FRAMES do frame() end
    local seconds = os.clock() - start
    if not best or seconds < best then best = seconds end
  end
  print(string.format("love %.1f fps (%.3f ms a frame)", FRAMES / best, best / FRAMES * 1e3))
  io.stdout:flush()
  return function() return 0 end
end
