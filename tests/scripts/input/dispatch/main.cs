// Input events replayed from a journal through the global map and the
// stacked maps: modifiers, releases, "anykey", joystick values and hats.
function report(%what, %value) { $log = $log @ %what SPC %value @ ";"; }
function onCtrlX(%v) { report("ctrl x", %v); }
function onF(%v) { report("f", %v); }
function onMoved(%v) { report("moved", %v); }
function onPop(%v)
{
   report("p", %v);
   if (%v)
      Popper.pop();
   $log = $log @ "maps " @ ActiveActionMapSet.getCount() @ ";";
}
function onAny(%v) { report("anykey", %v); }
function onX(%v) { report("x", %v); }
function onY(%v) { report("y", %v); }
function onZ(%v) { report("z", %v); }
function onUp(%v) { report("up", %v); }
function onRight(%v) { report("right", %v); }
function onTrigger(%v) { report("trigger", %v); }

GlobalActionMap.bind(keyboard, "ctrl x", onCtrlX);

new ActionMap(Keys);
Keys.bind(keyboard, f, onF);
Keys.bind(keyboard, h, onMoved);
Keys.bind(keyboard, g, onMoved);
Keys.push();
echo("input: onMoved on " @ Keys.getBinding(onMoved));

new ActionMap(Popper);
Popper.bind(keyboard, p, onPop);
Popper.push();

new ActionMap(Joy);
Joy.bind(joystick0, xaxis, D, "-0.1 0.1", onX);
Joy.bind(joystick0, yaxis, SR, 2, onY);
Joy.bind(joystick0, zaxis, I, onZ);
Joy.bind(joystick0, upov, onUp);
Joy.bind(joystick0, rpov, onRight);
Joy.bind(joystick0, button1, onTrigger);
Joy.push();

new ActionMap(Any);
Any.bind(keyboard, anykey, onAny);

playJournal("events.jrn", true);
