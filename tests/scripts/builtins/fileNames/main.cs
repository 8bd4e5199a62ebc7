// File-name functions cut at "/" only; expansion of "~/" and "./" follows the
// script file that is running.
exec("testSupport/check.cs");

$path = "data/levels/one.lvl.txt";
t("fileExt", fileExt($path), ".txt");
t("fileBase", fileBase($path), "one.lvl");
t("fileName", fileName($path), "one.lvl.txt");
t("filePath", filePath($path), "data/levels");
t("fileExt without dot", fileExt("readme"), "");
t("filePath without slash", filePath("readme"), "");
t("fileName without slash", fileName("readme"), "readme");
t("fileBase in folder", fileBase("dir/readme"), "readme");
t("fileBase dot before slash", fileBase("a.b/c"), "c");
t("fileExt dot before slash", fileExt("a.b/c"), ".b/c");
t("backslash is a character", fileName("a\\b.txt"), "a\\b.txt");
t("filePath of root file", filePath("/x"), "");

t("expand at top level", expandFilename("~/x.txt"), "~/x.txt");
exec("game/scripts/paths.cs");
t("expand mod root", $modRoot, "game/x.txt");
t("expand script folder", $scriptFolder, "game/scripts/x.txt");
t("expand plain", $plain, "plain/x.txt");

report("fileNames");
quit();
