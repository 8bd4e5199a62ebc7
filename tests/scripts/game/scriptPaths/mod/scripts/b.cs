echo("in b: " @ $Con::Root);
