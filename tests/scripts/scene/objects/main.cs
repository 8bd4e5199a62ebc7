// Scene objects: object space, link points, mounting, world limits,
// blending and the refusals of each setter.
$timeAdvance = 20;
new fxSceneGraph2D(Scene);
new fxSceneGraph2D(OtherScene);
new fxSceneObject2D(Box) { scenegraph = Scene; };
Box.setSize("20 10");
Box.setPosition("100 50");
Box.setRotation(90);
echo("objects: local " @ Box.getLocalPoint("100 40") SPC "|" SPC Box.getLocalPoint("1"));

new fxSceneObject2D(Linked) { scenegraph = Scene; };
Linked.setSize("20 10");
echo("objects: link " @ Linked.addLinkPoint("1 0") SPC Linked.addLinkPoint("1 0") SPC Linked.getLinkPoint(0));
Linked.setFlip(true, false);
echo("objects: flipped " @ Linked.getLinkPoint(0) SPC "|" SPC Linked.getFlip());
echo("objects: added while flipped " @ Linked.addLinkPoint("0.5 -1") SPC Linked.getLinkPoint(1));
Linked.setPosition("0 0");
echo("objects: after update " @ Linked.getLinkPoint(1) SPC Linked.getLinkCount());
echo("objects: bad link " @ Linked.getLinkPoint(5));

new fxSceneObject2D(Loner);
new fxSceneObject2D(Stranger) { scenegraph = OtherScene; };
echo("objects: refusals " @ Box.mount(Box) SPC Loner.mount(Box) SPC Box.mount(Loner) SPC Box.mount(Stranger) SPC
     Box.mount(NoSuchThing) SPC Box.mount(Linked, "1"));
Linked.mount(Box);
echo("objects: cycle " @ Box.mount(Linked) SPC Linked.getIsMounted() SPC Box.getIsMounted());
Linked.dismount();
Loner.dismount();

new fxSceneObject2D(Leader) { scenegraph = Scene; };
new fxSceneObject2D(Follower) { scenegraph = Scene; };
new fxSceneObject2D(Chaser) { scenegraph = Scene; };
Follower.setPosition("-100 0");
Chaser.setPosition("-100 0");
Follower.mount(Leader, "0 0", 0, false, false, false, true);
Chaser.mount(Leader, "0 0", 10, false, false, false, false);
Leader.setVisible(false);
Leader.setFlip(true, false);

function fxSceneGraph2D::onUpdateScene(%this)
{
   echo("objects: followed " @ Follower.getPosition() SPC "|" SPC Chaser.getPosition() SPC "|" SPC
        Follower.getVisible() SPC Follower.getFlip() SPC Chaser.getVisible());
   quit();
}

echo("objects: limit off " @ Box.getWorldLimit());
Box.setWorldLimit("BOUNCE", "0 0 10001 10");
Box.setWorldLimit("WRAP", "0 0 1 1");
Box.setWorldLimit("CLAMP");
Box.setWorldLimit("CLAMP", "0 0 1");
echo("objects: limit refused " @ getWord(Box.getWorldLimit(), 0));
Box.setWorldLimit("bounce", "0 0 100 50", true);
echo("objects: limit " @ Box.getWorldLimit());
Box.setWorldLimit("OFF");
echo("objects: limit again off " @ Box.getWorldLimit());

echo("objects: blending " @ Box.getBlending());
Box.setBlending(false, "one", "zero");
echo("objects: blending set " @ Box.getBlending());
Box.setBlending(true, "bogus", "DST_COLOR");
echo("objects: blending defaults " @ Box.getBlending());
Box.setBlendColour("255 0 0");
echo("objects: colour " @ Box.getBlendColour());
Box.setBlendColour("1 2");
Box.setBlendColour("10 20 30 40");
echo("objects: colour " @ Box.getBlendColour());

Box.setLayer(32);
Box.setGroup(-1);
echo("objects: layer group " @ Box.getLayer() SPC Box.getGroup());
Box.setPosition("5");
Box.setSize("");
Box.setSize("1 2 3");
echo("objects: kept " @ Box.getPosition() SPC Box.getSize());
Box.setSize("4");
echo("objects: square " @ Box.getSize() SPC Box.getWidth() SPC Box.getSizeY());
Box.setSize("0 -3");
echo("objects: tiny " @ Box.getSize());
Box.setHeight(7);
echo("objects: height " @ Box.getHeight());
Box.setRotation(400);
Box.setMountRotation(400);
echo("objects: rotations " @ Box.getRotation() SPC Box.getMountRotation() SPC Box.getIsChild());
Box.setCollisionScale("0");
Box.setCollisionScale("2 0.5");
Box.setCollisionScale("0.5");
echo("objects: scale " @ Box.getCollisionScale());
Box.setFriction(-1);
Box.setRestitution(1.5);
Box.setRelaxation(-1);
Box.setDensity(-1);
Box.setDamping(-1);
echo("objects: material " @ Box.getFriction() SPC Box.getRestitution() SPC Box.getRelaxation() SPC Box.getDensity() SPC
     Box.getDamping());
Box.setCollisionMasks(1, 6);
Box.setCollisionMasks(3);
echo("objects: masks " @ Box.getCollisionMasks());
Box.setCollisionPolyPrimitive(0);
Box.setCollisionPolyPrimitive(65);
echo("objects: polygon " @ Box.getCollisionPolyCount());
Box.setSize("10 10");
Box.setCollisionActive(true, true);
Box.setCollisionPhysics(true, true);
echo("objects: collision " @ Box.getCollisionActive() SPC "|" SPC Box.getCollisionPhysics());
Box.setCollisionSuppress(true);
Box.setImmovable();
echo("objects: hidden sides " @ Box.getCollisionActive() SPC "|" SPC Box.getCollisionPhysics());
Box.setLayerOrder(7);
echo("objects: layer order " @ Box.getLayerOrder() SPC Loner.getLayerOrder());
