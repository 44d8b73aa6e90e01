#!/usr/bin/env python3
"""Generates the IFC entity classes from the class tables.

Usage: ifc_class_tables.py [--check] OUTDIR MEMBERS TABLE...

Reads the tables (engine/ifc/tables/*.txt, format described at the top of each
table) and the hand-written members (engine/ifc/ifc_class_members.inc), and
writes into OUTDIR:
  engine/ifc/ifc_classes.h            enumerations, list classes, class declarations
  ifc_classes_<group>_<n>.cpp         constructors, destructors, property tables
  ifc_registered_classes.cpp          the classes a JSON "type" can create
A file is rewritten only when its text changes, so unchanged output does not
rebuild. With --check nothing is written: the exit status is 1 when a file in
OUTDIR differs from what the tables give (edited by hand, or stale).
Standard library only.
"""

import os
import re
import sys

SCALARS = {  # kind: (C++ type, initialiser, publish function)
    'string': ('std::string', None, 'IfcPublishString'),
    'single': ('Single', '0', 'IfcPublishSingle'),
    'int64': ('Int64', '0', 'IfcPublishInt64'),
    'integer': ('Integer', '0', 'IfcPublishInteger'),
    'boolean': ('bool', 'false', 'IfcPublishBoolean'),
    'dimension': ('TIfcDimensionCount', '0', 'IfcPublishDimensionCount'),
}
CONTAINERS = {  # kind without item class: C++ class
    'strings': 'TZelmarStringList',
    'integers': 'TIntegerList',
    'vector2s': 'TVector2List',
    'vector3s': 'TVector3List',
    'vector3integers': 'TVector3IntegerList',
    'vector3': 'TZelmarVector3PersistentSimple',
}
OPTIONS = {'inherited', 'writable', 'always', 'default=true'}
PARTS_PER_GROUP = 2


class TableError(Exception):
    pass


class Prop:
    def __init__(self, name, kind, typ, opts):
        self.name, self.kind, self.type, self.opts = name, kind, typ, opts
        self.field = 'F' + name
        self.init = None
        for o in opts:
            if o.startswith('field='):
                self.field = 'F' + o[6:]
            elif o.startswith('init='):
                self.init = o[5:]
            elif o not in OPTIONS:
                raise TableError(f'unknown option "{o}" of {name}')

    @property
    def inherited(self):
        return 'inherited' in self.opts

    @property
    def writable(self):
        return 'writable' in self.opts

    def cpp_type(self):
        """The C++ type of the value (containers: the container class)."""
        if self.kind in SCALARS:
            return SCALARS[self.kind][0]
        if self.kind == 'enum':
            return self.type
        if self.kind == 'ref':
            return self.type + ' *'
        if self.kind == 'list':
            return self.type
        if self.kind == 'objects':
            return f'TIfcGenericList<{self.type}>'
        return CONTAINERS[self.kind]

    def is_container(self):
        return self.kind in ('list', 'objects') or self.kind in CONTAINERS

    def published_type_name(self):
        if self.kind == 'objects':
            return f'TObjectList<{self.type}>'
        return self.cpp_type()


class Class:
    def __init__(self, name, parent, flags, group):
        self.name, self.parent, self.group = name, parent, group
        self.props = []
        self.inits = []
        self.globalid = 'globalid' in flags
        self.registered = 'unregistered' not in flags
        for f in flags:
            if f not in ('globalid', 'unregistered'):
                raise TableError(f'unknown class flag "{f}" of {name}')


class Model:
    def __init__(self):
        self.enums = []  # (name, [values])
        self.lists = []  # (list class, item class)
        self.classes = []
        self.groups = []


