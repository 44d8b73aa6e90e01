#!/usr/bin/env python3
"""Generates the C++ node classes of one X3D component from its table.

Usage: x3d_node_tables.py TABLE.txt OUT_DIR
Writes OUT_DIR/x3d_nodes_<component>_generated.h and .cpp (component = the
table's file name without .txt). The table format is described in
engine/x3d/nodes/tables/README.md.

Usage: x3d_node_tables.py --check-hand-written TABLES_DIR NODES_DIR
Fails when a hand-written header or members fragment in NODES_DIR declares a
class or a field member that a table already generates.
"""

import os
import re
import sys


class TableError(Exception):
    pass


# X3D type -> (field class, kind, value type, item type for multiple values, list class)
# kind: single, rotation, node, multi, mfnode, enum
TYPES = {
    "SFBool": ("TSFBool", "single", "bool", None, None),
    "SFFloat": ("TSFFloat", "single", "Single", None, None),
    "SFDouble": ("TSFDouble", "single", "Double", None, None),
    "SFTime": ("TSFTime", "single", "Double", None, None),
    "SFInt32": ("TSFInt32", "single", "Integer", None, None),
    "SFString": ("TSFString", "single", "std::string", None, None),
    "SFVec2f": ("TSFVec2f", "single", "TVector2", None, None),
    "SFVec3f": ("TSFVec3f", "single", "TVector3", None, None),
    "SFVec4f": ("TSFVec4f", "single", "TVector4", None, None),
    "SFColor": ("TSFColor", "single", "TVector3", None, None),
    "SFColorRGBA": ("TSFColorRGBA", "single", "TVector4", None, None),
    "SFRotation": ("TSFRotation", "rotation", "TVector4", None, None),
    "SFNode": ("TSFNode", "node", "TX3DNode *", None, None),
    "MFBool": ("TMFBool", "multi", None, "bool", "TBooleanList"),
    "MFInt32": ("TMFInt32", "multi", None, "Integer", "TInt32List"),
    "MFFloat": ("TMFFloat", "multi", None, "Single", "TSingleList"),
    "MFDouble": ("TMFDouble", "multi", None, "Double", "TDoubleList"),
    "MFTime": ("TMFTime", "multi", None, "Double", "TDoubleList"),
    "MFString": ("TMFString", "multi", None, "std::string", "TStringList"),
    "MFVec2f": ("TMFVec2f", "multi", None, "TVector2", "TVector2List"),
    "MFVec3f": ("TMFVec3f", "multi", None, "TVector3", "TVector3List"),
    "MFColor": ("TMFColor", "multi", None, "TVector3", "TVector3List"),
    "MFVec4f": ("TMFVec4f", "multi", None, "TVector4", "TVector4List"),
    "MFColorRGBA": ("TMFColorRGBA", "multi", None, "TVector4", "TVector4List"),
    "MFRotation": ("TMFRotation", "multi", None, "TVector4", "TVector4List"),
    "MFNode": ("TMFNode", "mfnode", None, None, None),
    "SFVec2d": ("TSFVec2d", "single", "TVector2Double", None, None),
    "SFVec3d": ("TSFVec3d", "single", "TVector3Double", None, None),
    "SFVec4d": ("TSFVec4d", "single", "TVector4Double", None, None),
    "MFVec2d": ("TMFVec2d", "multi", None, "TVector2Double", "TVector2DoubleList"),
    "MFVec3d": ("TMFVec3d", "multi", None, "TVector3Double", "TVector3DoubleList"),
    "MFVec4d": ("TMFVec4d", "multi", None, "TVector4Double", "TVector4DoubleList"),
    "SFMatrix3f": ("TSFMatrix3f", "matrix", "TMatrix3", None, None),
    "SFMatrix3d": ("TSFMatrix3d", "matrix", "TMatrix3Double", None, None),
    "SFMatrix4f": ("TSFMatrix4f", "matrix", "TMatrix4", None, None),
    "SFMatrix4d": ("TSFMatrix4d", "matrix", "TMatrix4Double", None, None),
    "MFMatrix3f": ("TMFMatrix3f", "multi", None, "TMatrix3", "TMatrix3List"),
    "MFMatrix3d": ("TMFMatrix3d", "multi", None, "TMatrix3Double", "TMatrix3DoubleList"),
    "MFMatrix4f": ("TMFMatrix4f", "multi", None, "TMatrix4", "TMatrix4List"),
    "MFMatrix4d": ("TMFMatrix4d", "multi", None, "TMatrix4Double", "TMatrix4DoubleList"),
    # Without accessors (the rule of the node definitions): SFImage and the VRML 1.0 types.
    "SFImage": ("TSFImage", "image", None, None, None),
    "SFLong": ("TSFLong", "single", "Integer", None, None),
    "MFLong": ("TMFLong", "multi", None, "Integer", "TInt32List"),
    "SFMatrix": ("TSFMatrix", "matrix", "TMatrix4", None, None),
    "SFEnum": ("TSFEnum", "words", None, None, None),
    "SFBitMask": ("TSFBitMask", "bitmask", None, None, None),
}

# Field types that never get typed accessors.
NO_ACCESSOR_TYPES = {"SFImage", "SFLong", "MFLong", "SFMatrix", "SFEnum", "SFBitMask"}

