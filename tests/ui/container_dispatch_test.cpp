#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"
#include "ui_test_support.h"

using namespace zelmar;
using namespace zelmar::test;

namespace {

using TLog = std::vector<std::string>;

TEST(ContainerDispatch, PreviewBeforeChildrenPressAfter)
{
  THeadlessContainer C;
  TLog Log;
  TRecordingControl Parent(Log, "Parent"), Child(Log, "Child"), Back(Log, "Back");
  Parent.SetWidth(200);
  Parent.SetHeight(200);
  Child.SetWidth(50);
  Child.SetHeight(50);
  Back.SetFullSize(true);
  Parent.InsertFront(&Child);
  C.Controls().InsertFront(&Back);
  C.Controls().InsertFront(&Parent);
  EXPECT_FALSE(C.EventPress(InputMouseButton(TVector2(10, 10), buttonLeft, 0)));
  EXPECT_EQ(Log, (TLog{"Parent.PreviewPress", "Child.PreviewPress", "Child.Press", "Parent.Press",
                       "Back.PreviewPress", "Back.Press"}));
}

} // namespace