def read_tables(paths):
    m = Model()
    cls = None
    for path in paths:
        group = os.path.basename(path).removeprefix('ifc_').removesuffix('_classes.txt')
        m.groups.append(group)
        with open(path, encoding='utf-8') as f:
            for number, raw in enumerate(f, 1):
                line = raw.split('#', 1)[0].rstrip()
                if not line.strip():
                    continue
                where = f'{path}:{number}'
                words = line.split()
                try:
                    if not line[0].isspace():
                        cls = None
                        head, _, rest = line.partition(':')
                        hw = head.split()
                        rest = rest.split()
                        if len(hw) != 2 or not rest:
                            raise TableError('expected "enum|list|class NAME: ..."')
                        if hw[0] == 'enum':
                            m.enums.append((hw[1], rest))
                        elif hw[0] == 'list':
                            m.lists.append((hw[1], rest[0]))
                        elif hw[0] == 'class':
                            cls = Class(hw[1], rest[0], rest[1:], group)
                            m.classes.append(cls)
                        else:
                            raise TableError(f'unknown entry "{hw[0]}"')
                    elif cls is None:
                        raise TableError('property outside a class')
                    elif words[0] == 'init':
                        field, _, value = line.strip()[5:].partition(' ')
                        cls.inits.append((field, value.strip()))
                    else:
                        kind = words[1]
                        needs_type = kind in ('enum', 'ref', 'list', 'objects')
                        typ = words[2] if needs_type else ''
                        opts = words[3:] if needs_type else words[2:]
                        if kind not in SCALARS and kind not in CONTAINERS and not needs_type:
                            raise TableError(f'unknown kind "{kind}"')
                        cls.props.append(Prop(words[0], kind, typ, opts))
                except (TableError, IndexError) as e:
                    raise TableError(f'{where}: {e}') from None
    check(m)
    return m


def check(m):
    names = set()
    for c in m.classes:
        if c.name in names:
            raise TableError(f'class {c.name} twice')
        if c.parent not in names and c.parent != 'TIfcPersistent':
            raise TableError(f'{c.name}: parent {c.parent} not declared before it')
        names.add(c.name)
        pnames = [p.name for p in c.props]
        if len(set(pnames)) != len(pnames):
            raise TableError(f'{c.name}: a property twice')
    enums = dict(m.enums)
    lists = dict(m.lists)
    for c in m.classes:
        for p in c.props:
            if p.kind == 'enum' and p.type not in enums:
                raise TableError(f'{c.name}.{p.name}: unknown enumeration {p.type}')
            if p.init and p.init not in enums.get(p.type, []):
                raise TableError(f'{c.name}.{p.name}: init is no value of {p.type}')
            if p.kind == 'list' and p.type not in lists:
                raise TableError(f'{c.name}.{p.name}: unknown list class {p.type}')
            if p.kind in ('ref', 'objects') and p.type not in names and p.type != 'TIfcPersistent':
                raise TableError(f'{c.name}.{p.name}: unknown class {p.type}')


def read_members(path):
    """Hand-written members: '@Class public|protected' starts a section."""
    res = {}
    key = None
    with open(path, encoding='utf-8') as f:
        for line in f:
            if line.startswith('@'):
                name, section = line[1:].split()
                key = (name, section)
                res.setdefault(key, [])
            elif key is not None:
                res[key].append(line.rstrip('\n'))
            elif line.strip() and not line.startswith('//'):
                raise TableError(f'{path}: text before the first @Class section')
    for k in res:
        while res[k] and not res[k][-1].strip():
            res[k].pop()
    return res


def accessors(c, p):
    if p.inherited:
        return []
    t = p.cpp_type()
    if p.is_container():
        out = [f'{t} *{p.name}() const {{ return {p.field}.get(); }}']
        if p.writable:
            out += ['/* Replaces the items with those of Value (nullptr: clears). */',
                    f'void Set{p.name}({t} *Value);']
        return out
    if p.kind == 'string':
        over = ' override' if p.name == 'Name' else ''
        return [f'const std::string &{p.name}() const {{ return {p.field}; }}',
                f'void Set{p.name}(const std::string &Value){over} {{ {p.field} = Value; }}']
    sp = '' if t.endswith('*') else ' '
    out = [f'{t}{sp}{p.name}() const {{ return {p.field}; }}',
           f'void Set{p.name}({t}{sp}Value) {{ {p.field} = Value; }}']
    if p.name == 'Name':
        out.append('using TIfcPersistent::SetName;')
    return out