# The value type of a vector or matrix type's items: (C++ type, number of components).
COMPOUND = {
    "TVector2": 2, "TVector3": 3, "TVector4": 4,
    "TVector2Double": 2, "TVector3Double": 3, "TVector4Double": 4,
    "TMatrix3": 9, "TMatrix3Double": 9, "TMatrix4": 16, "TMatrix4Double": 16,
}

# Types an event may carry (the event class is T<type>Event); XFAny: values of any
# field type (TXFAnyEvent).
EVENT_TYPES = (set(TYPES) - {"SFEnum", "SFBitMask", "SFMatrix"}) | {"XFAny"}

ACCESS = ("inputOutput", "initializeOnly")
EVENT_ACCESS = ("inputOnly", "outputOnly")
VERSION_TESTS = {
    "version<=1": "X3DVersionIsVRML1",
    "version>=2": "X3DVersionAtLeast2",
    "version>=3": "X3DVersionAtLeast3",
}
FIELD_OPTIONS = ("nonnegative", "angle", "weak", "extension", "noaccessor", "moveshapes", "breaklines")
NODE_FLAGS = ("members", "novrml1children", "abstract", "extensiontype")


class Field:
    def __init__(self, line_no, is_event, name, x3d_type, access, default, change, options):
        self.line_no = line_no
        self.is_event = is_event
        self.name = name
        self.x3d_type = x3d_type
        self.access = access
        self.default = default
        self.change = change
        self.accepts = []
        self.functionality = None
        self.enum = None  # (C++ enum type, names array, default index)
        self.words = None  # SFEnum words, SFBitMask flag words
        self.none_word = None  # SFBitMask
        self.all_word = ""  # SFBitMask
        self.alt_names = []  # (name, major version)
        self.flags = set()
        self.receive = None  # an input event's receiving member function
        for opt in options:
            if opt.startswith("words=") or opt.startswith("flags="):
                self.words = [w for w in opt[len("words="):].split(",") if w]
            elif opt.startswith("none="):
                self.none_word = opt[len("none="):]
            elif opt.startswith("all="):
                self.all_word = opt[len("all="):]
            elif opt.startswith("altname="):
                name, _, version = opt[len("altname="):].partition(":")
                if not name or version not in ("0", "1", "2", "4"):
                    raise TableError("line %d: altname=name:version (version 0, 1, 2 or 4)" % line_no)
                self.alt_names.append((name, int(version)))
            elif opt.startswith("accepts="):
                self.accepts = [c for c in opt[len("accepts="):].split(",") if c]
            elif opt.startswith("receive=") and is_event:
                self.receive = opt[len("receive="):]
                if access != "inputOnly" or not re.match(r"^[A-Za-z_]\w*$", self.receive):
                    raise TableError("line %d: receive=Method only for an inputOnly event" % line_no)
            elif opt.startswith("functionality="):
                self.functionality = opt[len("functionality="):]
            elif opt.startswith("enum="):
                parts = opt[len("enum="):].split(",")
                if len(parts) != 3 or not parts[2].isdigit():
                    raise TableError("line %d: enum=EnumType,NamesArray,DefaultIndex" % line_no)
                self.enum = (parts[0], parts[1], int(parts[2]))
            elif opt in FIELD_OPTIONS:
                self.flags.add(opt)
            else:
                raise TableError("line %d: unknown field option %r" % (line_no, opt))

    @property
    def cap(self):
        return self.name[0].upper() + self.name[1:]

    @property
    def member(self):
        return ("Event" if self.is_event else "Fd") + self.cap

    @property
    def field_class(self):
        if self.is_event:
            return "TXFAnyEvent" if self.x3d_type == "XFAny" else "T%sEvent" % self.x3d_type
        if self.enum:
            return "TSFStringEnum"
        return TYPES[self.x3d_type][0]


class Node:
    def __init__(self, line_no, x3d_name, cpp_class, parent, options):
        self.line_no = line_no
        self.x3d_name = x3d_name
        self.cpp_class = cpp_class
        self.parent = parent
        self.container = None
        self.version = None
        self.flags = set()
        self.fields = []
        for opt in options:
            if opt.startswith("container="):
                self.container = opt[len("container="):]
            elif opt in VERSION_TESTS:
                self.version = VERSION_TESTS[opt]
            elif opt in NODE_FLAGS:
                self.flags.add(opt)
            else:
                raise TableError("line %d: unknown node option %r" % (line_no, opt))


class Table:
    def __init__(self, component):
        self.component = component
        self.register = None
        self.includes = []
        self.cpp_includes = []
        self.nodes = []


