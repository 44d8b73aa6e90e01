#!/usr/bin/env python3
"""Writes the engine's OpenGL and GLX entry-point tables from the Khronos registry.

Reads gl.xml and glx.xml (Debian package khronos-api, /usr/share/khronos-api) and
writes engine/gl/gl_entry_points.{h,cpp} and engine/gl/glx_entry_points.{h,cpp}:
the types, the enumerants and one function pointer per command of OpenGL 1.0 to 4.6
(core and compatibility) and GLX 1.0 to 1.4, plus the extensions listed below.
The pointers start null; engine/gl/gl_library.cpp resolves them by name.

The output is committed; run this again only to change the lists below:
    python3 tools/glapi/generate_gl_entry_points.py [--registry DIR] [--output DIR]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

# Extensions whose presence the engine tests, and whose commands and enumerants it may use.
GL_EXTENSIONS = [
    "GL_AMD_compressed_ATC_texture",
    "GL_ARB_compatibility",
    "GL_ARB_debug_output",
    "GL_ARB_depth_texture",
    "GL_ARB_framebuffer_object",
    "GL_ARB_multisample",
    "GL_ARB_shadow",
    "GL_ARB_texture_float",
    "GL_ARB_texture_multisample",
    "GL_ARB_texture_non_power_of_two",
    "GL_ARB_texture_swizzle",
    "GL_ATI_meminfo",
    "GL_ATI_texture_compression_atitc",
    "GL_ATI_texture_float",
    "GL_EXT_framebuffer_object",
    "GL_EXT_packed_depth_stencil",
    "GL_EXT_texture_compression_dxt1",
    "GL_EXT_texture_compression_dxt3",
    "GL_EXT_texture_compression_dxt5",
    "GL_EXT_texture_compression_s3tc",
    "GL_EXT_texture_filter_anisotropic",
    "GL_EXT_texture_swizzle",
    "GL_IMG_texture_compression_pvrtc",
    "GL_IMG_texture_compression_pvrtc2",
    "GL_KHR_debug",
    "GL_KHR_texture_compression_astc_hdr",
    "GL_KHR_texture_compression_astc_ldr",
    "GL_NVX_gpu_memory_info",
    "GL_NV_multisample_filter_hint",
    "GL_NV_texture_compression_s3tc",
    "GL_OES_compressed_ETC1_RGB8_texture",
    "GL_OES_texture_compression_S3TC",
]

GLX_EXTENSIONS = [
    "GLX_ARB_create_context",
    "GLX_ARB_create_context_profile",
    "GLX_ARB_framebuffer_sRGB",
    "GLX_ARB_get_proc_address",
    "GLX_ARB_multisample",
    "GLX_EXT_swap_control",
    "GLX_MESA_swap_control",
    "GLX_SGI_swap_control",
]

# Khronos platform types, as they are on Linux (khrplatform.h).
GL_TYPES = """\
using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLvoid = void;
using GLbyte = std::int8_t;
using GLubyte = std::uint8_t;
using GLshort = std::int16_t;
using GLushort = std::uint16_t;
using GLint = int;
using GLuint = unsigned int;
using GLclampx = std::int32_t;
using GLsizei = int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
using GLeglClientBufferEXT = void *;
using GLeglImageOES = void *;
using GLchar = char;
using GLcharARB = char;
using GLhandleARB = unsigned int;
using GLhalf = std::uint16_t;
using GLhalfARB = std::uint16_t;
using GLhalfNV = unsigned short;
using GLfixed = std::int32_t;
using GLintptr = std::intptr_t;
using GLintptrARB = std::intptr_t;
using GLsizeiptr = std::intptr_t;
using GLsizeiptrARB = std::intptr_t;
using GLint64 = std::int64_t;
using GLint64EXT = std::int64_t;
using GLuint64 = std::uint64_t;
using GLuint64EXT = std::uint64_t;
using GLsync = struct __GLsync *;
using GLvdpauSurfaceNV = GLintptr;
using GLDEBUGPROC = void (*)(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
                             const GLchar *message, const void *userParam);
