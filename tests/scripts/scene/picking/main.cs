// Picking: order across layers and keys, visibility, masks, touching edges,
// ellipses, objects one grid width apart, line order, parse messages and the
// 4096-character cap.
function names(%ids)
{
   %text = "";
   for (%i = 0; %i < getWordCount(%ids); %i++)
      %text = %text @ getWord(%ids, %i).getName() @ " ";
   return "[" @ %text @ "]";
}

function place(%name, %scene, %position, %size, %layer)
{
   %object = new fxSceneObject2D(%name) { scenegraph = %scene; };
   %object.setPosition(%position);
   %object.setSize(%size);
   %object.setLayer(%layer);
   return %object;
}

// A grid of 4 bins of 20: objects 80 apart share every bin.
new fxSceneGraph2D(Scene);
Scene.initialise(20, 4, true, true);
place(Back, Scene, "0 0", "10 10", 2);
place(Front, Scene, "0 0", "10 10", 0);
place(Later, Scene, "1 1", "10 10", 0);
place(Middle, Scene, "0 0", "10 10", 1);
echo("picking: point " @ names(Scene.pickPoint("0 0")));
Scene.setLayerDrawOrder(Front, "FRONT");
echo("picking: reordered " @ names(Scene.pickPoint("0 0")));
// A point on the left edge is inside; the query square reaches right and
// down from the point, so the right edge only finds the box beyond it.
echo("picking: edge " @ names(Scene.pickPoint("-5 0")) SPC names(Scene.pickPoint("-5.5 0")) SPC names(Scene.pickPoint("5 5")));
Middle.setVisible(false);
Later.setEnabled(false);
echo("picking: invisible " @ names(Scene.pickPoint("0 0")) SPC names(Scene.pickPoint("0 0", -1, -1, true)));
Middle.setVisible(true);
Later.setEnabled(true);
Back.setGroup(3);
echo("picking: layer mask " @ names(Scene.pickPoint("0 0", 4)) SPC "group mask " @ names(Scene.pickPoint("0 0", -1, 8)));
echo("picking: rect " @ names(Scene.pickRect("-20 -20", "-4 -4")));
// Boxes that only share an edge are not picked.
echo("picking: touching " @ names(Scene.pickRect("6 -20", "20 20")) SPC names(Scene.pickRect("20 20", "5.5 -20")));

place(Far, Scene, "80 0", "10 10", 0);
place(Farther, Scene, "160 80", "10 10", 0);
echo("picking: one grid apart " @ names(Scene.pickPoint("80 0")) SPC names(Scene.pickRect("75 -5", "85 5")) SPC
     names(Scene.pickRadius("160 80", "3")));

// An ellipse reaches below the box at y 20..30 only when ry passes 20.
place(Tall, Scene, "300 25", "10 10", 0);
echo("picking: ellipse " @ names(Scene.pickRadius("300 0", "5 21")) SPC names(Scene.pickRadius("300 0", "21 5")));
Scene.pickRadius("300 0", "0");
Scene.pickRadius("300 0", "5 -1");
Scene.pickRadius("300 0", "");
Scene.pickPoint("1");
Scene.pickRect("1 1", "2");
Scene.pickLine("1", "2 2");

// Lines: nearest first whatever the layers; a turned box is hit on its
// polygon. A segment across the whole world visits each bin once; its hit
// times are all but equal, so layers decide.
new fxSceneGraph2D(Lines);
place(L1, Lines, "30 0", "10 10", 5);
place(L2, Lines, "60 0", "10 10", 0);
place(L3, Lines, "90 0", "10 10", 3);
place(Off, Lines, "60 30", "10 10", 0);
place(Diamond, Lines, "120 9", "10 10", 0);
Diamond.setRotation(45);
echo("picking: line " @ names(Lines.pickLine("0 0", "150 0")) SPC names(Lines.pickLine("150 0", "0 0")));
// Through the corner of the diamond's box but past the diamond itself.
echo("picking: line corner " @ names(Lines.pickLine("110 2", "114 6")) SPC names(Lines.pickLine("110 9", "130 9")));
echo("picking: endless line " @ names(Lines.pickLine("-1e30 0", "1e30 0")) SPC names(Lines.pickLine("0 -1e30", "0 1e30")));

// The cap: 700 ids of five digits do not fit in 4096 characters.
new fxSceneGraph2D(Crowd);
for ($i = 0; $i < 700; $i++)
   place("", Crowd, "0 0", "10 10", 0);
echo("picking: capped point " @ getWordCount(Crowd.pickPoint("0 0")));
echo("picking: capped rect " @ getWordCount(Crowd.pickRect("-1 -1", "1 1")));
echo("picking: capped radius " @ getWordCount(Crowd.pickRadius("0 0", "1")));
echo("picking: capped line " @ getWordCount(Crowd.pickLine("-10 0", "10 0")));
quit();