def parse_table(path):
    component = os.path.splitext(os.path.basename(path))[0]
    table = Table(component)
    node = None
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for line_no, raw in enumerate(lines, 1):
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        word, _, rest = line.partition(" ")
        rest = rest.strip()
        if word == "register":
            table.register = rest
        elif word == "include":
            table.includes.append(rest)
        elif word == "cppinclude":
            table.cpp_includes.append(rest)
        elif word == "node":
            # node X3DName CppClass : Parent [options]
            m = re.match(r"^(\S+)\s+(\S+)\s*:\s*(\S+)\s*(.*)$", rest)
            if not m:
                raise TableError("%s:%d: node X3DName TClass : TParent [options]" % (path, line_no))
            node = Node(line_no, m.group(1), m.group(2), m.group(3), m.group(4).split())
            if "abstract" in node.flags and node.version:
                raise TableError("%s:%d: an abstract node has no version test" % (path, line_no))
            table.nodes.append(node)
        elif word in ("field", "event"):
            if node is None:
                raise TableError("%s:%d: %s before any node" % (path, line_no, word))
            main, _, opts = rest.partition(";")
            tokens = main.split()
            options = opts.split()
            if word == "event":
                if len(tokens) != 3 or tokens[2] not in EVENT_ACCESS or tokens[1] not in EVENT_TYPES:
                    raise TableError("%s:%d: event name Type inputOnly|outputOnly" % (path, line_no))
                fd = Field(line_no, True, tokens[0], tokens[1], tokens[2], None, None, options)
                if fd.flags or fd.accepts or fd.alt_names or fd.enum or fd.words is not None or fd.functionality:
                    raise TableError("%s:%d: an event takes only receive=Method" % (path, line_no))
            else:
                if len(tokens) < 5:
                    raise TableError("%s:%d: field name Type access default change [; options]" % (path, line_no))
                name, x3d_type, access = tokens[0], tokens[1], tokens[2]
                change = tokens[-1]
                # The default is the text between access and change kind, as written.
                m = re.match(r"^\S+\s+\S+\s+\S+\s+(.*\S)\s+\S+$", main.strip())
                default = m.group(1)
                if x3d_type not in TYPES:
                    raise TableError("%s:%d: unknown field type %s" % (path, line_no, x3d_type))
                if access not in ACCESS:
                    raise TableError("%s:%d: access must be inputOutput or initializeOnly" % (path, line_no))
                if not change.startswith("ch"):
                    raise TableError("%s:%d: the last word must be a change kind (ch...)" % (path, line_no))
                fd = Field(line_no, False, name, x3d_type, access, default, change, options)
                if fd.enum and x3d_type != "SFString":
                    raise TableError("%s:%d: enum= only for SFString" % (path, line_no))
                if x3d_type == "SFEnum" and (not fd.words or fd.none_word is not None):
                    raise TableError("%s:%d: SFEnum needs words=A,B,..." % (path, line_no))
                if x3d_type == "SFBitMask" and (not fd.words or fd.none_word is None):
                    raise TableError("%s:%d: SFBitMask needs flags=A,B,... none=WORD [all=WORD]"
                                     % (path, line_no))
                if fd.words is not None and x3d_type not in ("SFEnum", "SFBitMask"):
                    raise TableError("%s:%d: words=/flags= only for SFEnum and SFBitMask" % (path, line_no))
                if "moveshapes" in fd.flags and x3d_type != "SFNode":
                    raise TableError("%s:%d: moveshapes only for SFNode" % (path, line_no))
                if "breaklines" in fd.flags and x3d_type not in ("MFInt32", "MFLong"):
                    raise TableError("%s:%d: breaklines only for MFInt32 and MFLong" % (path, line_no))
            names = [f.name for f in node.fields]
            if fd.name in names:
                raise TableError("%s:%d: %s declared twice in %s" % (path, line_no, fd.name, node.x3d_name))
            node.fields.append(fd)
        else:
            raise TableError("%s:%d: unknown line kind %r" % (path, line_no, word))
    return table


# ---------------------------------------------------------------- values

def float_literal(text):
    float(text)  # validates
    if re.match(r"^-?\d+$", text):
        return text
    return text + "f"


def double_literal(text):
    float(text)
    return text


def numbers(text, count, where):
    parts = text.split()
    if len(parts) != count:
        raise TableError("%s: expected %d numbers, got %r" % (where, count, text))
    return parts


def string_literal(text, where):
    if not (len(text) >= 2 and text[0] == '"' and text[-1] == '"'):
        raise TableError('%s: a string default is written in double quotes: %r' % (where, text))
    return text


def single_default(fd, where):
    t = fd.x3d_type
    d = fd.default
    if t == "SFBool":
        if d not in ("TRUE", "FALSE"):
            raise TableError("%s: SFBool default is TRUE or FALSE" % where)
        return "true" if d == "TRUE" else "false"
    if t == "SFFloat":
        return float_literal(d)
    if t in ("SFDouble", "SFTime"):
        return double_literal(d)
    if t in ("SFInt32", "SFLong"):
        int(d)
        return d
    if t == "SFString":
        return string_literal(d, where)
    if t == "SFRotation":
        p = numbers(d, 4, where)
        return "TVector3(%s), %s" % (", ".join(float_literal(x) for x in p[:3]), float_literal(p[3]))
    if TYPES[t][2] in COMPOUND:
        return compound_literal(TYPES[t][2], d, where)
    raise TableError("%s: no default form for %s" % (where, t))


def compound_literal(cpp_type, text, where):
    """A vector or matrix value (a matrix written column by column) as a C++ expression."""
    n = COMPOUND[cpp_type]
    parts = numbers(text, n, where)
    lit = double_literal if "Double" in cpp_type else float_literal
    if not cpp_type.startswith("TMatrix"):
        return "%s(%s)" % (cpp_type, ", ".join(lit(x) for x in parts))
    size = {9: 3, 16: 4}[n]
    values = [float(x) for x in parts]
    if values == [1.0 if c == r else 0.0 for c in range(size) for r in range(size)]:
        return "%s::Identity()" % cpp_type
    columns = ["{%s}" % ", ".join(lit(x) for x in parts[c * size:(c + 1) * size]) for c in range(size)]
    return "%s{{}, {%s}}" % (cpp_type, ", ".join(columns))


