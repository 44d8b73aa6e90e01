/*
 * Checks the parts of context handling that need no display: the defaults and text of a request,
 * the comparison of provided with requested sizes, the order of lowering, and the life cycle of
 * TGLContext. For the life cycle, TRecordingContext stands in for a back end and notes which hooks
 * Initialize and Finalize call. Initialized contexts are known to the whole process through
 * SharedContext(), so these tests end with none left open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gl/gl_context.h"
#include "support/test_env.h"
#include "support/log_capture.h"

using namespace zelmar;
using namespace zelmar::test;

TEST(GLContextRequirements, DefaultsAndDescription)
{
  TGLContextRequirements r(nullptr);
  EXPECT_TRUE(r.DoubleBuffer());
  EXPECT_EQ(r.DepthBits(), 24u);
  EXPECT_EQ(r.StencilBits(), 8u);
  EXPECT_EQ(r.MultiSampling(), 1u);
  EXPECT_EQ(r.ColorBits(), 0u);
  // Colour bits of 0 and a single sample count as not requested and are left out of the text.
  EXPECT_EQ(r.RequestedBufferAttributes(),
            "double buffered, with 24-bits sized depth buffer, with 8-bits sized stencil buffer");

  // 16 bits do not divide evenly by three, so green gets the extra one: 5 + 6 + 5. With 24 each
  // channel gets 8.
  r.SetColorBits(16);
  EXPECT_EQ(r.RedBits(), 5u);
  EXPECT_EQ(r.GreenBits(), 6u);
  EXPECT_EQ(r.BlueBits(), 5u);
  r.SetColorBits(24);
  EXPECT_EQ(r.GreenBits(), 8u);
  r.SetDoubleBuffer(false);
  r.SetDepthBits(0);
  r.SetStencilBits(0);
  r.SetAlphaBits(8);
  r.SetMultiSampling(4);
  // Depth and stencil were set to 0 and so vanish from the text. The total is the sum of the
  // channels, 8 + 8 + 8 = 24.
  EXPECT_EQ(r.RequestedBufferAttributes(),
            "single buffered, with RGB colors bits (8, 8, 8) (total 24 color bits), "
            "with 8-bits sized alpha channel, with multisampling (4 samples)");
  r.SetColorBits(0);
  r.SetMultiSampling(1);
  EXPECT_EQ(r.ColorBits(), 0u);
  EXPECT_EQ(r.RequestedBufferAttributes(), "single buffered, with 8-bits sized alpha channel");
}

TEST(GLContextRequirements, ProvidedAgainstRequested)
{
  TGLContextRequirements r(nullptr);
  r.SetAlphaBits(8);
  // The numbers are stencil, depth, alpha and samples, in that order. Values equal to the request
  // are enough.
  EXPECT_NO_THROW(r.CheckRequestedBufferAttributes("GLX", 8, 24, 8, 0));
  // Stencil, depth and alpha are all too small here, yet the message names stencil alone: the
  // check stops at the first shortage, in the order stencil, depth, alpha.
  EXPECT_EQ(
      MessageOf<EGLContextNotPossible>([&] { r.CheckRequestedBufferAttributes("GLX", 0, 16, 0, 0); }),
      "GLX provided OpenGL context with stencil buffer 0-bits sized but at least 8-bits sized is required");
  EXPECT_EQ(
      MessageOf<EGLContextNotPossible>([&] { r.CheckRequestedBufferAttributes("GLX", 8, 16, 0, 0); }),
      "GLX provided OpenGL context with depth buffer 16-bits sized but at least 24-bits sized is required");
  EXPECT_EQ(
      MessageOf<EGLContextNotPossible>([&] { r.CheckRequestedBufferAttributes("GLX", 8, 24, 0, 0); }),
      "GLX provided OpenGL context with alpha channel 0-bits sized but at least 8-bits sized is required");
  // One sample asked for is no multisampling: never compared.
  EXPECT_NO_THROW(r.CheckRequestedBufferAttributes("GLX", 8, 24, 8, 0));
  r.SetMultiSampling(4);
  // Now that 4 samples are requested, the sample count is compared, and 1 provided sample is too
  // few.
  EXPECT_EQ(
      MessageOf<EGLContextNotPossible>([&] { r.CheckRequestedBufferAttributes("EGL", 8, 24, 8, 1); }),
      "EGL provided OpenGL context with 1 samples for multisampling (<= 1 means that no multisampling was "
      "provided) but at last 4 samples for multisampling is required");
}

TEST(GLContextRequirements, LoweringGoesMultisamplingStencilDepth)
{
  TGLContextRequirements r(nullptr);
  r.SetMultiSampling(8);
  r.SetDepthBits(32);
  std::vector<std::string> Steps;
  // Each successful call lowers one thing, and false means nothing is left to lower. From 8/8/32
  // (samples/stencil/depth) the steps are 1/8/32, 1/0/32 and 1/0/16; the fourth call returns false
  // and adds no entry.
  while (LowerContextRequirements(r))
    Steps.push_back(std::to_string(r.MultiSampling()) + "/" + std::to_string(r.StencilBits()) + "/" +
                    std::to_string(r.DepthBits()));
  EXPECT_EQ(Steps, (std::vector<std::string>{"1/8/32", "1/0/32", "1/0/16"}));
}

namespace {

/* A back end that records the calls the base class makes. */
class TRecordingContext : public TGLContext {
public:
  std::vector<std::string> Calls;
  // Set before Initialize to make ContextCreate throw.
  bool FailCreate = false;
  void MakeCurrent() override { Calls.push_back("MakeCurrent"); }
  void SwapBuffers() override { Calls.push_back("SwapBuffers"); }

protected:
  void ContextCreate(const TGLContextRequirements &) override
  {
    // Noted before the throw, so a failed attempt shows up in Calls as well.
    Calls.push_back("ContextCreate");
    if (FailCreate)
      throw EGLContextNotPossible("no");
  }
  void ContextDestroy() override { Calls.push_back("ContextDestroy"); }
};

} // namespace

