/*
 * Provides the fragment code and uniform values of two effects that read the frame's depth: one
 * darkens creases, the other adds reflections. Each constructor attaches its shader text and asks
 * for depth before the program is linked. At drawing time PrepareUniforms passes the depth planes
 * and, for reflections, the camera values stored in the effect's fields. The texts call functions
 * of the effect library, so they compile only behind it.
 */
#include "engine/viewport/screen_space_effects.h"

namespace zelmar {

// ssao_term counts a neighbour only when it is nearer by more than 0.0001, levels off at 0.8, and
// fades to zero once the gap reaches 60 / (far - near), about 0.06, so an object far in front
// casts no dark halo. A gap of 0.0051 gives 0.5 * sqrt(1 - 0.085), about 0.48. Both rings weigh
// 1.5 in total, and dividing by 3 keeps ao within 0.8, so colour is scaled by at least 0.36.
const std::string &ScreenSpaceAmbientOcclusionShader()
{
  // The ring radius is 0.5 / d1 pixels plus noise, with d1 held to 0.05 or more: 10 pixels close
  // up, half a pixel at the far end. An offset that int() cuts to zero compares the pixel with
  // itself and darkens nothing.
  static const std::string Text = R"(
uniform float near;
uniform float far;

float ssao_linear_depth(float z)
{
  return (2.0 * near) / (far + near - z * (far - near));
}

float ssao_depth_at(ivec2 pixel)
{
  pixel = clamp(pixel, ivec2(0, 0), ivec2(screen_width - 1, screen_height - 1));
  return ssao_linear_depth(screen_get_depth(pixel));
}

float ssao_term(float d1, float d2)
{
  float diff = sqrt(clamp(1.0 - (d1 - d2) / (60.0 / (far - near)), 0.0, 1.0));
  return min(0.8, max(0.0, d1 - d2 - 0.0001) * 100.0) * diff;
}

void main(void)
{
  vec2 p = screenf_position();
  ivec2 pixel = screen_position();
  float d1 = ssao_depth_at(pixel);
  vec2 noise = vec2(fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453),
                    fract(sin(dot(p, vec2(12.9898, 78.233) * 2.0)) * 43758.5453)) * 0.004;
  float width = float(screen_width), height = float(screen_height);
  float w = ((1.0 / width) / clamp(d1, 0.05, 1.0) + noise.x * (1.0 - noise.x)) * width / 2.0;
  float h = ((1.0 / height) / clamp(d1, 0.05, 1.0) + noise.y * (1.0 - noise.y)) * height / 2.0;
  const float two_pi = 6.28318530718;
  float ao = 0.0;
  float weights = 0.0;
  /* Ring 1: 6 samples of weight 0.25 (ring 0 has none). */
  for (int j = 0; j < 6; j++) {
    float a = two_pi * float(j) / 6.0;
    ivec2 offset = ivec2(int(cos(a) * w), int(sin(a) * h));
    ao += ssao_term(d1, ssao_depth_at(pixel + offset)) * 0.25;
    weights += 0.25;
  }
  /* Ring 2: 12 samples of weight 0.125. */
  for (int j = 0; j < 12; j++) {
    float a = two_pi * float(j) / 12.0;
    ivec2 offset = ivec2(int(cos(a) * 2.0 * w), int(sin(a) * 2.0 * h));
    ao += ssao_term(d1, ssao_depth_at(pixel + offset)) * 0.125;
    weights += 0.125;
  }
  ao /= weights;
  gl_FragColor = vec4(screenf_get_original_color().rgb * ((1.0 - ao) * 0.8 + 0.2), 1.0);
}
)";
  return Text;
}