def bitmask_flags(fd, where):
    """The default flags of an SFBitMask: the none word, the all word, one flag word or
    "(A|B)", as in the classic encoding."""
    d = fd.default
    if d == fd.none_word:
        return [False] * len(fd.words)
    if fd.all_word and d == fd.all_word:
        return [True] * len(fd.words)
    names = d[1:-1].split("|") if d.startswith("(") and d.endswith(")") else [d]
    for name in names:
        if name not in fd.words:
            raise TableError("%s: %r is not a flag word of %s" % (where, name, fd.name))
    return [w in names for w in fd.words]


def enum_index(fd, where):
    word = fd.default
    if len(word) >= 2 and word[0] == '"' and word[-1] == '"':
        word = word[1:-1]
    if word not in fd.words:
        raise TableError("%s: the default %r is not one of the words of %s" % (where, word, fd.name))
    return fd.words.index(word)


def words_array(node, fd):
    return "%s_%sWords" % (node.cpp_class, fd.name)


def multi_items(fd, where):
    d = fd.default.strip()
    if not (d.startswith("[") and d.endswith("]")):
        raise TableError("%s: a multiple-valued default is written in brackets" % where)
    inner = d[1:-1].strip()
    item = TYPES[fd.x3d_type][3]
    if not inner:
        return []
    if fd.x3d_type == "MFString":
        items = re.findall(r'"(?:[^"\\]|\\.)*"', inner)
        if ", ".join(items) != inner and " ".join(items) != inner:
            raise TableError("%s: MFString items are quoted strings separated by commas" % where)
        return items
    parts = [p.strip() for p in inner.split(",")]
    if item == "bool":
        return ["true" if p == "TRUE" else "false" for p in parts]
    if item == "Single":
        return [float_literal(p) for p in parts]
    if item == "Double":
        return [double_literal(p) for p in parts]
    if item == "Integer":
        return [str(int(p)) for p in parts]
    return [compound_literal(item, p, where) for p in parts]


def init_item_type(fd):
    item = TYPES[fd.x3d_type][3]
    return {"std::string": "std::string_view", "Integer": "std::int32_t"}.get(item, item)


def span_item_type(fd):
    item = TYPES[fd.x3d_type][3]
    return "std::int32_t" if item == "Integer" else item


# ---------------------------------------------------------------- code

def has_bbox(node):
    names = {f.name for f in node.fields if not f.is_event}
    return "bboxCenter" in names and "bboxSize" in names


def has_accessors(node, fd):
    if fd.is_event or "noaccessor" in fd.flags or fd.x3d_type in NO_ACCESSOR_TYPES:
        return False
    return not (has_bbox(node) and fd.name in ("bboxCenter", "bboxSize"))


def accessor_decls(node, fd):
    """Declarations of the typed accessors of one field (header lines)."""
    if not has_accessors(node, fd):
        return []
    kind = TYPES[fd.x3d_type][1]
    c = fd.cap
    if fd.enum:
        return ["%s %s() const;" % (fd.enum[0], c), "void Set%s(%s Value);" % (c, fd.enum[0])]
    if kind in ("single", "rotation", "matrix"):
        vt = TYPES[fd.x3d_type][2]
        param = "const %s &" % vt if vt not in ("bool", "Single", "Double", "Integer") else vt + " "
        return ["%s %s() const;" % (vt, c), "void Set%s(%sValue);" % (c, param)]
    if kind == "node":
        rt = node_read_type(fd)
        return ["%s *%s() const;" % (rt, c), "void Set%s(%s *Value);" % (c, rt)]
    if kind == "multi":
        item = span_item_type(fd)
        return ["void Set%s(std::span<const %s> Value);" % (c, item),
                "void Set%s(const %s &Value);" % (c, TYPES[fd.x3d_type][4])]
    if kind == "mfnode":
        return ["void Set%s(std::span<TX3DNode *const> Value);" % c,
                "void Set%s(std::initializer_list<TX3DNode *> Value)" % c,
                "{",
                "  Set%s(std::span<TX3DNode *const>(Value.begin(), Value.size()));" % c,
                "}"]
    raise TableError("no accessors for %s" % fd.x3d_type)


def node_read_type(fd):
    if len(fd.accepts) == 1 and not fd.functionality:
        return fd.accepts[0]
    return "TX3DNode"


