// File searches and queries over loose files and archive members; a search
// goes on safely after the mod paths change under it.
exec("testSupport/check.cs");

function search(%pattern)
{
   %list = "";
   for (%file = findFirstFile(%pattern); %file !$= ""; %file = findNextFile(%pattern))
      %list = %list @ "<" @ %file @ ">";
   return %list;
}

setModPaths("game");
t("search loose and archived", search("game/*.png"), "<game/pack/inner/d.png><game/sub/c.png><game/a.png>");
t("count", getFileCount("game/*.png"), 3);
t("count is case-insensitive", getFileCount("GAME/*.PNG"), 3);
t("search archive folder", search("*/inner/*"), "<game/pack/inner/e.txt><game/pack/inner/d.png>");
t("search without match", search("*.none"), "");
t("count without match", getFileCount("*.none"), 0);

// The CRC by the engine's rule (reflected table, start 0xFFFFFFFF, no final
// complement) of "abc", loose and stored in the archive alike.
t("crc of loose file", getFileCRC("game/loose.txt"), "-891568579");
t("crc of archive member", getFileCRC("game/pack/inner/e.txt"), "-891568579");
t("crc of missing file", getFileCRC("game/none.txt"), -1);
t("isFile loose", isFile("game/a.png"), 1);
t("isFile archive member", isFile("game/pack/inner/d.png"), 1);
t("isFile missing", isFile("game/pack/inner/none.png"), 0);
t("isWriteableFileName existing", isWriteableFileName("game/a.png"), 1);
t("isWriteableFileName new", isWriteableFileName("game/new.txt"), 1);
t("isWriteableFileName outside", isWriteableFileName("../outside.txt"), 0);
t("isWriteableFileName does not create", isFile("game/new.txt"), 0);

// The cursor's entry goes away with the old mod path: the search starts
// again over the new files instead of following a freed entry.
t("first before change", findFirstFile("*.png"), "game/pack/inner/d.png");
setModPaths("other");
t("next after change", findNextFile("*.png"), "other/f.png");
t("next at the end", findNextFile("*.png"), "");
t("old files gone", isFile("game/a.png"), 0);

report("fileSearches");
quit();
