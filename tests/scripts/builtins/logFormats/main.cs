exec("logs.cs");
quit();
