# Wine test scenarios: each runs the Wine test program with a filter and an environment.
