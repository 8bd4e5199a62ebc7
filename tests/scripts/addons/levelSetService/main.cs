// The service client against the reference service: upload, list, download,
// re-upload, vote, a refused re-upload, an unknown host and the end of the
// session. The service dates every upload 2024-03-05 14:07:09 UTC.
exec("testSupport/check.cs");

function waitResult()
{
   %deadline = getRealTime() + 20000;
   while ((%r = LSS.http_GetResult()) == 0)
      if (getRealTime() > %deadline)
         return 0;
   return %r;
}

// "ResultHR Result OperationType" of the next finished operation.
function finished()
{
   %r = waitResult();
   if (!%r)
      return "timeout";
   %text = %r.ResultHR SPC %r.Result SPC %r.OperationType;
   %r.delete();
   return %text;
}

function param(%id, %name)
{
   %r = LSS.GetLevelSetParam(%id, %name);
   %text = %r.ResultSTR;
   %r.delete();
   return %text;
}

function hr(%result)
{
   %code = %result.ResultHR;
   %result.delete();
   return %code;
}

function startOperation(%result)
{
   %id = %result.ResultHR SPC %result.ResultSTR;
   %result.delete();
   return %id;
}

// The first level set of a service list as "field=value" words.
function listFirst(%fields)
{
   %list = waitResult();
   if (!%list)
      return "timeout";
   %text = %list.ResultHR SPC %list.OperationType SPC %list.total SPC %list.getCount();
   %item = %list.getObject(0);
   for (%i = 0; %i < getWordCount(%fields); %i++)
   {
      %name = getWord(%fields, %i);
      %text = %text @ "|" @ eval("return " @ %item @ "." @ %name @ ";");
   }
   while (%list.getCount())
      %list.getObject(0).delete();
   %list.delete();
   return %text;
}

function downloadedCopies(%sid)
{
   %list = LSS.GetLevelSetList();
   %count = 0;
   for (%i = 0; %i < %list.getCount(); %i++)
   {
      %item = %list.getObject(%i);
      if (%item.ls_sid $= %sid && %item.ls_editable $= "no")
         %count++;
   }
   while (%list.getCount())
      %list.getObject(0).delete();
   %list.delete();
   return %count;
}

function runCase()
{
   %host = "127.0.0.1:" @ $Game::argv1;
   new zaLSSClient(LSS);
   t("before Initialize", hr(LSS.http_Vote("1", 5)), "-2080374674");
   LSS.Initialize("game", "1", "k", "lss/store", %host, "true");
   LSS.SetDateTimeFormat("%Y-%m-%d %H:%M:%S");
   LSS.SetLogInfo("lss", "service.log");

   %r = LSS.CreateLevelSet();
   %id = %r.ResultSTR;
   %r.delete();
   hr(LSS.SetLevelSetParam(%id, "ls_name", "Hills & Dales"));
   hr(LSS.CreateLevel(%id));

   t("upload starts", startOperation(LSS.http_UploadLevel(%id, "Ann", "ann@example.org", "pic", "true")), "0 1");
   t("upload", finished(), "0 1 3");
   t("stored sid", param(%id, "ls_sid"), "1");
   t("upload time kept", param(%id, "ls_uploaded_time") > 0, 1);
   t("uploader kept", param(%id, "ls_ou_name") SPC param(%id, "ls_ou_mail"), "Ann ann@example.org");

   hr(LSS.http_GetLevelSetList(1, 10, 0));
   t("list", listFirst("ls_sid ls_name ls_downloaded ls_dateupload ls_version ls_author ls_newversion"),
      "0 1 1 1|1|Hills & Dales|yes|2024-03-05 14:07:09|1|Ann|yes");

   hr(LSS.http_Download("1"));
   %r = waitResult();
   %copy = %r.Result;
   t("download", %r.ResultHR SPC %r.OperationType SPC (%copy !$= "" && %copy !$= %id), "0 2 1");
   %r.delete();
   t("downloaded copy", param(%copy, "ls_editable") SPC param(%copy, "ls_version") SPC param(%copy, "ls_downloaded"),
      "no 1 yes");
   t("downloaded name", param(%copy, "ls_name"), "Hills & Dales");
   hr(LSS.http_Download("1"));
   %r = waitResult();
   %again = %r.Result;
   t("second download", %r.ResultHR SPC (%again !$= %copy), "0 1");
   %r.delete();
   t("one downloaded copy", downloadedCopies("1"), 1);
   t("the old copy is gone", hr(LSS.GetLevelSetParam(%copy, "ls_name")), "-2080374682");

   hr(LSS.http_UploadLevel(%id, "Ann", "ann@example.org", "pic", "no"));
   t("re-upload", finished(), "0 1 3");
   hr(LSS.http_GetLevelSetList(1, 10, 0));
   t("new version listed", listFirst("ls_version ls_downloaded ls_newversion"), "0 1 1 1|2|yes|yes");

   hr(LSS.http_Vote("1", 5));
   t("vote", finished(), "0 1 4");
   hr(LSS.http_Vote("1", 9));
   t("vote out of range", finished(), "0 0 4");

   hr(LSS.SetLevelSetParam(%id, "ls_ou_name", "x"));
   hr(LSS.http_UploadLevel(%id, "Ann", "ann@example.org", "pic", "no"));
   t("refused re-upload", finished(), "0 0 3");
   t("sid kept", param(%id, "ls_sid"), "1");

   hr(LSS.http_Download("99"));
   t("unknown download", finished(), "-2113929110  2");

   // A download checks the new bytes before it drops the old copy.
   LSS.Initialize("game", "1", "j", "lss/store", %host, "true");
   %r = LSS.CreateLevelSet();
   %other = %r.ResultSTR;
   %r.delete();
   hr(LSS.http_UploadLevel(%other, "Bo", "bo@example.org", "", "no"));
   t("upload under another key", finished(), "0 2 3");
   hr(LSS.http_Download("2"));
   %r = waitResult();
   %otherCopy = %r.Result;
   %r.delete();
   LSS.Initialize("game", "1", "k", "lss/store", %host, "true");
   hr(LSS.http_Download("2"));
   t("unreadable download", finished(), "-2080374675  2");
   t("the old copy stays", isFile("lss/store/" @ %otherCopy @ ".ls"), 1);

   LSS.Initialize("game", "1", "k", "lss/store", "nosuch.invalid", "true");
   hr(LSS.http_Vote("1", 5));
   t("unknown host", finished(), "-2113929115  4");

   LSS.Uninitialize();
   t("after Uninitialize", hr(LSS.http_Vote("1", 5)), "-2080374674");
   report("levelSetService");
}

runCase();
quit();