def field(c, p, enums):
    if p.inherited or any(q.field == p.field for q in c.props[:c.props.index(p)]):
        return []
    t = p.cpp_type()
    if p.is_container():
        return [f'std::unique_ptr<{t}> {p.field};']
    if p.kind == 'enum':
        return [f'{t} {p.field} = {t}::{enums[t][0]};']
    if p.kind == 'ref':
        return [f'{t}{p.field} = nullptr;']
    init = SCALARS[p.kind][1]
    return [f'{t} {p.field}' + (f' = {init};' if init else ';')]


def header(m, members):
    enums = dict(m.enums)
    o = ['#pragma once',
         '// Generated by tools/ifc/ifc_class_tables.py from engine/ifc/tables; do not edit.',
         '', '#include <memory>', '#include <span>', '#include <string>', '',
         '#include "engine/ifc/ifc_persistent.h"', '', 'namespace zelmar {', '',
         'class TZelmarStringList;', 'class TIntegerList;', 'class TVector2List;', 'class TVector3List;',
         'class TVector3IntegerList;', 'struct TBox3D;', 'class TZelmarVector3PersistentSimple;', '']
    for name, values in m.enums:
        o.append(f'enum class {name} : std::uint8_t {{ {", ".join(values)} }};')
        o.append(f'inline constexpr const char *{name}Names[] = {{'
                 + ', '.join(f'"{v}"' for v in values) + '};')
        o.append(f'constexpr TEnumTypeInfo EnumTypeInfo({name}) {{ return {{"{name}", {name}Names}}; }}')
    o.append('')
    o += [f'class {c.name};' for c in m.classes]
    o.append('')
    for name, item in m.lists:
        o.append(f'class {name} : public TIfcGenericList<{item}> {{ ZELMAR_CLASS_NAME({name}) }};')
    for c in m.classes:
        o += ['', f'class {c.name} : public {c.parent} {{', f'  ZELMAR_IFC_CLASS({c.name}, {c.parent})',
              'public:']
        if c.globalid:
            o.append('  bool WantsGlobalId() const override { return true; }')
        for p in c.props:
            o += ['  ' + s for s in accessors(c, p)]
        o += members.get((c.name, 'public'), [])
        fields = [s for p in c.props for s in field(c, p, enums)]
        fields = ['  ' + s for s in fields] + members.get((c.name, 'protected'), [])
        if fields:
            o += ['protected:'] + fields
        o.append('};')
    o += ['', '} // namespace zelmar', '']
    return '\n'.join(o)


def definitions(c):
    o = ['', f'ZELMAR_IFC_CLASS_INFO({c.name}, {c.parent})', '',
         f'{c.name}::{c.name}(TComponent *AOwner) : {c.parent}(AOwner)', '{']
    for p in c.props:
        if p.is_container() and not p.inherited:
            arg = 'nullptr' if p.kind == 'vector3' else ''
            o.append(f'  {p.field} = std::make_unique<{p.cpp_type()}>({arg});')
        elif p.kind == 'boolean' and 'default=true' in p.opts:
            o.append(f'  {p.field} = true;')
        elif p.init:
            o.append(f'  {p.field} = {p.type}::{p.init};')
    for f, v in c.inits:
        o.append(f'  {f} = {v};')
    o += ['}', '', f'{c.name}::~{c.name}() = default;', '']
    for p in c.props:
        if p.writable:
            t = p.cpp_type()
            o += [f'void {c.name}::Set{p.name}({t} *Value)', '{',
                  f'  IfcAssignContainer(*{p.field}, Value);', '}', '']
    o.append(f'void {c.name}::Publish(TPublishedTable &{"T" if c.props else ""})')
    o.append('{')
    for p in c.props:
        fld = f'IfcField(&{c.name}::{p.field})'
        if p.is_container():
            o.append(f'  IfcPublishContainer(T, "{p.name}", {fld}, "{p.published_type_name()}", '
                     f'{"true" if p.writable else "false"});')
        elif p.kind == 'enum':
            o.append(f'  IfcPublishEnum(T, "{p.name}", {fld});')
        elif p.kind == 'ref':
            o.append(f'  IfcPublishReference(T, "{p.name}", {fld});')
        elif p.kind == 'boolean':
            o.append(f'  IfcPublishBoolean(T, "{p.name}", {fld}, '
                     f'{"true" if "default=true" in p.opts else "false"});')
        elif p.kind == 'integer':
            o.append(f'  IfcPublishInteger(T, "{p.name}", {fld}, {"false" if "always" in p.opts else "true"});')
        else:
            o.append(f'  {SCALARS[p.kind][2]}(T, "{p.name}", {fld});')
    o.append('}')
    return o