// Follows the reflected ray for at most 16 steps; each next step length is the distance from the
// origin to the surface seen at the current sample. A hit needs a surface farther than the origin
// and within 0.0001 of the ray's linear depth, and the first one is kept. Without a hit the pixel
// keeps its own colour.
const std::string &ScreenSpaceReflectionsShader()
{
  // The mix factor a is e * e * glossiness * strength. A hit at (0.75, 0.5) lies 0.25 from the
  // centre, so e is 0.5, and with glossiness 0.5 and full strength a is 0.125.
  static const std::string Text = R"(
uniform float near;
uniform float far;
uniform float defaultSurfaceGlossiness;
uniform mat4 zelmar_ViewProjectionMatrix;
uniform mat4 zelmar_ViewProjectionMatrixInverse;
uniform vec3 zelmar_CameraPosition;

float ssr_linearize(float z)
{
  return (2.0 * near) / (far + near - z * (far - near));
}

float ssr_depth(vec2 pixel)
{
  return screen_get_depth(clamp(ivec2(pixel), ivec2(0, 0), ivec2(screen_width - 1, screen_height - 1)));
}

/* The world position of the surface drawn at pixel. */
vec3 ssr_world(vec2 pixel)
{
  vec2 size = vec2(float(screen_width), float(screen_height));
  vec4 ndc = vec4(pixel / size * 2.0 - 1.0, ssr_depth(pixel) * 2.0 - 1.0, 1.0);
  vec4 w = zelmar_ViewProjectionMatrixInverse * ndc;
  return w.xyz / w.w;
}

void main(void)
{
  vec4 own = screenf_get_original_color();
  vec2 pixel = screenf_position();
  float depth = ssr_depth(pixel);
  if (depth >= 1.0) {
    gl_FragColor = own;
    return;
  }
  vec2 size = vec2(float(screen_width), float(screen_height));
  vec3 origin = ssr_world(pixel);
  vec3 normal = normalize(cross(ssr_world(pixel + vec2(1.0, 0.0)) - origin,
                                ssr_world(pixel + vec2(0.0, 1.0)) - origin));
  vec3 direction = reflect(normalize(origin - zelmar_CameraPosition), normal);
  float origin_depth = ssr_linearize(depth);
  float step_length = 1.0;
  bool hit = false;
  vec2 hit_01 = vec2(0.0);
  float strength = 0.0;
  for (int i = 0; i < 16; i++) {
    vec4 clip = zelmar_ViewProjectionMatrix * vec4(origin + direction * step_length, 1.0);
    if (clip.w <= 0.0)
      break;
    vec3 ndc = clip.xyz / clip.w;
    vec2 sample_01 = ndc.xy * 0.5 + 0.5;
    if (sample_01.x < 0.0 || sample_01.x > 1.0 || sample_01.y < 0.0 || sample_01.y > 1.0)
      break;
    float sample_depth = ssr_linearize(ndc.z * 0.5 + 0.5);
    vec2 sample_pixel = sample_01 * size;
    float surface_distance = distance(origin, ssr_world(sample_pixel));
    if (!hit) {
      /* The surface at the sample point, then one pixel right, left, up, down. */
      for (int k = 0; k < 5; k++) {
        vec2 offset = k == 1 ? vec2(1.0, 0.0) : k == 2 ? vec2(-1.0, 0.0) : k == 3 ? vec2(0.0, 1.0)
                    : k == 4 ? vec2(0.0, -1.0) : vec2(0.0);
        float surface_depth = ssr_linearize(ssr_depth(sample_pixel + offset));
        if (surface_depth > origin_depth && abs(sample_depth - surface_depth) < 0.0001) {
          hit = true;
          hit_01 = sample_01;
          strength = smoothstep(0.01, 1.0, surface_distance) *
                     (1.0 - smoothstep(20.0, 300.0, surface_distance));
          break;
        }
      }
    }
    step_length = surface_distance;
  }
  if (hit) {
    float e = 1.0 - min(length(hit_01 - vec2(0.5)), 0.5) * 2.0;
    float a = e * e * defaultSurfaceGlossiness * strength;
    gl_FragColor = vec4((1.0 - a) * own.rgb + a * screenf_01_get_color(hit_01).rgb, own.a);
  } else
    gl_FragColor = own;
}
)";
  return Text;
}

TSSAOScreenEffect::TSSAOScreenEffect()
{
  Name = "ScreenSpaceAmbientOcclusionShader";
  // Without depth the library is built without DEPTH and the shader has no screen_depth to read.
  NeedsDepth = true;
  AttachScreenEffectShader(ScreenSpaceAmbientOcclusionShader());
}

bool TSSAOScreenEffect::PrepareUniforms(Cardinal &BoundTextureUnits)
{
  TGLSLScreenEffect::PrepareUniforms(BoundTextureUnits);
  // Constants, not the camera's own planes. They also set the 0.06 fade range in ssao_term, so
  // changing them changes the look.
  SetUniform("near", 1.0f, umIgnore);
  SetUniform("far", 1000.0f, umIgnore);
  return true;
}

TSSRScreenEffect::TSSRScreenEffect()
{
  Name = "ScreenSpaceReflectionsShader";
  NeedsDepth = true;
  AttachScreenEffectShader(ScreenSpaceReflectionsShader());
}

bool TSSRScreenEffect::PrepareUniforms(Cardinal &BoundTextureUnits)
{
  TGLSLScreenEffect::PrepareUniforms(BoundTextureUnits);
  TMatrix4 Inverse;
  // Inverted on each call, since the owner may change the matrix between frames. A matrix without
  // an inverse falls back to the identity.
  if (!ViewProjectionMatrix.TryInverse(Inverse))
    Inverse = TMatrix4::Identity();
  SetUniform("near", 0.1f, umIgnore);
  SetUniform("far", 1000.0f, umIgnore);
  SetUniform("defaultSurfaceGlossiness", SurfaceGlossiness, umIgnore);
  SetUniform("zelmar_ViewProjectionMatrix", ViewProjectionMatrix, umIgnore);
  SetUniform("zelmar_ViewProjectionMatrixInverse", Inverse, umIgnore);
  SetUniform("zelmar_CameraPosition", CameraPosition, umIgnore);
  return true;
}

} // namespace zelmar
