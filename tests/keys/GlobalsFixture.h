// Builds the process-wide objects (with every other subsystem's slot empty) for a test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "keys/GlobalObjects.h"

class BuiltGlobals : public ::testing::Test {
 protected:
  void SetUp() override { m_pGlobals = std::make_unique<CGlobalObjects>(); }
  void TearDown() override { m_pGlobals.reset(); }

  std::unique_ptr<CGlobalObjects> m_pGlobals;
};
