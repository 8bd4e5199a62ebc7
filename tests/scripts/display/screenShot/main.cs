// Screenshots are pictures of the window: PNG unless the format is exactly
// "JPEG". Without its loading picture the window shows the waiting colour.
$pref::Video::resolution = "800 600 32";
createCanvas("Shot Test");
setRes(640, 480);
screenShot("shots/window.png", "PNG");
screenShot("shots/window.jpg", "JPEG");
screenShot("shots/lower.png", "jpeg");
screenShot("../outside.png", "PNG");
quit();
