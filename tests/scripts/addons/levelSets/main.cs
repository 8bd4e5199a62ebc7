// The level-set store: hand-built files of both modes, damaged files, and
// every local operation of zaLSSClient with its edge cases.
exec("testSupport/check.cs");

function hr(%result)
{
   %code = %result.ResultHR;
   %result.delete();
   return %code;
}

function str(%result)
{
   %text = %result.ResultHR @ " " @ %result.ResultSTR;
   %result.delete();
   return %text;
}

function param(%id, %name)
{
   %r = LSS.GetLevelSetParam(%id, %name);
   %text = %r.ResultSTR;
   %r.delete();
   return %text;
}

function levelIds(%id)
{
   %list = LSS.GetLevelList(%id);
   %text = %list.ResultHR @ ":";
   for (%i = 0; %i < %list.getCount(); %i++)
      %text = %text SPC %list.getObject(%i).l_id;
   while (%list.getCount())
      %list.getObject(0).delete();
   %list.delete();
   return %text;
}

function newSet(%folder)
{
   %r = LSS.CreateLevelSet(%folder);
   %id = %r.ResultSTR;
   %r.delete();
   return %id;
}

function newLevel(%id)
{
   %r = LSS.CreateLevel(%id);
   %level = %r.ResultSTR;
   %r.delete();
   return %level;
}