def accessor_defs(node, fd):
    if not has_accessors(node, fd):
        return []
    kind = TYPES[fd.x3d_type][1]
    c = fd.cap
    cls = node.cpp_class
    m = fd.member
    out = []
    if fd.enum:
        out.append("%s %s::%s() const\n{\n  return static_cast<%s>(%s->EnumValue());\n}\n"
                   % (fd.enum[0], cls, c, fd.enum[0], m))
        out.append("void %s::Set%s(%s Value)\n{\n  %s->SendEnumValue(static_cast<Integer>(Value));\n}\n"
                   % (cls, c, fd.enum[0], m))
    elif kind in ("single", "rotation", "matrix"):
        vt = TYPES[fd.x3d_type][2]
        param = "const %s &" % vt if vt not in ("bool", "Single", "Double", "Integer") else vt + " "
        out.append("%s %s::%s() const\n{\n  return %s->Value();\n}\n" % (vt, cls, c, m))
        out.append("void %s::Set%s(%sValue)\n{\n  %s->Send(Value);\n}\n" % (cls, c, param, m))
    elif kind == "node":
        rt = node_read_type(fd)
        if rt == "TX3DNode":
            out.append("TX3DNode *%s::%s() const\n{\n  return %s->Value();\n}\n" % (cls, c, m))
        else:
            out.append("%s *%s::%s() const\n{\n  return dynamic_cast<%s *>(%s->Value());\n}\n"
                       % (rt, cls, c, rt, m))
        out.append("void %s::Set%s(%s *Value)\n{\n  %s->Send(Value);\n}\n" % (cls, c, rt, m))
    elif kind == "multi":
        item = span_item_type(fd)
        out.append("void %s::Set%s(std::span<const %s> Value)\n{\n  %s->SendArray(Value);\n}\n"
                   % (cls, c, item, m))
        out.append("void %s::Set%s(const %s &Value)\n{\n  %s->SendList(Value);\n}\n"
                   % (cls, c, TYPES[fd.x3d_type][4], m))
    elif kind == "mfnode":
        out.append("void %s::Set%s(std::span<TX3DNode *const> Value)\n{\n  %s->SendArray(Value);\n}\n"
                   % (cls, c, m))
    return out


def describe(fd):
    if fd.is_event:
        return "event %s: %s, %s." % (fd.name, fd.x3d_type, fd.access)
    text = "%s: %s, %s, %s, %s" % (fd.name, fd.x3d_type, fd.access, fd.default, fd.change)
    extra = []
    if fd.accepts:
        extra.append("accepts " + ", ".join(fd.accepts))
    if fd.functionality:
        extra.append("accepts nodes with the functionality " + fd.functionality)
    if fd.words and fd.x3d_type == "SFEnum":
        extra.append("one of " + ", ".join(fd.words))
    if fd.words and fd.x3d_type == "SFBitMask":
        extra.append("flags " + ", ".join(fd.words) + "; none " + fd.none_word +
                     ("; all " + fd.all_word if fd.all_word else ""))
    for flag, words in (("nonnegative", "non-negative"), ("angle", "angle"), ("weak", "weak link"),
                        ("moveshapes", "moves shape associations"), ("breaklines", "written a face a line"),
                        ("extension", "extension")):
        if flag in fd.flags:
            extra.append(words)
    for name, version in fd.alt_names:
        extra.append("also %s %s" % ("read as" if version == 0 else "written in version %d as" % version, name))
    return text + "".join("; " + e for e in extra) + "."


class CreationStatics:
    """The names and accepted-class lists of one CreateFieldsAndEvents, kept in statics
    so that every node made after the first uses them as they are."""

    def __init__(self):
        self.names = []
        self.accepts = []
        self.requests = []
        self.event_requests = []

    def name(self, text):
        if text not in self.names:
            self.names.append(text)
        return "Names[%d]" % self.names.index(text)

    def classes(self, classes):
        if classes not in self.accepts:
            self.accepts.append(classes)
        return "Accepts[%d]" % self.accepts.index(classes)

    def request(self, text):
        self.requests.append(text)
        return "Requests[%d]" % (len(self.requests) - 1)

    def event_request(self, text):
        self.event_requests.append(text)
        return "EventRequests[%d]" % (len(self.event_requests) - 1)

    def lines(self):
        result = []
        if self.names:
            result.append("static const TX3DName Names[] = {%s};" % ", ".join('"%s"' % n for n in self.names))
        if self.accepts:
            result.append("static const TX3DNodeClassesList *const Accepts[] = {%s};" % ", ".join(
                "X3DSharedNodeClasses({%s})" % c for c in self.accepts))
        if self.requests:
            result.append("static const TX3DFieldOnRequest Requests[] = {")
            result.extend("    " + r + "," for r in self.requests)
            result.append("};")
        if self.event_requests:
            result.append("static const TX3DEventOnRequest EventRequests[] = {")
            result.extend("    " + r + "," for r in self.event_requests)
            result.append("};")
        return result


def on_request(fd):
    """Whether the field is made on its first use: every field but those answering to
    more than one other name."""
    return not fd.is_event and len(fd.alt_names) <= 1