def sources(m):
    head = ['// Generated by tools/ifc/ifc_class_tables.py from engine/ifc/tables; do not edit.', '',
            '#include "engine/base/string_list.h"', '#include "engine/base/typed_lists.h"',
            '#include "engine/files/persistent_vectors.h"', '#include "engine/ifc/ifc_classes.h"',
            '#include "engine/ifc/ifc_publish.h"', '#include "engine/math/vector_lists.h"', '',
            'namespace zelmar {']
    files = {}
    for g in m.groups:
        classes = [c for c in m.classes if c.group == g]
        size = (len(classes) + PARTS_PER_GROUP - 1) // PARTS_PER_GROUP
        for part in range(PARTS_PER_GROUP):
            o = list(head)
            for c in classes[part * size:(part + 1) * size]:
                o += definitions(c)
            o += ['', '} // namespace zelmar', '']
            files[f'ifc_classes_{g}_{part + 1}.cpp'] = '\n'.join(o)
    # TIfcPersistent (the base, written by hand) is registered too: a JSON "type"
    # of IfcPersistent is accepted like the rest.
    names = ['TIfcPersistent'] + [c.name for c in m.classes if c.registered]
    reg = sorted(names, key=lambda n: (n.lower(), n))
    o = ['// Generated by tools/ifc/ifc_class_tables.py from engine/ifc/tables; do not edit.',
         '// The IFC classes that a JSON "type" can create, by IFC type name.', '',
         '#include "engine/ifc/ifc_classes.h"', '#include "engine/ifc/ifc_file.h"',
         '#include "engine/ifc/ifc_publish.h"', '', 'namespace zelmar {', '',
         'const TIfcClassInfoFunc IfcRegisteredClasses[] = {']
    o += [f'    &{n}::StaticClassInfo,' for n in reg]
    o += ['};', '',
          'const std::size_t IfcRegisteredClassCount = sizeof(IfcRegisteredClasses) / '
          'sizeof(IfcRegisteredClasses[0]);', '', '} // namespace zelmar', '']
    files['ifc_registered_classes.cpp'] = '\n'.join(o)
    return files


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    try:
        with open(path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    with open(path + '.tmp', 'w', encoding='utf-8') as f:
        f.write(text)
    os.replace(path + '.tmp', path)


def main(argv):
    check_only = len(argv) > 1 and argv[1] == '--check'
    if check_only:
        argv = argv[:1] + argv[2:]
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    outdir, members_path, tables = argv[1], argv[2], argv[3:]
    try:
        m = read_tables(tables)
        members = read_members(members_path)
    except TableError as e:
        print(f'ifc_class_tables: {e}', file=sys.stderr)
        return 1
    known = {c.name for c in m.classes}
    for name, _ in members:
        if name not in known:
            print(f'ifc_class_tables: members of unknown class {name}', file=sys.stderr)
            return 1
    files = {'engine/ifc/ifc_classes.h': header(m, members)}
    files.update(sources(m))
    stale = []
    for name, text in files.items():
        path = os.path.join(outdir, name)
        if not check_only:
            write_if_changed(path, text)
            continue
        try:
            with open(path, encoding='utf-8') as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current != text:
            stale.append(path)
    for path in stale:
        print(f'ifc_class_tables: {path} differs from the tables (edited by hand or stale)',
              file=sys.stderr)
    return 1 if stale else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
