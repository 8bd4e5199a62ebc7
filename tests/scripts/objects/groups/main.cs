// Group deletion order, callbacks that delete siblings, set membership.
function Member::onRemove(%this)
{
   $removed = $removed SPC %this.getName();
   if (%this.victim !$= "" && isObject(%this.victim))
      %this.victim.delete();
}

new SimGroup(Box) {
   new ScriptObject(First) { class = Member; };
   new ScriptObject(Second) { class = Member; victim = "Fourth"; };
   new ScriptObject(Third) { class = Member; victim = "Box"; };
   new ScriptObject(Fourth) { class = Member; };
};
new SimSet(Watchers);
Watchers.add(First, Third);
Box.delete();
echo("groups: removed" @ $removed);
echo("groups: left " @ isObject(Box) SPC isObject(First) SPC Watchers.getCount());

new SimSet(Line) {
   new SimObject(L1);
   new SimObject(L2);
   new SimObject(L3);
   new SimObject(L4);
   new SimObject(L5);
};
Line.remove(L2);
Line.bringToFront(L4);
Line.pushToBack(L1);
function listLine()
{
   for (%i = 0; %i < Line.getCount(); %i++)
      %text = %text SPC Line.getObject(%i).getName();
   return %text;
}
echo("groups: line" @ listLine());
Line.getObject(5);
Line.listObjects();
quit();
