/*
 * Checks that capability names convert both ways, with case ignored on input and lower case on
 * output, and that the requested capabilities and the debug flag can be changed while no context
 * is open.
 */
#include <gtest/gtest.h>

#include "engine/base/exceptions.h"
#include "engine/gl/gl_features.h"
#include "support/test_env.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(GLFeatures, CapabilitiesNames)
{
  EXPECT_EQ(StrToCapabilities("Force-Modern"), rcForceModern);
  EXPECT_EQ(StrToCapabilities("automatic"), rcAutomatic);
  EXPECT_EQ(StrToCapabilities("FORCE-FIXED-FUNCTION"), rcForceFixedFunction);
  EXPECT_EQ(MessageOf<Exception>([] { StrToCapabilities("modern"); }),
            "Invalid capabilities name \"modern\"");
  EXPECT_EQ(CapabilitiesToStr(rcForceFixedFunction), "force-fixed-function");
}

TEST(GLFeatures, SettingsChangeFreelyWithoutAContext)
{
  TGLFeatures::SetRequestCapabilities(rcForceModern);
  EXPECT_EQ(TGLFeatures::RequestCapabilities(), rcForceModern);
  // Both settings are static and outlive this test, so they are put back before a later test opens
  // its context.
  TGLFeatures::SetRequestCapabilities(rcAutomatic);
  TGLFeatures::SetDebug(true);
  EXPECT_TRUE(TGLFeatures::Debug());
  TGLFeatures::SetDebug(false);
}
