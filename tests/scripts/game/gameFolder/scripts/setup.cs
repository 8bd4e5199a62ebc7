echo("setup: from the case");
