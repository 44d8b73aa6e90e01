// zelmar design FILE: shows a design. A transform design (root a
// TZelmarTransform) is placed in a world and printed as its tree with each
// node's local values, world matrix and world bounding box; other designs as
// their tree of components.

#include <cstdio>
#include <string>

#include "engine/base/component.h"
#include "engine/base/format.h"
#include "engine/files/component_json_factory.h"
#include "engine/transform/behavior.h"
#include "engine/transform/root_transform.h"
#include "engine/transform/transform.h"
#include "tools/zelmar/commands.h"

namespace zelmar::tool {

namespace {

class TToolRoot : public TZelmarAbstractRootTransform {
public:
  using TZelmarAbstractRootTransform::TZelmarAbstractRootTransform;
  bool ShapeIsTransparent(TObject *, PTriangle) override { return false; }
};

void Out(const std::string &S)
{
  std::fwrite(S.data(), 1, S.size(), stdout);
}

std::string Label(const TComponent &C)
{
  return (C.Name().empty() ? std::string("(unnamed)") : C.Name()) + " (" + C.ClassName() + ")";
}

void ShowTransform(const TZelmarTransform &T, const std::string &Indent)
{
  Out(Indent + Label(T) + (T.Exists() ? "" : " [does not exist]") + "\n");
  const std::string I2 = Indent + "  ";
  Out(I2 + "translation " + T.Translation().ToString() + ", rotation " + T.Rotation().ToString() +
      ", scale " + T.Scale().ToString() + "\n");
  if (T.HasWorldTransform()) {
    Out(I2 + "world matrix:\n" + T.WorldTransform().ToString(I2 + "  ") + "\n");
    const TBox3D Box = T.WorldBoundingBox();
    Out(I2 + "world box: " + (Box.IsEmpty() ? std::string("empty") : Box.ToString()) + "\n");
  } else
    Out(I2 + "world matrix: none (not once in the world)\n");
  for (const TZelmarBehavior *B : T.BehaviorsList())
    Out(I2 + "behavior " + Label(*B) + "\n");
  // A component's internal parts (a primitive's scene, a collider's wireframe) are no
  // part of the design.
  for (const TZelmarTransform *C : T.Children())
    if (!C->ComponentStyle().Contains(csTransient))
      ShowTransform(*C, I2);
}

void ShowComponent(const TComponent &C, const std::string &Indent)
{
  Out(Indent + Label(C) + "\n");
  for (Integer I = 0; I < C.ComponentCount(); ++I)
    ShowComponent(*C.Components(I), Indent + "  ");
}

} // namespace

int ShowDesign(const std::string &Url)
{
  TComponent Owner(nullptr);
  TComponent *Root = ComponentLoad(Url, &Owner);
  if (auto *T = dynamic_cast<TZelmarTransform *>(Root)) {
    auto *World = new TToolRoot(&Owner);
    if (!dynamic_cast<TZelmarAbstractRootTransform *>(T))
      World->Add(T);
    ShowTransform(*T, "");
    return 0;
  }
  ShowComponent(*Root, "");
  return 0;
}

} // namespace zelmar::tool