def creation_lines(node, fd, where, statics):
    m = fd.member
    name = statics.name(fd.name)
    exposed = "true" if fd.access == "inputOutput" else "false"
    if fd.is_event:
        inp = "true" if fd.access == "inputOnly" else "false"
        if fd.receive:
            # Made on its first use, with the node's receiver.
            request = statics.event_request(
                '{"%s", [](TX3DNode &N) -> TX3DEvent * { auto &Self = static_cast<%s &>(N); '
                'auto *E = new %s(&N, %s, %s); '
                'E->AddNotification(TX3DEventReceive::Method<&%s::%s>(&Self)); %s = E; return E; }}' % (
                    fd.name, node.cpp_class, fd.field_class, name, inp, node.cpp_class, fd.receive,
                    "Self." + m))
            return ["AddEventOnRequest(%s);" % request]
        return ['%s = AddEvent(new %s(this, %s, %s));' % (m, fd.field_class, name, inp)]
    kind = TYPES[fd.x3d_type][1]
    if fd.enum:
        ctor = 'new TSFStringEnum(this, %s, %s, %s, %d)' % (exposed, name, fd.enum[1], fd.enum[2])
    elif kind in ("single", "rotation", "matrix"):
        ctor = 'new %s(this, %s, %s, %s)' % (fd.field_class, exposed, name, single_default(fd, where))
    elif kind == "image":
        if fd.default != "0 0 0":
            raise TableError("%s: an SFImage default is the empty image 0 0 0" % where)
        ctor = 'new TSFImage(this, %s, %s)' % (exposed, name)
    elif kind == "words":
        ctor = 'new TSFEnum(this, %s, %s, %s, %d)' % (exposed, name, words_array(node, fd),
                                                        enum_index(fd, where))
    elif kind == "bitmask":
        ctor = 'new TSFBitMask(this, %s, %s, %s, "%s", "%s", %sDefault)' % (
            exposed, name, words_array(node, fd), fd.none_word, fd.all_word, words_array(node, fd))
    elif kind in ("node", "mfnode"):
        if fd.default not in ("NULL", "[ ]", "[]"):
            raise TableError("%s: node fields default to NULL or [ ]" % where)
        if fd.functionality:
            ctor = '%s::CreateForFunctionality(this, %s, %s, %s::StaticClass())' % (
                fd.field_class, exposed, name, fd.functionality)
        else:
            classes = ", ".join("%s::StaticClass()" % a for a in fd.accepts)
            ctor = 'new %s(this, %s, %s, %s)' % (fd.field_class, exposed, name, statics.classes(classes))
    else:
        items = multi_items(fd, where)
        ctor = 'new %s(this, %s, %s, std::initializer_list<%s>{%s})' % (
            fd.field_class, exposed, name, init_item_type(fd), ", ".join(items))
    if on_request(fd):
        made = ctor.replace("(this, ", "(&N, ", 1)
        if fd.functionality:
            made += ".release()"
        body = ["auto *F = %s;" % made, "F->SetChangeKind(%s);" % fd.change]
        if "nonnegative" in fd.flags:
            body.append("F->SetMustBeNonnegative(true);")
        if "angle" in fd.flags:
            body.append("F->SetAngle(true);")
        if "weak" in fd.flags:
            body.append("F->SetWeakLink(true);")
        if "moveshapes" in fd.flags:
            body.append("F->SetOnBeforeValueChange(TNodeChangeEvent::Method<"
                        "&TX3DNode::MoveShapeAssociationsOnChange>(&N));")
        if "breaklines" in fd.flags:
            body.append("F->SetBreakLineAfterNegative(true);")
        body.append("return F;")
        field_kind = {"node": "TX3DFieldOnRequest::fkSFNode", "mfnode": "TX3DFieldOnRequest::fkMFNode"}
        tail = ""
        if fd.alt_names:
            also, version = fd.alt_names[0]
            tail = ", %s, &%s, %d" % (field_kind.get(kind, "TX3DFieldOnRequest::fkValue"), statics.name(also),
                                     version)
        elif kind in field_kind:
            tail = ", " + field_kind[kind]
        request = statics.request("{%s, [](TX3DNode &N) -> TX3DField * { %s }%s}" % (
            name, " ".join(body), tail))
        return ["AddFieldOnRequest(%s, %s);" % (m, request)]
    lines = ["%s = AddField(%s, %s);" % (m, ctor, fd.change)]
    if "nonnegative" in fd.flags:
        lines.append("%s->SetMustBeNonnegative(true);" % m)
    if "angle" in fd.flags:
        lines.append("%s->SetAngle(true);" % m)
    if "weak" in fd.flags:
        lines.append("%s->SetWeakLink(true);" % m)
    if "moveshapes" in fd.flags:
        lines.append("%s->SetOnBeforeValueChange(TNodeChangeEvent::Method<&TX3DNode::MoveShapeAssociationsOnChange>"
                     "(this));" % m)
    if "breaklines" in fd.flags:
        lines.append("%s->SetBreakLineAfterNegative(true);" % m)
    for name, version in fd.alt_names:
        lines.append('%s->AddAlternativeName(%s, %d);' % (m, statics.name(name), version))
    return lines


REQUEST_LINE_RE = re.compile(r"^AddFieldOnRequest\((\w+), Requests\[(\d+)\]\);$")


def grouped_requests(lines):
    """Fields made on request added one after another go in one AddFieldsOnRequest."""
    result = []
    run = []

    def flush():
        if len(run) == 1:
            result.append("AddFieldOnRequest(%s, Requests[%d]);" % run[0])
        elif run:
            result.append("AddFieldsOnRequest(Requests + %d, {%s});" % (
                run[0][1], ", ".join("&" + member for member, _ in run)))
        run.clear()

    for line in lines:
        m = REQUEST_LINE_RE.match(line)
        if m and (not run or int(m.group(2)) == run[-1][1] + 1):
            run.append((m.group(1), int(m.group(2))))
            continue
        flush()
        if m:
            run.append((m.group(1), int(m.group(2))))
        else:
            result.append(line)
    flush()
    return result


def forward_classes(table):
    names = {"TZelmarStringList", "TBox3D"}
    for node in table.nodes:
        for fd in node.fields:
            names.add(fd.field_class)
            if not fd.is_event and fd.x3d_type in TYPES:
                kind = TYPES[fd.x3d_type][1]
                if kind == "multi":
                    names.add(TYPES[fd.x3d_type][4])
                if kind == "node":
                    names.add(node_read_type(fd))
    names.discard("TX3DNode")
    # Classes of this table are declared too: a field may name one defined further down.
    return sorted(names)


