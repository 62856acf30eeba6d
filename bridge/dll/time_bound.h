// How long a call waits for its helper before it ends it. The tests' own build of the library
// (tests/bridge) is compiled with a shorter bound so that a hanging helper costs them seconds;
// the released library has no way to change it.
#pragma once

#ifndef VORN_BRIDGE_TIME_BOUND_SECONDS
#define VORN_BRIDGE_TIME_BOUND_SECONDS 60
#endif

const unsigned kTimeBoundSeconds = VORN_BRIDGE_TIME_BOUND_SECONDS;
