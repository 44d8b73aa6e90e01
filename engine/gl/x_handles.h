#pragma once
// Xlib and GLX handles as opaque types, so that headers of the rendering layer and
// of the window can hold them without including Xlib. They are the very types
// Xlib and GLX declare (Display is struct _XDisplay, GLXContext and GLXFBConfig
// point to these structures).

struct _XDisplay;
struct __GLXcontextRec;
struct __GLXFBConfigRec;

namespace zelmar {

using TXDisplay = ::_XDisplay;
/* An X resource id (Window, Colormap, ...). */
using TXID = unsigned long;
using TGLXContextHandle = ::__GLXcontextRec *;
using TGLXFBConfigHandle = ::__GLXFBConfigRec *;

} // namespace zelmar
