// Tests that need what the browser build's test programs cannot have under node (a second
// process, the opener program, the process's own stdout descriptor) skip there, saying why.
#pragma once

#include <gtest/gtest.h>

#ifdef __EMSCRIPTEN__
#define SKIP_IN_BROWSER_BUILD(why) GTEST_SKIP() << "not in the browser build: " << (why)
#else
#define SKIP_IN_BROWSER_BUILD(why) static_cast<void>(0)
#endif
