-- The sprite frame of runSpriteBench.py in LÖVE 11.4: SPRITE_COUNT copies of
-- sprite.png at the positions and angles of sprites.txt (centres in pixels,
-- degrees clockwise), cleared, drawn and presented back to back for at least
-- two seconds after three warm-up frames. Prints frames per second. With
-- SPRITE_STARTUP set it times the start instead (runSpriteBench.py's start-up
-- row).
local count = tonumber(os.getenv("SPRITE_COUNT") or "100")
local sprites = {}
for line in love.filesystem.lines("sprites.txt") do
  if #sprites >= count then break end
  local x, y, angle = line:match("(%S+) (%S+) (%S+)")
  table.insert(sprites, {tonumber(x), tonumber(y), math.rad(tonumber(angle))})
end

local image

local function drawSprites()
  love.graphics.clear(0, 0, 0)
  for i = 1, #sprites do
    local s = sprites[i]
    love.graphics.draw(image, s[1], s[2], s[3], 1, 1, 16, 16)
  end
end

if os.getenv("SPRITE_STARTUP") then
  -- The start-up run: LÖVE's own main loop draws the scene; the update of
  -- its second frame, the one after the first frame, prints and ends.
  local updates = 0
  function love.load()
    image = love.graphics.newImage("sprite.png")
  end
  function love.update()
    updates = updates + 1
    if updates == 2 then
      print("love started")
      io.stdout:flush()
      love.event.quit()
    end
  end
  love.draw = drawSprites
  return
end

function love.run()
  image = love.graphics.newImage("sprite.png")
  local function frame()
    love.graphics.origin()
    drawSprites()
    love.graphics.present()
  end
  for _ = 1, 3 do frame() end
  local frames, start = 0, love.timer.getTime()
  repeat
    frame()
    frames = frames + 1
  until love.timer.getTime() - start >= 2
  print(string.format("love %.1f fps", frames / (love.timer.getTime() - start)))
  io.stdout:flush()
  return function() return 0 end
end
