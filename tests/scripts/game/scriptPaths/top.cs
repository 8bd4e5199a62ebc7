exec("./nowhere.cs");