def members_macro(node):
    return "ZELMAR_X3D_MEMBERS_OF_" + node.cpp_class


def generate(table, table_path):
    comp = table.component
    src_name = "engine/x3d/nodes/tables/%s.txt" % comp
    h = []
    h.append("#pragma once")
    h.append("// Generated by tools/x3d_nodes/x3d_node_tables.py from %s: do not edit." % src_name)
    h.append("")
    h.append("#include <initializer_list>")
    h.append("#include <span>")
    h.append("#include <string>")
    h.append("")
    h.append('#include "engine/math/vectors_generic.h"')
    for inc in table.includes:
        h.append('#include "%s"' % inc)
    h.append("")
    h.append("namespace zelmar {")
    h.append("")
    for name in forward_classes(table):
        h.append("%s %s;" % ("struct" if name == "TBox3D" else "class", name))
    h.append("")
    members_file = "engine/x3d/nodes/x3d_nodes_%s_members.inc" % comp
    for node in table.nodes:
        h.append('/* "%s". */' % node.x3d_name)
        h.append("class %s : public %s {" % (node.cpp_class, node.parent))
        h.append("  ZELMAR_X3D_NODE_CLASS(%s, %s)" % (node.cpp_class, node.parent))
        h.append("public:")
        for fd in node.fields:
            h.append("  /* %s */" % describe(fd))
            if on_request(fd):
                h.append("  TX3DFieldMember<%s> %s;" % (fd.field_class, fd.member))
            else:
                h.append("  %s *%s = nullptr;" % (fd.field_class, fd.member))
        for fd in node.fields:
            for line in accessor_decls(node, fd):
                h.append("  " + line)
        if has_bbox(node):
            h.append("  /* bboxCenter and bboxSize as a box (empty when a size component is negative). */")
            h.append("  TBox3D BBox() const;")
            h.append("  void SetBBox(const TBox3D &Value);")
        if any("extension" in f.flags for f in node.fields) or "extensiontype" in node.flags:
            h.append("  void ListUsedExtensions(TZelmarStringList &List) const override;")
        h.append("")
        h.append("protected:")
        h.append("  void CreateFieldsAndEvents() override;")
        if "members" in node.flags:
            h.append("")
            h.append("#define %s" % members_macro(node))
            h.append('#include "%s"' % members_file)
            h.append("#undef %s" % members_macro(node))
        h.append("};")
        h.append("")
    h.append("} // namespace zelmar")
    h.append("")

    c = []
    c.append("// Generated by tools/x3d_nodes/x3d_node_tables.py from %s: do not edit." % src_name)
    c.append('#include "engine/x3d/nodes/x3d_nodes_%s_generated.h"' % comp)
    c.append("")
    c.append('#include "engine/math/boxes.h"')
    c.append('#include "engine/x3d/core/x3d_fields_node.h"')
    c.append('#include "engine/x3d/core/x3d_nodes_manager.h"')
    c.append('#include "engine/x3d/fields/x3d_fields_multiple.h"')
    c.append('#include "engine/x3d/nodes/x3d_nodes_registration.h"')
    used = {f.x3d_type for n in table.nodes for f in n.fields}
    if used & {"SFImage"}:
        c.append('#include "engine/x3d/fields/x3d_fields_image.h"')
    if used & {"XFAny"} or any(f.receive for n in table.nodes for f in n.fields):
        c.append('#include "engine/x3d/fields/x3d_events.h"')
    if used & {"SFEnum", "SFBitMask"}:
        c.append('#include "engine/x3d/fields/x3d_fields_vrml1.h"')
    if any(l.startswith("SFMatrix") for l in used):
        c.append('#include "engine/x3d/fields/x3d_fields_matrix.h"')
    if any("extensiontype" in n.flags for n in table.nodes):
        c.append('#include "engine/base/string_list.h"')
    for inc in table.cpp_includes:
        c.append('#include "%s"' % inc)
    c.append("")
    c.append("namespace zelmar {")
    c.append("")
    arrays = []
    for node in table.nodes:
        for fd in node.fields:
            if fd.words and not fd.is_event:
                where = "%s:%d" % (table_path, fd.line_no)
                arrays.append("const char *const %s[] = {%s};" % (
                    words_array(node, fd), ", ".join('"%s"' % w for w in fd.words)))
                if fd.x3d_type == "SFBitMask":
                    arrays.append("const bool %sDefault[] = {%s};" % (words_array(node, fd), ", ".join(
                        "true" if f else "false" for f in bitmask_flags(fd, where))))
    if arrays:
        c.append("namespace {")
        c.extend(arrays)
        c.append("} // namespace")
        c.append("")
    for node in table.nodes:
        if "abstract" in node.flags:
            c.append('ZELMAR_X3D_ABSTRACT_NODE_CLASS_INFO(%s, %s, "%s")' % (
                node.cpp_class, node.parent, node.x3d_name))
            continue
        c.append('ZELMAR_X3D_NODE_CLASS_INFO_EX(%s, %s, "%s", %s, %s)' % (
            node.cpp_class, node.parent, node.x3d_name, node.version or "nullptr",
            "false" if "novrml1children" in node.flags else "true"))
    c.append("")
    for node in table.nodes:
        cls = node.cpp_class
        c.append("void %s::CreateFieldsAndEvents()\n{" % cls)
        statics = CreationStatics()
        lines = []
        for fd in node.fields:
            where = "%s:%d" % (table_path, fd.line_no)
            lines.extend(creation_lines(node, fd, where, statics))
        lines = grouped_requests(lines)
        if node.container:
            lines.append('SetDefaultContainerField(%s);' % statics.name(node.container))
        c.extend("  " + line for line in statics.lines())
        c.append("  %s::CreateFieldsAndEvents();" % node.parent)
        c.extend("  " + line for line in lines)
        c.append("}")
        c.append("")
        for fd in node.fields:
            c.extend(accessor_defs(node, fd))
        if has_bbox(node):
            c.append("TBox3D %s::BBox() const\n{\n  return TBox3D::FromCenterSize(FdBboxCenter->Value(), "
                     "FdBboxSize->Value());\n}\n" % cls)
            c.append("void %s::SetBBox(const TBox3D &Value)\n{\n  TVector3 Center, Size;\n"
                     "  Value.ToCenterSize(Center, Size);\n  FdBboxCenter->Send(Center);\n"
                     "  FdBboxSize->Send(Size);\n}\n" % cls)
        ext = [f for f in node.fields if "extension" in f.flags]
        if ext or "extensiontype" in node.flags:
            c.append("void %s::ListUsedExtensions(TZelmarStringList &List) const\n{" % cls)
            c.append("  %s::ListUsedExtensions(List);" % node.parent)
            if "extensiontype" in node.flags:
                c.append("  List.Add(X3DType());")
            for f in ext:
                c.append("  ListExtensionField(List, *%s);" % f.member)
            c.append("}\n")
    if table.register:
        c.append("void %s()\n{" % table.register)
        c.append("  NodesManager()->RegisterNodeClasses({")
        c.append(",\n".join("      %s::StaticClass()" % n.cpp_class for n in table.nodes
                             if "abstract" not in n.flags) + "});")
        c.append("}")
        c.append("")
    c.append("} // namespace zelmar")
    c.append("")
    return "\n".join(h), "\n".join(c)


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


