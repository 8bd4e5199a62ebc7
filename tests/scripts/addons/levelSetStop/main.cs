// Uninitialize during a download the service sends slowly: the worker
// stops the transfer at once, logs why, and drops the vote queued behind it.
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

function runCase()
{
   new zaLSSClient(LSS);
   LSS.Initialize("game", "1", "k", "lss/store", "127.0.0.1:" @ $Game::argv1, "true");
   LSS.SetLogInfo("lss", "service.log");
   %r = LSS.CreateLevelSet();
   %id = %r.ResultSTR;
   %r.delete();
   hr(LSS.http_UploadLevel(%id, "Ann", "ann@example.org", "", "no"));
   %r = waitResult();
   t("upload", %r.ResultHR SPC %r.Result, "0 1");
   %r.delete();

   hr(LSS.http_Download("1"));
   hr(LSS.http_Vote("1", 5));
   // Let the transfer begin.
   %start = getRealTime();
   while (getRealTime() - %start < 500)
      %spin++;
   %start = getRealTime();
   LSS.Uninitialize();
   t("Uninitialize returns at once", getRealTime() - %start < 2000, 1);
   t("nothing finished after it", hr(LSS.http_GetResult()), "-2080374674");
   report("levelSetStop");
}

runCase();
quit();