using GLDEBUGPROCARB = GLDEBUGPROC;
using GLDEBUGPROCKHR = GLDEBUGPROC;
using GLDEBUGPROCAMD = void (*)(GLuint id, GLenum category, GLenum severity, GLsizei length,
                                const GLchar *message, void *userParam);
using GLVULKANPROCNV = void (*)();
struct _cl_context;
struct _cl_event;
"""

GLX_TYPES = """\
using GLXFBConfigID = XID;
using GLXFBConfig = struct __GLXFBConfigRec *;
using GLXContextID = XID;
using GLXContext = struct __GLXcontextRec *;
using GLXPixmap = XID;
using GLXDrawable = XID;
using GLXWindow = XID;
using GLXPbuffer = XID;
using __GLXextFuncPtr = void (*)();
"""


def version_key(number):
    return tuple(int(x) for x in number.split("."))


def text_of(element):
    return "".join(element.itertext())


def collect(root, api, max_version, extensions):
    """Commands and enumerants required by the versions up to max_version and by extensions."""
    commands, enums, seen_commands, seen_enums = [], [], set(), set()

    def take(require):
        if require.get("api") not in (None, api):
            return
        for c in require.findall("command"):
            if c.get("name") not in seen_commands:
                seen_commands.add(c.get("name"))
                commands.append(c.get("name"))
        for e in require.findall("enum"):
            if e.get("name") not in seen_enums:
                seen_enums.add(e.get("name"))
                enums.append(e.get("name"))

    for feature in root.findall("feature"):
        if feature.get("api") == api and version_key(feature.get("number")) <= version_key(max_version):
            for require in feature.findall("require"):
                take(require)
    known = {}
    for ext in root.find("extensions").findall("extension"):
        known[ext.get("name")] = ext
    for name in extensions:
        ext = known.get(name)
        if ext is None or api not in ext.get("supported", "").split("|"):
            continue  # only a presence flag
        for require in ext.findall("require"):
            take(require)
    return commands, enums


def enum_values(root, api):
    values = {}
    for group in root.findall("enums"):
        for e in group.findall("enum"):
            if e.get("api") not in (None, api):
                continue
            values.setdefault(e.get("name"), (e.get("value"), e.get("type")))
    return values


class Command:
    def __init__(self, element):
        proto = element.find("proto")
        self.name = proto.find("name").text
        self.result = re.sub(r"\s+", " ", text_of(proto)[: -len(self.name)]).strip()
        self.params = []
        for p in element.findall("param"):
            name = p.find("name").text
            decl = re.sub(r"\s+", " ", text_of(p)).strip()
            type_part = decl[: -len(name)].strip()
            self.params.append((type_part, name))

    def param_list(self, with_names=True):
        if not self.params:
            return ""
        parts = []
        for type_part, name in self.params:
            parts.append(f"{type_part} {name}" if with_names else type_part)
        return ", ".join(parts)


def commands_by_name(root):
    return {Command(c).name: Command(c) for c in root.find("commands").findall("command")}


def enum_line(name, value, kind, default_type):
    """One enumerant as a typed constant; None for those that are no numbers."""
    if name.startswith("__") or not re.fullmatch(r"-?(0x[0-9A-Fa-f]+|[0-9]+)", value):
        return None
    if kind == "ull":
        return f"inline constexpr GLuint64 {name} = {value};"
    if default_type == "int" and int(value, 0) > 0x7FFFFFFF:
        # GLX attribute lists are int arrays; such values go in as their bit pattern.
        return f"inline constexpr int {name} = static_cast<int>({value}u);"
    if value.startswith("-"):
        return f"inline constexpr GLint {name} = {value};"
    return f"inline constexpr {default_type} {name} = {value};"


HEADER_NOTE = "// Generated by tools/glapi/generate_gl_entry_points.py from the Khronos registry ({}).\n// Do not edit: change the script's lists and run it again.\n"


def write_gl(root, out_dir):
    commands, enums = collect(root, "gl", "4.6", GL_EXTENSIONS)
    all_commands = commands_by_name(root)
    values = enum_values(root, "gl")
    cmds = [all_commands[n] for n in commands]
    h = [
        "#pragma once\n",
        HEADER_NOTE.format("gl.xml"),
        "// OpenGL 1.0 to 4.6 (core and compatibility) and the extensions the engine uses:\n"
        "// types, enumerants and one function pointer per command, null until resolved.\n"
        "// Include only in .cpp files: it is large.\n\n",
        "#include <cstddef>\n#include <cstdint>\n\nnamespace zelmar {\n\n",
        GL_TYPES,
        "\n// Enumerants.\n",
    ]
    for name in enums:
        line = enum_line(name, *values[name], "GLenum")
        if line:
            h.append(line + "\n")
    h.append("\n// Commands.\n")
    for c in cmds:
        h.append(f"using PFN_{c.name} = {c.result} (*)({c.param_list()});\n")
        h.append(f"extern PFN_{c.name} {c.name};\n")
    h.append(f"\ninline constexpr std::size_t GLEntryPointCount = {len(cmds)};\n")
    h.append(f"inline constexpr std::size_t GLExtensionCount = {len(GL_EXTENSIONS)};\n")
    h.append(
        "\n/* One command: its name, the variable that holds its address, and a trampoline that\n"
        "   counts a call in GLEntryPointCalls[index] and then calls GLEntryPointTargets[index]. */\n"
        "struct TGLEntryPoint {\n  const char *Name;\n  void **Address;\n  void *Counting;\n};\n"
        "extern const TGLEntryPoint GLEntryPoints[GLEntryPointCount];\n"
        "extern std::uint64_t GLEntryPointCalls[GLEntryPointCount];\n"
        "extern void *GLEntryPointTargets[GLEntryPointCount];\n"
        "\n/* The extension names the engine tests, in this order, and their presence flags. */\n"
        "extern const char *const GLExtensionNames[GLExtensionCount];\n"
        "extern bool GLExtensionPresent[GLExtensionCount];\n"
        "enum class TGLExtension {\n"
    )
    for name in GL_EXTENSIONS:
        h.append(f"  {name},\n")
    h.append("};\n\n} // namespace zelmar\n")

    cpp = [
        HEADER_NOTE.format("gl.xml"),
        '#include "engine/gl/gl_entry_points.h"\n\nnamespace zelmar {\n\n',
    ]
    for c in cmds:
        cpp.append(f"PFN_{c.name} {c.name} = nullptr;\n")
    cpp.append("\nstd::uint64_t GLEntryPointCalls[GLEntryPointCount] = {};\n")
    cpp.append("void *GLEntryPointTargets[GLEntryPointCount] = {};\n\nnamespace {\n\n")
    for i, c in enumerate(cmds):
        args = ", ".join(n for _, n in c.params)
        ret = "" if c.result == "void" else "return "
        cpp.append(
            f"{c.result} Counting_{c.name}({c.param_list()})\n{{\n  ++GLEntryPointCalls[{i}];\n"
            f"  {ret}reinterpret_cast<PFN_{c.name}>(GLEntryPointTargets[{i}])({args});\n}}\n"
        )
    cpp.append("\n} // namespace\n\nconst TGLEntryPoint GLEntryPoints[GLEntryPointCount] = {\n")
    for c in cmds:
        cpp.append(
            f'    {{"{c.name}", reinterpret_cast<void **>(&{c.name}), reinterpret_cast<void *>(&Counting_{c.name})}},\n'
        )
    cpp.append("};\n\nconst char *const GLExtensionNames[GLExtensionCount] = {\n")
    for name in GL_EXTENSIONS:
        cpp.append(f'    "{name}",\n')
    cpp.append("};\n\nbool GLExtensionPresent[GLExtensionCount] = {};\n\n} // namespace zelmar\n")
    write(out_dir, "gl_entry_points.h", h)
    write(out_dir, "gl_entry_points.cpp", cpp)
    return len(cmds), len(enums)


def write_glx(root, out_dir):
    commands, enums = collect(root, "glx", "1.4", GLX_EXTENSIONS)
    all_commands = commands_by_name(root)
    values = enum_values(root, "glx")
    cmds = [all_commands[n] for n in commands]
    h = [
        "#pragma once\n",
        HEADER_NOTE.format("glx.xml"),
        "// GLX 1.0 to 1.4 and the extensions the engine uses: types, enumerants and one\n"
        "// function pointer per command, null until resolved. Include only in .cpp files:\n"
        "// it brings in Xlib.\n\n",
        "#include <cstddef>\n\n#include <X11/Xlib.h>\n#include <X11/Xutil.h>\n\n"
        '#include "engine/gl/gl_entry_points.h"\n\nnamespace zelmar {\n\n',
        GLX_TYPES,
        "\n// Enumerants.\n",
    ]
    for name in enums:
        line = enum_line(name, *values[name], "int")
        if line:
            h.append(line + "\n")
    h.append("\n// Commands.\n")
    for c in cmds:
        h.append(f"using PFN_{c.name} = {c.result} (*)({c.param_list()});\n")
        h.append(f"extern PFN_{c.name} {c.name};\n")
    h.append(f"\ninline constexpr std::size_t GLXEntryPointCount = {len(cmds)};\n")
    h.append(
        "\n/* One command: its name and the variable that holds its address. */\n"
        "struct TGLXEntryPoint {\n  const char *Name;\n  void **Address;\n};\n"
        "extern const TGLXEntryPoint GLXEntryPoints[GLXEntryPointCount];\n"
        "\n} // namespace zelmar\n"
    )
    cpp = [
        HEADER_NOTE.format("glx.xml"),
        '#include "engine/gl/glx_entry_points.h"\n\nnamespace zelmar {\n\n',
    ]
    for c in cmds:
        cpp.append(f"PFN_{c.name} {c.name} = nullptr;\n")
    cpp.append("\nconst TGLXEntryPoint GLXEntryPoints[GLXEntryPointCount] = {\n")
    for c in cmds:
        cpp.append(f'    {{"{c.name}", reinterpret_cast<void **>(&{c.name})}},\n')
    cpp.append("};\n\n} // namespace zelmar\n")
    write(out_dir, "glx_entry_points.h", h)
    write(out_dir, "glx_entry_points.cpp", cpp)
    return len(cmds), len(enums)


def write(out_dir, name, parts):
    with open(os.path.join(out_dir, name), "w", encoding="utf-8") as f:
        f.write("".join(parts))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--registry", default="/usr/share/khronos-api")
    parser.add_argument("--output", default=os.path.join(here, "..", "..", "engine", "gl"))
    args = parser.parse_args()
    gl = ET.parse(os.path.join(args.registry, "gl.xml")).getroot()
    glx = ET.parse(os.path.join(args.registry, "glx.xml")).getroot()
    n_gl = write_gl(gl, args.output)
    n_glx = write_glx(glx, args.output)
    # The outputs are committed and checked like every other source file.
    if shutil.which("clang-format"):
        names = ["gl_entry_points.h", "gl_entry_points.cpp", "glx_entry_points.h", "glx_entry_points.cpp"]
        subprocess.run(["clang-format", "-i"] + [os.path.join(args.output, n) for n in names], check=True)
    print(f"GL: {n_gl[0]} commands, {n_gl[1]} enumerants; GLX: {n_glx[0]} commands, {n_glx[1]} enumerants")


if __name__ == "__main__":
    sys.exit(main())