function runCase()
{
   setModPaths("lss;pack");
   new zaLSSClient(LSS);
   LSS.Initialize("game", "1", "k", "lss\\store", "127.0.0.1", "true");
   LSS.SetFolders("fixtures=lss/fixtures;fresh=lss\\fresh;outside=/etc");

   // Hand-built files of both modes.
   t("mode 0 levels", levelIds("m0"), "0: 1");
   t("mode 0 data", str(LSS.GetLevelData("m0", "1")), "0 stored data");
   t("mode 1 levels", levelIds("m1"), "0: 1");
   t("mode 1 data", str(LSS.GetLevelData("m1", "1")), "0 packed data");
   t("mode 1 name", param("m1", "ls_name"), "hand");
   %damaged = "firstbyte mode2 d9 dirversion pastend sizes wrongkey";
   for (%i = 0; %i < getWordCount(%damaged); %i++)
      t("damaged " @ getWord(%damaged, %i), levelIds(getWord(%damaged, %i)), "-2080374675:");
   t("no params.xml", levelIds("noparams"), "-2080374676:");
   t("unreadable params.xml", levelIds("badxml"), "-2080374676:");
   t("unknown id", levelIds("nosuch"), "-2080374682:");
   t("id with a separator", levelIds("../fixtures/m0"), "-2080374682:");
   t("empty id", levelIds(""), "-2080374679:");
   t("zip member reads", levelIds("zipped"), "0: 1");
   t("zip member is read-only", hr(LSS.SetLevelSetParam("zipped", "ls_name", "x")), "-2080374677");

   // A new level set, in a named folder (check.py reads its bytes).
   %fresh = newSet("fresh");
   t("new set name", param(%fresh, "ls_name"), "noname");
   t("new set edited", param(%fresh, "ls_edited"), "yes");
   t("new set count", param(%fresh, "ls_lc"), "0");
   t("outside folder", hr(LSS.CreateLevelSet("outside")), "-2080374677");
   t("unknown folder", hr(LSS.CreateLevelSet("nosuch")), "-2080374677");

   // Protected and malformed names change nothing.
   %id = newSet();
   %crc = getFileCRC("lss/store/" @ %id @ ".ls");
   t("protected ls_sid", hr(LSS.SetLevelSetParam(%id, "ls_sid", "1")), "-2080374678");
   t("protected ls_lc", hr(LSS.SetLevelSetParam(%id, "ls_lc", "9")), "-2080374678");
   t("name with a blank", hr(LSS.SetLevelSetParam(%id, "a b", "1")), "-2080374679");
   t("name with a quote", hr(LSS.SetLevelParam(%id, "1", "a\"", "1")), "-2080374679");
   t("unknown level delete", hr(LSS.DeleteLevel(%id, "123")), "-2080374680");
   t("params.xml is not data", hr(LSS.SetLevelData(%id, "params.xml", "x")), "-2080374678");
   t("file unchanged", getFileCRC("lss/store/" @ %id @ ".ls"), %crc);

   // Levels: ids differ, deleting the second of three keeps the others.
   %a = newLevel(%id);
   %b = newLevel(%id);
   %c = newLevel(%id);
   t("level ids differ", %a !$= %b && %b !$= %c && %a !$= %c, 1);
   t("three levels", levelIds(%id), "0:" SPC %a SPC %b SPC %c);
   t("level data", hr(LSS.SetLevelData(%id, %b, "bee")), "0");
   t("delete second", hr(LSS.DeleteLevel(%id, %b)), "0");
   t("first and third", levelIds(%id), "0:" SPC %a SPC %c);
   t("count after delete", param(%id, "ls_lc"), "2");
   t("data of the deleted level", hr(LSS.GetLevelData(%id, %b)), "-2080374680");
   t("level param", hr(LSS.SetLevelParam(%id, %c, "l_name", "third")), "0");
   t("level param back", str(LSS.GetLevelParam(%id, %c, "l_name")), "0 third");
   t("level param of unknown level", hr(LSS.SetLevelParam(%id, "1", "l_name", "x")), "-2080374680");

   // Bytes above 127 read back unchanged.
   %r = LSS.SetLevelSetParam(%id, "ls_name", "\xc3\xa9\xff");
   t("set name", %r.ResultHR SPC %r.ls_name SPC %r.ls_id, "0 \xc3\xa9\xff" SPC %id);
   %r.delete();
   t("high bytes", param(%id, "ls_name"), "\xc3\xa9\xff");

   // Sorting by time compares the seconds, not the formatted text.
   LSS.SetDateTimeFormat("%S");
   %old = newSet();
   hr(LSS.SetLevelSetParam(%id, "ls_created_time", "999999999"));
   hr(LSS.SetLevelSetParam(%old, "ls_created_time", "100"));
   LSS.SetSortParams("ls_created_time", false);
   %list = LSS.GetLevelSetList();
   t("list result", %list.ResultHR, "0");
   %m0 = 0;
   for (%i = 0; %i < %list.getCount(); %i++)
   {
      %item = %list.getObject(%i);
      if (%item.ls_id $= "m0")
         %m0++;
      if (%item.ls_id $= "other" || %item.ls_filesize $= "1")
         %claimed++;
      if (%item.ls_id $= "claims")
         %claims = %item.ls_filesize > 20;
      if (%item.ls_id $= %id)
         %newer = %i SPC %item.ls_created_time;
      if (%item.ls_id $= %old)
         %older = %i SPC %item.ls_created_time SPC %item.ls_created_time_int;
   }
   // "39" (999999999) sorts before "40" (100) as text; by seconds it comes first.
   t("newest first", getWord(%newer, 0) < getWord(%older, 0), 1);
   t("formatted times", getWord(%newer, 1) SPC getWords(%older, 1), "39 40 100");
   t("listed once", %m0, 1);
   t("described from the file", %claims SPC %claimed, "1 ");
   while (%list.getCount())
      %list.getObject(0).delete();
   %list.delete();

   %r = LSS.GetSortParams();
   t("sort params", %r.SortByParamName SPC %r.OrderAscending, "ls_created_time false");
   %r.delete();
   %r = LSS.GetDateTimeFormat();
   t("date format", %r.DateTimeFormat, "%S");
   %r.delete();

   // Results a script keeps belong to the root group, so that they go at shutdown.
   %kept = LSS.GetLevelList(%id);
   t("kept results", %kept.getGroup() SPC %kept.getObject(0).getGroup(), RootGroup.getId() SPC RootGroup.getId());
   t("delete set", hr(LSS.DeleteLevelSet(%old)), "0");
   t("deleted set is gone", hr(LSS.GetLevelSetParam(%old, "ls_name")), "-2080374682");
   t("delete again", hr(LSS.DeleteLevelSet(%old)), "-2080374682");

   // A replayed tick names a file that exists: the next free number is taken.
   saveJournal("ids.jrn");
   %first = newSet();
   hr(LSS.SetLevelSetParam(%first, "ls_name", "first"));
   playJournal("ids.jrn");
   %second = newSet();
   t("replayed tick gives a new id", %second !$= %first && %second !$= "", 1);
   t("first set kept", param(%first, "ls_name"), "first");
   report("levelSets");
}

runCase();
quit();
