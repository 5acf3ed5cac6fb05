// Compiled once so that the test programs can share one precompiled header.
