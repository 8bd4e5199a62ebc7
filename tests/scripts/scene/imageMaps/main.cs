// Image maps: frames from cells, key colours and whole images, their
// refusals, lazy loading, release and reload, and the global list.
$pref::Video::resolution = "640 480 32";
setModPaths("art");
createCanvas("Image Maps");

new fxImageMapDatablock2D(Cells) { mode = CELL; textureName = "art/cells"; cellWidth = 64; cellHeight = 64; };
echo("maps: cells " @ Cells.getImageMapFrameCount() SPC Cells.getImageMapFrameSize(4) SPC
     Cells.getImageMapBitmapSize() SPC Cells.getImageMapMode());
echo("maps: frame out of range " @ Cells.getImageMapFrameSize(8));

%made = new fxImageMapDatablock2D(TooWide) { mode = CELL; textureName = "art/cells"; cellWidth = 64;
                                            cellHeight = 64; cellCountX = 5; };
echo("maps: count X refused " @ isObject(TooWide));
new fxImageMapDatablock2D(NoWidth) { mode = CELL; textureName = "art/cells"; cellWidth = 0; cellHeight = 64; };
echo("maps: zero width refused " @ isObject(NoWidth));

new fxImageMapDatablock2D(Keyed) { mode = KEY; textureName = "art/keyed"; imageCount = 2; };
echo("maps: keyed " @ Keyed.getImageMapFrameCount() SPC Keyed.getImageMapFrameSize(0) SPC
     Keyed.getImageMapFrameSize(1));

new fxImageMapDatablock2D(Padded) { mode = FULL; textureName = "art/padded"; };
echo("maps: padded " @ Padded.getImageMapFrameCount() SPC Padded.getImageMapFrameSize(0));

// Lazy loading: nothing happens until the first question.
new fxImageMapDatablock2D(Lazy) { mode = FULL; textureName = "art/cells"; autoLoad = false; };
listImageMapDatablocks();
echo("maps: lazy " @ Lazy.getImageMapFrameCount());

echo("maps: reload while loaded " @ Cells.reload());
echo("maps: release " @ Cells.release());
echo("maps: listed " @ listImageMapDatablocks());
echo("maps: reload after release " @ Cells.reload() SPC Cells.getImageMapFrameCount());
echo("maps: released all " @ releaseImageMapDatablocks());
echo("maps: count after releasing all " @ Keyed.getImageMapFrameCount());

// Files that are missing or broken are refused with a message.
new fxImageMapDatablock2D(Missing) { mode = FULL; textureName = "art/nothing"; };
echo("maps: missing " @ isObject(Missing));
new fxImageMapDatablock2D(Broken) { mode = CELL; textureName = "art/broken"; };
echo("maps: broken " @ isObject(Broken));
new fxImageMapDatablock2D(NoMode) { textureName = "art/cells"; };
echo("maps: no mode " @ isObject(NoMode));
quit();
