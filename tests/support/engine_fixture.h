#pragma once
// The engine for tests. The common main (test_main.cpp) starts the engine
// libraries the executable links before the tests, as a program does, and shuts
// them down after; no test helper starts a library of its own.

#include <gtest/gtest.h>

namespace zelmar::test {

/* Shuts the linked engine libraries down and starts them again, with the
   program's command line. */
void RestartEngine();

/* A test that needs the engine in its start-up state (a fresh application, no
   window's state left from the test before) or that stops a library: the engine
   restarts before the test and again after it, so the next test finds every
   library started. */
class TEngineTest : public testing::Test {
protected:
  void SetUp() override { RestartEngine(); }
  void TearDown() override { RestartEngine(); }
};

} // namespace zelmar::test
