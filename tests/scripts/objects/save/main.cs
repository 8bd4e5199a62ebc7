// Saving objects as script text, alone and into a file that has markers.
new SimGroup(Saved) {
   new ScriptObject(Child) {
      class = "Thing";
      note = "a \"quoted\" word";
   };
   new SimSet(Inner) {
      new SimObject(Deep);
   };
};
echo("save: fresh " @ Saved.save("out.cs"));
echo("save: markers " @ Child.save("prefs.cs"));
echo("save: new folder " @ Child.save("made/for/it.cs") SPC isFile("made/for/it.cs"));
echo("save: outside " @ Child.save("../outside.cs"));
echo("save: roots [" @ $DocRoot @ "][" @ $ModRoot @ "]");

// What was saved creates the same objects again.
Saved.delete();
exec("out.cs");
echo("save: reloaded " @ Saved.getCount() SPC Child.note SPC Child.class);
quit();