DECLARED_CLASS_RE = re.compile(r"\bclass\s+(\w+)\s*[:{]")
DECLARED_NODE_CLASS_RE = re.compile(r"ZELMAR_X3D_NODE_CLASS(_INFO(?:_EX)?)?\(\s*(\w+)\s*,")
DEFINED_FIELDS_RE = re.compile(r"\b(\w+)::CreateFieldsAndEvents\b")
MEMBERS_BLOCK_RE = re.compile(r"(?=#ifdef ZELMAR_X3D_MEMBERS_OF_(\w+)\b(.*?)#endif)", re.S)


def check_hand_written(tables_dir, nodes_dir):
    """Names that a table generates must not also be declared by hand."""
    problems = []
    generated = {}
    for name in sorted(os.listdir(tables_dir)):
        if name.endswith(".txt"):
            table = parse_table(os.path.join(tables_dir, name))
            for node in table.nodes:
                generated[node.cpp_class] = table
    for name in sorted(os.listdir(nodes_dir)):
        path = os.path.join(nodes_dir, name)
        if not (name.endswith(".h") or name.endswith(".inc") or name.endswith(".cpp")):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        # The class names the file declares, found in one pass each.
        declared = set(DECLARED_CLASS_RE.findall(text))
        declared.update(m.group(2) for m in DECLARED_NODE_CLASS_RE.finditer(text))
        declared.update(DEFINED_FIELDS_RE.findall(text))
        for cls, table in generated.items():
            if cls in declared:
                problems.append("%s: declares %s, which tables/%s.txt generates" % (path, cls, table.component))
        if name.endswith(".inc"):
            # A members fragment may not repeat a generated field member or accessor.
            # (A lookahead, so that a block starting inside another is found too.)
            blocks = {}
            for m in MEMBERS_BLOCK_RE.finditer(text):
                blocks.setdefault(m.group(1), []).append(m.group(2))
            for cls, table in generated.items():
                if cls not in blocks:
                    continue
                node = next(n for n in table.nodes if n.cpp_class == cls)
                for body in blocks[cls]:
                    for fd in node.fields:
                        if re.search(r"\b%s\b" % fd.member, body):
                            problems.append("%s: %s repeats the generated member %s" % (path, cls, fd.member))
                        if re.search(r"\b(Set)?%s\s*\(" % fd.cap, body) and accessor_decls(node, fd):
                            problems.append("%s: %s repeats a generated accessor of %s" % (path, cls, fd.name))
    return problems


def main(argv):
    try:
        if len(argv) == 4 and argv[1] == "--check-hand-written":
            problems = check_hand_written(argv[2], argv[3])
            for p in problems:
                print(p, file=sys.stderr)
            return 1 if problems else 0
        if len(argv) != 3:
            print(__doc__, file=sys.stderr)
            return 2
        table = parse_table(argv[1])
        header, source = generate(table, argv[1])
        os.makedirs(argv[2], exist_ok=True)
        base = os.path.join(argv[2], "x3d_nodes_%s_generated" % table.component)
        write_if_changed(base + ".h", header)
        write_if_changed(base + ".cpp", source)
        return 0
    except TableError as e:
        print("x3d_node_tables: %s" % e, file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
