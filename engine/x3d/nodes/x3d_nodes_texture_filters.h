#pragma once
// The texture filter choices that TextureProperties answers, declared without the
// render options (whose header clashes with the geometry nodes' colour mode): the
// renderer's TAutoMinificationFilter and TAutoMagnificationFilter, same underlying type.

#include "engine/base/base_types.h"

namespace zelmar {

enum class TAutoMinificationFilter : Byte;
enum class TAutoMagnificationFilter : Byte;

} // namespace zelmar