TEST(GLContext, LifecycleAndSharing)
{
  TGLContextRequirements r(nullptr);
  TRecordingContext a, b;
  EXPECT_EQ(TGLContext::SharedContext(), nullptr);
  {
    zelmar::test::TLogCapture w;
    a.Finalize(); // never initialized: nothing
    EXPECT_TRUE(a.Calls.empty());
    EXPECT_TRUE(w.Warnings().empty());
  }
  a.Initialize(r);
  a.Initialize(r); // already: nothing
  b.Initialize(r);
  // The shared context is the earliest one still initialized: a while both are open, b after a is
  // finalized, and null after that.
  EXPECT_EQ(TGLContext::SharedContext(), &a);
  a.Finalize();
  EXPECT_EQ(TGLContext::SharedContext(), &b);
  b.Finalize();
  EXPECT_EQ(TGLContext::SharedContext(), nullptr);
  // One pair of calls, although Initialize ran twice and Finalize was also called before the first
  // Initialize.
  EXPECT_EQ(a.Calls, (std::vector<std::string>{"ContextCreate", "ContextDestroy"}));
}

TEST(GLContext, FailedCreateIsCleanedUpAndNotListed)
{
  TGLContextRequirements r(nullptr);
  TRecordingContext c;
  c.FailCreate = true;
  EXPECT_THROW(c.Initialize(r), EGLContextNotPossible);
  EXPECT_FALSE(c.Initialized());
  // Initialize calls ContextDestroy when ContextCreate throws, then lets the exception through. A
  // back end's ContextDestroy must therefore cope with a context that was only partly created.
  EXPECT_EQ(c.Calls, (std::vector<std::string>{"ContextCreate", "ContextDestroy"}));
  EXPECT_EQ(TGLContext::SharedContext(), nullptr);
}

TEST(GLContext, DestroyingAnInitializedContextWarns)
{
  TGLContextRequirements r(nullptr);
  zelmar::test::TLogCapture w;
  {
    // Leaving this block destroys c while it is initialized. When the base class destructor runs,
    // the derived part is already gone and its ContextDestroy cannot be reached, which is why
    // Finalize has to come first.
    TRecordingContext c;
    c.Initialize(r);
  }
  ASSERT_EQ(w.Warnings().size(), 1u);
  EXPECT_EQ(w.Warnings()[0],
            "TGLContext: Destroying TGLContext instance with initialized OpenGL context; you should "
            "call Finalize first");
  // The destroyed context is still taken out of the sharing list, so no pointer to it remains
  // there.
  EXPECT_EQ(TGLContext::SharedContext(), nullptr);
}
