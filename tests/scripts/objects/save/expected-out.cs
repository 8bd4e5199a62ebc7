//--- OBJECT WRITE BEGIN ---
new SimGroup(Saved) {

   new ScriptObject(Child) {
      class = "Thing";
         note = "a \"quoted\" word";
   };
   new SimSet(Inner) {

      new SimObject(Deep) {
      };
   };
};
//--- OBJECT WRITE END ---
