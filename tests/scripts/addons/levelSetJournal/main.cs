// A session against the service is recorded in a journal, then replayed:
// the replay sends nothing and gives the same results.
exec("testSupport/check.cs");

function waitResult()
{
   %deadline = getRealTime() + 20000;
   while ((%r = LSS.http_GetResult()) == 0)
      if (getRealTime() > %deadline)
         return 0;
   return %r;
}

function hr(%result)
{
   %code = %result.ResultHR;
   %result.delete();
   return %code;
}

function param(%id, %name)
{
   %r = LSS.GetLevelSetParam(%id, %name);
   %text = %r.ResultSTR;
   %r.delete();
   return %text;
}

function finished()
{
   %r = waitResult();
   if (!%r)
      return "timeout";
   %text = %r.ResultHR SPC %r.Result SPC %r.OperationType SPC %r.OperationID;
   %r.delete();
   return %text;
}

function session()
{
   %r = LSS.CreateLevelSet();
   %id = %r.ResultSTR;
   %r.delete();
   hr(LSS.SetLevelSetParam(%id, "ls_name", "Journal"));
   hr(LSS.http_UploadLevel(%id, "Ann", "ann@example.org", "", "no"));
   %text = %id SPC finished() SPC param(%id, "ls_sid");

   hr(LSS.http_GetLevelSetList(1, 10, 0));
   %list = waitResult();
   %item = %list.getObject(0);
   %text = %text @ "|" @ %list.ResultHR SPC %list.total SPC %item.ls_name SPC %item.ls_dateupload SPC %item.ls_downloaded;
   while (%list.getCount())
      %list.getObject(0).delete();
   %list.delete();

   hr(LSS.http_Download("1"));
   %r = waitResult();
   %copy = %r.Result;
   %text = %text @ "|" @ %r.ResultHR SPC %r.OperationType SPC %r.OperationID SPC %copy SPC param(%copy, "ls_version");
   %r.delete();
   hr(LSS.http_Vote("1", 4));
   %text = %text @ "|" @ finished();
   hr(LSS.DeleteLevelSet(%id));
   hr(LSS.DeleteLevelSet(%copy));
   return %text;
}

function runCase()
{
   new zaLSSClient(LSS);
   LSS.Initialize("game", "1", "k", "lss/store", "127.0.0.1:" @ $Game::argv1, "true");
   LSS.SetDateTimeFormat("%Y-%m-%d %H:%M:%S");
   saveJournal("lss.jrn");
   %recorded = session();
   playJournal("lss.jrn");
   %replayed = session();
   t("recorded", getWordCount(%recorded) > 10 && strstr(%recorded, "timeout") < 0, 1);
   t("replayed", %replayed, %recorded);
   echo("recorded: " @ %recorded);
   report("levelSetJournal");
}

runCase();
quit();
