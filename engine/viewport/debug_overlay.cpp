#include "engine/viewport/debug_overlay.h"

#include <algorithm>

#include "engine/base/application_properties.h"
#include "engine/base/published_properties.h"
#include "engine/controls/label.h"
#include "engine/controls/panels.h"
#include "engine/transform/transform.h"
#include "engine/ui/container.h"
#include "engine/ui/pointer_lock.h"
#include "engine/viewport/viewport.h"

namespace zelmar {

namespace {

constexpr Single RefreshInterval = 0.5f;

std::string Describe(const TComponent *C)
{
  return C->Name() + ": " + C->ClassName();
}

void WalkTransform(TZelmarTransform *T, Integer Level,
                   const std::function<void(TComponent *, Integer)> &Visit)
{
  Visit(T, Level);
  for (Integer I = 0; I < T->Count(); ++I)
    WalkTransform(T->Items(I), Level + 1, Visit);
}

void WalkControl(TZelmarUserInterface *C, Integer Level, const TZelmarInspector *Skip,
                 const std::function<void(TComponent *, Integer)> &Visit)
{
  if (C == Skip)
    return;
  Visit(C, Level);
  if (auto *V = dynamic_cast<TZelmarViewport *>(C))
    WalkTransform(V->Items(), Level + 1, Visit);
  for (Integer I = 0; I < C->ControlsCount(); ++I)
    WalkControl(C->Controls(I), Level + 1, Skip, Visit);
}

TZelmarRectangleControl *MakePanel(TZelmarInspector *Owner, THorizontalPosition H, TVerticalPosition V,
                                   Single WidthFraction, Single HeightFraction, TZelmarLabel *&Label)
{
  auto *Rect = new TZelmarRectangleControl(Owner);
  Rect->SetColor(TVector4(0, 0, 0, 0.75f));
  Rect->SetWidthFraction(WidthFraction);
  Rect->SetHeightFraction(HeightFraction);
  Rect->AnchorHorizontal(H, H, 0);
  Rect->AnchorVertical(V, V, 0);
  Owner->InsertFront(Rect);
  Label = new TZelmarLabel(Owner);
  Label->SetColor(TVector4(1, 1, 1, 1));
  Label->SetFontSize(12);
  Label->AnchorHorizontal(hpLeft, hpLeft, 5);
  Label->AnchorVertical(vpTop, vpTop, -5);
  Rect->InsertFront(Label);
  return Rect;
}

TZelmarUserInterface *CreateInspector(TComponent *Owner)
{
  return new TZelmarInspector(Owner);
}

} // namespace

TZelmarInspector::TZelmarInspector(TComponent *AOwner) : TZelmarUserInterface(AOwner)
{
  SetFullSize(true);
  SetKeepInFront(true);
  FHierarchyRect = MakePanel(this, hpLeft, vpTop, 0.3f, 0.75f, FHierarchyLabel);
  FPropertiesRect = MakePanel(this, hpRight, vpTop, 0.3f, 0.75f, FPropertiesLabel);
  FLogRect = MakePanel(this, hpLeft, vpBottom, 1, 0.25f, FLogLabel);
  ApplicationProperties().OnLog().Add(TLogEvent::Method<&TZelmarInspector::LogLine>(this));
}

TZelmarInspector::~TZelmarInspector()
{
  ApplicationProperties().OnLog().Remove(TLogEvent::Method<&TZelmarInspector::LogLine>(this));
  SetSelectedComponent(nullptr);
}

void TZelmarInspector::LogLine(const std::string &Message)
{
  std::string Line = Message;
  while (!Line.empty() && (Line.back() == '\n' || Line.back() == '\r'))
    Line.pop_back();
  std::lock_guard<std::mutex> Lock(FLogMutex);
  FLog.push_back(std::move(Line));
  if (FLog.size() > MaxLogLines)
    FLog.erase(FLog.begin(), FLog.begin() + static_cast<std::ptrdiff_t>(FLog.size() - MaxLogLines));
}

std::vector<std::string> TZelmarInspector::LogLines() const
{
  std::lock_guard<std::mutex> Lock(FLogMutex);
  return FLog;
}

void TZelmarInspector::Walk(const std::function<void(TComponent *, Integer)> &Visit) const
{
  TZelmarContainer *C = Container();
  if (C == nullptr)
    return;
  for (Integer I = 0; I < C->Controls().Count(); ++I)
    WalkControl(C->Controls()[I], 0, this, Visit);
}

std::vector<std::string> TZelmarInspector::HierarchyLines() const
{
  std::vector<std::string> Result;
  Walk([&](TComponent *C, Integer Level) {
    Result.push_back(std::string(static_cast<size_t>(Level) * 2, ' ') + Describe(C));
  });
  return Result;
}

std::vector<TComponent *> TZelmarInspector::HierarchyComponents() const
{
  std::vector<TComponent *> Result;
  Walk([&](TComponent *C, Integer) { Result.push_back(C); });
  return Result;
}

std::vector<std::string> TZelmarInspector::PropertyLines() const
{
  std::vector<std::string> Result;
  if (FSelectedComponent == nullptr)
    return Result;
  for (const TPropInfo *P : FSelectedComponent->ClassInfo().Properties()) {
    std::string Name, Value;
    if (PropertyGet(FSelectedComponent, P, Name, Value))
      Result.push_back(Name + ": " + Value);
  }
  return Result;
}

void TZelmarInspector::SetSelectedComponent(TComponent *Value)
{
  if (FSelectedComponent == Value)
    return;
  if (FSelectedComponent != nullptr)
    FSelectedComponent->RemoveFreeNotification(this);
  FSelectedComponent = Value;
  if (FSelectedComponent != nullptr)
    FSelectedComponent->FreeNotification(this);
}

void TZelmarInspector::Notification(TComponent *AComponent, TOperation Operation)
{
  TZelmarUserInterface::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSelectedComponent)
    FSelectedComponent = nullptr;
}

void TZelmarInspector::Refresh()
{
  std::vector<std::string> Hierarchy = HierarchyLines();
  Hierarchy.insert(Hierarchy.begin(), "Hierarchy");
  FHierarchyLabel->SetText(Hierarchy);
  std::vector<std::string> Properties = PropertyLines();
  Properties.insert(Properties.begin(), FSelectedComponent != nullptr
                                            ? "Properties of " + Describe(FSelectedComponent)
                                            : "Properties (nothing selected)");
  FPropertiesLabel->SetText(Properties);
  std::vector<std::string> Log = LogLines();
  // As many of the newest lines as fit.
  const size_t Shown = 10;
  if (Log.size() > Shown)
    Log.erase(Log.begin(), Log.end() - static_cast<std::ptrdiff_t>(Shown));
  Log.insert(Log.begin(), "Log");
  FLogLabel->SetText(Log);
}

void TZelmarInspector::Update(Single SecondsPassed, bool &HandleInput)
{
  TZelmarUserInterface::Update(SecondsPassed, HandleInput);
  FRefreshTime -= SecondsPassed;
  if (FRefreshTime <= 0) {
    FRefreshTime = RefreshInterval;
    Refresh();
  }
}

void RegisterViewportInspector()
{
  InputInspector().CreateInspector = &CreateInspector;
}

} // namespace zelmar
