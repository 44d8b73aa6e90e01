/*
 * Finds the main container through an installed hook, loads and saves control trees through the
 * component serializer, and renders one control into a texture that is read back as an image.
 * Loading checks the root's class only after the design has been built. The off-screen render
 * changes the context's viewport and projection, so both its normal and its exception path put
 * them back.
 */
#include "engine/ui/ui_services.h"

#include "engine/base/format.h"
#include "engine/files/component_json_factory.h"
#include "engine/gl/gl_entry_points.h"
#include "engine/gl/render_context.h"
#include "engine/gl/render_to_texture.h"
#include "engine/gl/texture_memory_profiler.h"
#include "engine/gl/texture_upload.h"
#include "engine/images/images.h"
#include "engine/ui/container.h"
#include "engine/ui/user_interface.h"

namespace zelmar {

TOnMainContainer OnMainContainer;

TZelmarContainer *MainContainer()
{
  return OnMainContainer ? OnMainContainer() : nullptr;
}

TZelmarUserInterface *UserInterfaceLoad(const std::string &Url, TComponent *Owner)
{
  TComponent *Root = ComponentLoad(Url, Owner);
  auto *Ui = dynamic_cast<TZelmarUserInterface *>(Root);
  if (!Ui) {
    // The class name is taken before the delete, since the message needs it after the root is
    // gone. A null root is reported as nil, and deleting it does nothing.
    const std::string ClassName = Root ? Root->ClassName() : std::string("nil");
    delete Root;
    throw EInvalidCast(
        Format("Invalid type cast: design \"%s\" has a root of class %s, not TZelmarUserInterface",
               {Url, ClassName}));
  }
  return Ui;
}

void UserInterfaceSave(TZelmarUserInterface *C, const std::string &Url)
{
  ComponentSave(C, Url);
}

std::unique_ptr<TRGBAlphaImage> RenderControlToImage(TZelmarContainer &Container,
                                                     TZelmarUserInterface &Control,
                                                     const TRectangle &ViewportRect,
                                                     const TVector4 &BackgroundColor)
{
  const Integer W = ViewportRect.Width, H = ViewportRect.Height;
  auto Target = std::make_unique<TGLRenderToTexture>(W, H);
  Target->Attachments = tbColor;
  Cardinal Texture = 0;
  std::unique_ptr<TRGBAlphaImage> Result;
  bool Rendering = false;
  // The control pass leaves the viewport and projection of the texture behind.
  TRenderContext *Context = RenderContext();
  const TRectangle SavedViewport = Context ? Context->Viewport() : TRectangle{};
  const TMatrix4 SavedProjection = Context ? Context->ProjectionMatrix() : TMatrix4{};
  auto Restore = [&] {
    if (Context) {
      Context->SetViewport(SavedViewport);
      Context->SetProjectionMatrix(SavedProjection);
    }
  };
  try {
    {
      // Magenta shows any pixel that rendering failed to reach.
      TRGBAlphaImage Initial{Cardinal(W), Cardinal(H)};
      Initial.SetUrl("generated:/temporary-render-to-texture");
      Initial.Clear(Vector4Byte(255, 0, 255, 255));
      Texture = CreateGLTextureFromImage(Initial, TextureFilter(minNearest, magNearest), ClampToEdge2D(),
                                         nullptr, true);
    }
    Target->SetTexture(Texture, GL_TEXTURE_2D);
    Target->GLContextOpen();
    Target->RenderBegin();
    Rendering = true;
    if (Context)
      Context->Clear({cbColor}, BackgroundColor);
    Container.RenderControl(&Control, ViewportRect);
    // Cleared before RenderEnd, so that if RenderEnd itself throws, the handler below does not
    // call it a second time.
    Rendering = false;
    Target->RenderEnd();
    // The pixels are read only after the pass has ended and before the texture is freed.
    Result = std::make_unique<TRGBAlphaImage>(Cardinal(W), Cardinal(H));
    ReadTextureIntoImage(*Result, Texture);
  } catch (...) {
    if (Rendering)
      Target->RenderEnd();
    Target->GLContextClose();
    FreeGLTextureId(Texture);
    Restore();
    throw;
  }
  Target->GLContextClose();
  FreeGLTextureId(Texture);
  Restore();
  return Result;
}

} // namespace zelmar
