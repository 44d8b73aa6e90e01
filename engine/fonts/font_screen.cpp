/*
 * Draws many glyph quads from one atlas in a single call. The constructor wraps the atlas in a
 * drawable image and, for distance fields, links a shader that the image then uses in place of its
 * own. Draw sets the colour, passes the rectangles on and raises a counter shared by all
 * instances.
 */
#include "engine/fonts/font_screen.h"

#include "engine/gl/drawable_image.h"
#include "engine/gl/glsl_program.h"
#include "engine/images/images.h"

namespace zelmar {

namespace {

QWord DrawCount = 0;

// The drawable image's vertex shader (ImageVertexShaderSource), with a fragment
// shader that cuts the distance field at 0.5.
const char *const DistanceFieldFragmentSource = "varying vec2 tex_coord_frag;\n"
                                                "uniform sampler2D image_texture;\n"
                                                "uniform vec4 color;\n"
                                                "\n"
                                                "void main(void)\n"
                                                "{\n"
                                                "  gl_FragColor = color;\n"
                                                "  float a = texture2D(image_texture, tex_coord_frag).a;\n"
                                                "  if (a <= 0.495) discard;\n"
                                                "  if (a < 0.5) gl_FragColor.a *= (a - 0.495) * 200.0;\n"
                                                "}\n";

} // namespace

// Image holds just a raw pointer to Shader, so the two are kept together and live equally long.
struct TFontScreenResources::TImpl {
  std::unique_ptr<TDrawableImage> Image;
  std::unique_ptr<TGLSLProgram> Shader;
};

TFontScreenResources::TFontScreenResources(TZelmarImage &Atlas, bool DistanceField, bool SmoothScaling)
    : FImpl(std::make_unique<TImpl>())
{
  FImpl->Image = std::make_unique<TDrawableImage>(TOwnedOrBorrowed<TEncodedImage>(Atlas), SmoothScaling);
  if (DistanceField) {
    FImpl->Shader = std::make_unique<TGLSLProgram>();
    FImpl->Shader->Name = "DistanceFieldShader";
    FImpl->Shader->AttachVertexShader(ImageVertexShaderSource);
    // The cut fades over a narrow band: a sample of 0.4975 scales alpha by (0.4975 - 0.495) * 200
    // = 0.5, and one of 0.495 or less is discarded.
    FImpl->Shader->AttachFragmentShader(DistanceFieldFragmentSource);
    FImpl->Shader->Link();
    FImpl->Image->ShaderOverride = FImpl->Shader.get();
    // Overrides the SmoothScaling argument, since the cut relies on distances interpolated between
    // texels.
    FImpl->Image->SetSmoothScaling(true);
  }
}

// Defined here because unique_ptr needs the complete TImpl to delete it.
TFontScreenResources::~TFontScreenResources() = default;

void TFontScreenResources::SetSmoothScaling(bool Value)
{
  FImpl->Image->SetSmoothScaling(Value);
}

// The count comes from Dest alone, so Source must hold at least as many rectangles, paired by
// index.
void TFontScreenResources::Draw(const TVector4 &Color, std::span<const TFloatRectangle> Dest,
                                std::span<const TFloatRectangle> Source)
{
  FImpl->Image->SetColor(Color);
  FImpl->Image->Draw(Dest.data(), Source.data(), Integer(Dest.size()));
  ++DrawCount;
}

QWord FontScreenDrawCount()
{
  return DrawCount;
}

} // namespace zelmar
