#!/usr/bin/env python3
"""Generates one component database's static tables from its catalogue file.

    gentables.py <catalogue file> <tables.cpp> <module.cpp> [--functions header ...]

The catalogue format is described in data/databases/README.md. The tables file
defines the module constant kxDatabase_<module>; the module file binds it as
the database that the library serves, so that tests can link the tables of
several databases into one program.

Every function the catalogue names (formatters, callbacks, function
attributes) must be bound: either the catalogue defines it from data
(slot-delay, element-select), or one of the given headers declares it, in the
namespace named after the database (that database's own code) or outside any
namespace (code several databases share). A name that is neither fails the
generation. The tables file includes the headers whose functions it uses.

A shared function declared as a template over `const SensitivityGains&` is
bound to the database's own gains: the catalogue's sensitivity-gains line
becomes a constant of the tables, and the function is instantiated with it.
"""

import argparse
import os
import re
import shlex
import struct
import sys

TEXT_TYPE = 0x301
VALUE_TYPES = {0x0001, 0x0002, 0x0004, 0x0101, 0x0102, 0x0104, 0x0404, TEXT_TYPE}
FLOAT_TYPE = 0x0404
MAX_COMPONENTS = 32

FUNCTION_ATTRIBUTES = {
    '_FNC_ElmSelect': 'KXElmSelectAttribute',
    '_FNC_SlotInDelay': 'KXSlotDelayAttribute',
    '_FNC_SlotOutDelay': 'KXSlotDelayAttribute',
}
# The amplifier mode value that selects the bridged copy of each element pair.
BRIDGE_MODE = 1
SLOT_DELAY_RATES = (44100, 48000, 88200, 96000)
SLOT_DELAY_FAILED = 'std::int32_t(0x80000000u)'
DECLARATION = re.compile(r'^\s*std::u?int32_t\s+([A-Za-z_]\w*)\s*\(')
NAMESPACE_OPEN = re.compile(r'^\s*namespace\s+([A-Za-z_]\w*)\s*\{')
NAMESPACE_CLOSE = re.compile(r'^\s*\}\s*//\s*namespace\b')
GAINS_TEMPLATE = re.compile(r'^\s*template\s*<\s*const\s+SensitivityGains\s*&\s*\w+\s*>\s*$')
GAINS_CONSTANT = 'sensitivityGains'


class CatalogueError(Exception):
    pass


class Param:
    pass


class Element:
    pass


class Component:
    pass


class Database:
    def __init__(self):
        self.components = []
        self.elements = []
        self.callbacks = {}
        self.cell = False
        self.second = False
        self.function_list = None
        self.item_ext = False
        self.field20 = 0
        self.columns = []
        self.slot_delays = {}
        self.selections = {}
        self.gains = None


def number(text):
    return int(text, 0)


def options(words, where):
    flags, values = set(), {}
    for word in words:
        if '=' in word:
            key, value = word.split('=', 1)
            values[key] = value
        else:
            flags.add(word)
    flags.discard('chosen')
    return flags, values


def parse_instances(text, count, where):
    entries = text.split(',')
    if len(entries) == 1:
        entries = entries * count
    if len(entries) != count:
        raise CatalogueError(f'{where}: {len(entries)} instance counts for {count} components')
    result = []
    for entry in entries:
        per_channel, channels = (entry.split('x') + [None])[:2] if 'x' in entry else ('1', entry)
        result.append((int(per_channel), int(channels)))
    return result


def parse_slot_delay(words, where):
    """{rate: delay} for the four rates, or {'any': delay}."""
    delays = {}
    for word in words:
        rate, delay = word.split('=', 1)
        delays[rate if rate == 'any' else int(rate)] = int(delay)
    if set(delays) != {'any'} and sorted(delays) != list(SLOT_DELAY_RATES):
        raise CatalogueError(f'{where}: a slot delay gives any= or each of {SLOT_DELAY_RATES}')
    return delays


def parse_param(words, where):
    p = Param()
    p.name = words[0]
    type_text = words[1]
    p.array = 0
    if '*' in type_text:
        type_text, array = type_text.split('*')
        p.array = int(array)
    p.type = number(type_text)
    if p.type not in VALUE_TYPES:
        raise CatalogueError(f'{where}: unknown value type {type_text}')
    flags, values = options(words[2:], where)
    p.edit = 'edit' in flags
    p.recalc = 'recalc' in flags
    p.derived = 'derived' in flags
    p.einput = 'einput' in flags
    p.unit = values.get('unit')
    p.format = values.get('format')
    p.disp = number(values.get('disp', '0'))
    is_float = p.type == FLOAT_TYPE
    convert = float if is_float else int
    if p.type == TEXT_TYPE:
        if 'len' not in values:
            raise CatalogueError(f'{where}: a text needs len=')
        p.minimum, p.maximum, p.default, p.step = 0, int(values['len']), '', 0
        p.size = p.maximum
        if not p.edit:
            raise CatalogueError(f'{where}: every text parameter carries edit')
        return p
    if 'range' not in values or 'default' not in values:
        raise CatalogueError(f'{where}: range= and default= are needed')
    low, high = values['range'].split('..')
    p.minimum, p.maximum = convert(low), convert(high)
    p.default = convert(values['default'])
    p.step = convert(values.get('step', '1'))
    if not p.minimum <= p.default <= p.maximum:
        raise CatalogueError(f'{where}: default outside the range')
    p.size = (p.type & 0xFF) * max(p.array, 1)
    return p


def parse(path):
    db = None
    element = None
    with open(path, encoding='ascii') as f:
        for number_, line in enumerate(f, 1):
            where = f'{path}:{number_}'
            words = shlex.split(line, comments=True)
            if not words:
                continue
            keyword, rest = words[0], words[1:]
            if keyword == 'database':
                if db:
                    raise CatalogueError(f'{where}: one database per file')
                db = Database()
                db.name, db.key, db.clsid = rest
                if db.key not in ('Components', 'Cards'):
                    raise CatalogueError(f'{where}: key must be Components or Cards')
                continue
            if db is None:
                raise CatalogueError(f'{where}: "{keyword}" before "database"')
            if keyword == 'tables':
                db.type_text, db.version = rest[0], rest[1]
                db.field20 = number(options(rest[2:], where)[1].get('field20', '0'))
            elif keyword == 'component-version':
                db.component_version = rest[0]
            elif keyword == 'row-type':
                db.row_type = rest[0]
            elif keyword == 'columns':
                db.columns = rest
            elif keyword == 'callbacks':
                flags, values = options(rest, where)
                db.cell = 'cell' in flags
                db.callbacks = {k: v for k, v in values.items() if k in ('init', 'component')}
                db.second = values.get('second') == 'empty'
            elif keyword == 'function-list':
                db.function_list = [tuple(word.split('=', 1)) for word in rest]
                for attribute, _ in db.function_list:
                    if attribute not in FUNCTION_ATTRIBUTES:
                        raise CatalogueError(f'{where}: unknown function attribute {attribute}')
            elif keyword == 'slot-delay':
                db.slot_delays[rest[0]] = parse_slot_delay(rest[1:], where)
            elif keyword == 'element-select':
                flags, values = options(rest[1:], where)
                db.selections[rest[0]] = ([int(v) for v in values['bridge'].split(',')],
                                          [int(v) for v in values['other'].split(',')], where)
            elif keyword == 'sensitivity-gains':
                values = options(rest, where)[1]
                if set(values) != {'normal', 'bridged', 'headroom'}:
                    raise CatalogueError(f'{where}: sensitivity-gains takes normal=, bridged= and headroom=')
                db.gains = tuple(int(values[k]) for k in ('normal', 'bridged', 'headroom'))
            elif keyword == 'item-ext':
                db.item_ext = True
            elif keyword == 'component':
                c = Component()
                count = len(db.columns)
                c.values = [int(v) for v in rest[:count]]
                c.display = rest[count]
                flags, values = options(rest[count + 1:], where)
                c.inputs = int(values.get('in', '0'))
                c.outputs = int(values.get('out', '0'))
                c.in_mask = [number(v) for v in values.get('inmask', '0,0').split(',')]
                c.out_mask = [number(v) for v in values.get('outmask', '0,0').split(',')]
                c.packed = int(values['packed']) if 'packed' in values else None
                c.resource = None
                db.components.append(c)
            elif keyword == 'resource':
                flags, values = options(rest, where)
                info = [int(v) for v in values['info'].split(',')]
                pairs = [v.split(':') for v in values['values'].split(',')]
                if len(info) != 5 or info[4] < 1:
                    raise CatalogueError(f'{where}: INFO takes five values, the last at least 1')
                db.components[-1].resource = (info, [(n, int(v)) for n, v in pairs])
            elif keyword == 'element':
                flags, values = options(rest[1:], where)
                element = Element()
                element.name = rest[0]
                element.size = int(values['size'])
                element.instances_text = values['instances']
                element.function = values.get('function')
                element.second = values.get('second') == 'empty'
                element.params = []
                element.where = where
                db.elements.append(element)
            elif keyword == 'param':
                if element is None:
                    raise CatalogueError(f'{where}: parameter outside an element')
                element.params.append(parse_param(rest, where))
            else:
                raise CatalogueError(f'{where}: unknown line "{keyword}"')
    check(db, path)
    return db


def check(db, path):
    if db is None or not db.components:
        raise CatalogueError(f'{path}: no database or no components')
    if len(db.components) > MAX_COMPONENTS:
        raise CatalogueError(f'{path}: more than {MAX_COMPONENTS} components')
    for element in db.elements:
        element.instances = parse_instances(element.instances_text, len(db.components), element.where)
        size = sum(p.size for p in element.params)
        if size != element.size:
            raise CatalogueError(f'{element.where}: parameters take {size} bytes, the element says {element.size}')
    for c in db.components:
        c.n = c.values[0]
        c.m = c.values[1] if len(c.values) > 1 else 1
        c.name = f'{db.type_text}_{c.n}x{c.m}'
        if len(c.name) >= 24:
            raise CatalogueError(f'{path}: component name {c.name} does not fit 24 bytes')
    for name, (bridge, other, where) in db.selections.items():
        if len(bridge) != len(other) or any(not 0 <= i < len(db.elements) for i in bridge + other):
            raise CatalogueError(f'{where}: the two selections must name equally many elements of the table')
        for b, o in zip(bridge, other):
            # The callbacks see one block layout whichever copy is selected.
            if [(p.name, p.type) for p in db.elements[b].params] != [(p.name, p.type) for p in db.elements[o].params]:
                raise CatalogueError(f'{where}: elements {b} and {o} do not have the same parameters')
    for index, c in enumerate(db.components):
        c.packed_size = sum(e.size * e.instances[index][0] * e.instances[index][1] for e in db.elements)
        if c.packed is not None and c.packed != c.packed_size:
            raise CatalogueError(f'{path}: {c.name} packs to {c.packed_size} bytes, documented {c.packed}')


# ---- C++ output ---------------------------------------------------------------------------

def c_string(text):
    if text is None:
        return 'nullptr'
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def c_chars(text, size):
    data = text.encode('ascii')
    if len(data) > size:
        raise CatalogueError(f'"{text}" does not fit {size} bytes')
    return '{' + ', '.join(f"'{chr(b)}'" for b in data) + (', 0' * (size - len(data) > 0)) + '}'


def c_float(value):
    # The nearest 32-bit float, written so that the compiler reads it back exactly.
    single = struct.unpack('<f', struct.pack('<f', value))[0]
    return f'{single!r}f'


def c_value(p, value, union):
    if p.type == FLOAT_TYPE:
        return f'{union}({c_float(value)})'
    return f'{union}(std::int32_t({value}))'


def tag(name, has_value, size):
    return f'{{"{name}", {has_value}, 0, {1 if size != "0" else 0}, {size}}}'


END_TAG = tag('END TAG', 0, '0')
ATTRIBUTE_VERSION = '"00.00.00 A"'


def attribute(name, size):
    return f'{{"{name}", {ATTRIBUTE_VERSION}, {size}, 0}}'


def scan_headers(paths):
    """(namespace or None, function name) -> (header file name, whether it is
    a template over the database's gains), for every function a header
    declares in the project's style."""
    declared = {}
    for path in paths:
        namespaces = []
        over_gains = False
        with open(path, encoding='utf-8') as f:
            for line in f:
                if NAMESPACE_OPEN.match(line):
                    namespaces.append(NAMESPACE_OPEN.match(line).group(1))
                elif NAMESPACE_CLOSE.match(line) and namespaces:
                    namespaces.pop()
                elif GAINS_TEMPLATE.match(line):
                    over_gains = True
                    continue
                elif DECLARATION.match(line):
                    key = (namespaces[-1] if namespaces else None, DECLARATION.match(line).group(1))
                    declared.setdefault(key, (os.path.basename(path), over_gains))
                over_gains = False
    return declared


class Writer:
    def __init__(self, db, declared):
        self.db = db
        self.declared = declared
        self.lines = []
        self.includes = set()
        self.gains_used = False

    def out(self, text=''):
        self.lines.append(text)

    def function(self, name):
        db = self.db
        if name in db.slot_delays or name in db.selections:
            return name
        for namespace, qualified in ((db.name, f'{db.name}::{name}'), (None, name)):
            header, over_gains = self.declared.get((namespace, name), (None, False))
            if header:
                self.includes.add(header)
                if not over_gains:
                    return qualified
                if db.gains is None:
                    raise CatalogueError(f'{db.name}: function {name} needs the database\'s sensitivity-gains')
                self.gains_used = True
                return f'{qualified}<{GAINS_CONSTANT}>'
        raise CatalogueError(f'{db.name}: function {name} is not bound: the catalogue does not define it and no '
                             f'header declares it (in namespace {db.name} or outside any namespace)')

    def write(self):
        db = self.db
        body = Writer(db, self.declared)
        body.write_body()
        if db.gains is not None and not body.gains_used:
            raise CatalogueError(f'{db.name}: sensitivity-gains is given but no function uses it')
        self.out(f'// Generated by Database/gentables.py from data/databases/{db.name}.txt: edit that file.')
        self.out('#include "KXTables.h"')
        for header in sorted(body.includes):
            self.out(f'#include "{header}"')
        if db.selections:
            self.out()
            self.out('#include <cstring>')
        self.out()
        self.lines += body.lines
        return '\n'.join(self.lines) + '\n'

    def write_defined_functions(self):
        db = self.db
        named = {fn for _, fn in db.function_list or []}
        for name in sorted(set(db.slot_delays) | set(db.selections)):
            if name not in named:
                raise CatalogueError(f'{db.name}: {name} is defined but no function attribute names it')
        for name, delays in sorted(db.slot_delays.items()):
            if 'any' in delays:
                self.out(f'std::int32_t {name}(std::int32_t)')
                self.out('{')
                self.out(f'    return {delays["any"]};')
                self.out('}')
                self.out()
                continue
            self.out(f'std::int32_t {name}(std::int32_t sampleRate)')
            self.out('{')
            self.out('    switch (sampleRate) {')
            for rate in SLOT_DELAY_RATES:
                self.out(f'    case {rate}: return {delays[rate]};')
            self.out(f'    default: return {SLOT_DELAY_FAILED};')
            self.out('    }')
            self.out('}')
            self.out()
        for name, (bridge, other, _) in sorted(db.selections.items()):
            entries = len(bridge) + 1
            self.out(f'std::int32_t {name}(std::int32_t, std::int32_t, const std::int32_t* mode, std::int16_t* list)')
            self.out('{')
            self.out(f'    static const std::int16_t bridged[{entries}] = {{{", ".join(map(str, bridge))}, -1}};')
            self.out(f'    static const std::int16_t other[{entries}] = {{{", ".join(map(str, other))}, -1}};')
            self.out('    if (!list)')
            self.out(f'        return {entries};')
            self.out(f'    std::memcpy(list, mode && *mode == {BRIDGE_MODE} ? bridged : other, sizeof other);')
            self.out('    return 0;')
            self.out('}')
            self.out()

    def write_recalc_inputs(self):
        """The parameters the component function reads, as element and
        parameter index pairs (from 0) ended by 0xFFFF, or null where the
        catalogue declares none: the engine then calls the function on every
        write."""
        self.write_recalc_list('recalc', 'Inputs', 'reads')

    def write_recalc_outputs(self):
        """The parameters whose value or edit flag the component function
        may write, as the inputs are listed, or null where the catalogue
        declares none: the engine then compares the whole block after the
        function changed something."""
        self.write_recalc_list('derived', 'Outputs', 'writes')

    def write_element_inputs(self):
        """The parameters each element function reads, listed as the
        component function's inputs are, or null where no element declares
        them: the engine then calls an element function on every write to its
        instance, as it does for an element with no einput mark."""
        db = self.db
        for element in db.elements:
            if any(param.einput for param in element.params) and not element.function:
                raise CatalogueError(f'{db.name}: einput marks parameters of {element.name}, '
                                     f'which has no element function to read them')
        self.write_pair_list('kxElementInputs', [(e, p) for e, element in enumerate(db.elements)
                                                 for p, param in enumerate(element.params) if param.einput])

    def write_recalc_list(self, mark, kind, verb):
        db = self.db
        pairs = [(e, p) for e, element in enumerate(db.elements) for p, param in enumerate(element.params)
                 if getattr(param, mark)]
        if pairs and 'component' not in db.callbacks:
            raise CatalogueError(f'{db.name}: {mark} marks parameters but no component function {verb} them')
        self.write_pair_list(f'kxRecalc{kind}', pairs)

    def write_pair_list(self, prefix, pairs):
        db = self.db
        symbol = f'{prefix}_{db.name}'
        self.out()
        self.out(f'extern const std::uint16_t* {symbol}(const void* descriptor);')
        self.out(f'const std::uint16_t* {symbol}(const void* descriptor)')
        self.out('{')
        if not pairs:
            self.out('    static_cast<void>(descriptor);')
            self.out('    return nullptr;')
        else:
            flat = ', '.join(f'{e}, {p}' for e, p in pairs)
            self.out(f'    static const std::uint16_t list[] = {{{flat}, 0xFFFF}};')
            self.out('    const auto* d = static_cast<const KXComponentDescriptor*>(descriptor);')
            self.out('    const bool ours = d >= descriptors'
                     ' && d < descriptors + sizeof descriptors / sizeof *descriptors;')
            self.out('    return ours ? list : nullptr;')
        self.out('}')

    def write_body(self):
        db = self.db
        count = len(db.components)
        self.out('namespace {')
        self.out()
        if db.gains is not None:
            self.out(f'const SensitivityGains {GAINS_CONSTANT}{{{", ".join(map(str, db.gains))}}};')
            self.out()
        self.write_defined_functions()
        self.write_parameters()
        self.write_elements()
        self.write_function_list()
        self.write_descriptors()
        self.write_component_list()
        self.write_resources()
        self.write_items()
        self.write_block()
        self.out('const char* const displayNames[] = {' + ', '.join(c_string(c.display) for c in db.components) + '};')
        self.out('const char* const typeNames[] = {' + ', '.join([c_string(db.row_type)] * count) + '};')
        self.out('const KXIoRow ioRows[] = {')
        for c in db.components:
            self.out(f'    {{{c.inputs}, {c.outputs}, {c.in_mask[0]:#x}, {c.in_mask[1]:#x}, '
                     f'{c.out_mask[0]:#x}, {c.out_mask[1]:#x}}},')
        self.out('};')
        self.out()
        self.out('} // namespace')
        self.out()
        guid = db.clsid.strip('{}').split('-')
        tail = guid[3] + guid[4]
        data4 = ', '.join(f'0x{tail[i:i + 2]}' for i in range(0, 16, 2))
        symbol = f'kxDatabase_{db.name}'
        self.out(f'extern const KXDatabaseModule {symbol};')
        self.out(f'const KXDatabaseModule {symbol} = {{')
        self.out(f'    {{0x{guid[0]}, 0x{guid[1]}, 0x{guid[2]}, {{{data4}}}}},')
        self.out(f'    "{db.key}", "{db.name}", &tableBlock.header, displayNames, typeNames, ioRows, {count}}};')
        self.write_recalc_inputs()
        self.write_recalc_outputs()
        self.write_element_inputs()

    def write_parameters(self):
        db = self.db
        attributes = {}
        for e_index, element in enumerate(db.elements):
            for p in element.params:
                key = (p.disp, p.edit)
                if key not in attributes:
                    attributes[key] = f'attributes{len(attributes)}'
                    cpp_type = 'KXEditableParameterAttributes' if p.edit else 'KXParameterAttributes'
                    entries = [f'{{{attribute("_LCD_DispType", 4)}, {p.disp:#06x}}}',
                               f'{{{attribute("_LCD_DispTypeR", 4)}, {p.disp:#06x}}}']
                    if p.edit:
                        entries.append(f'{{{attribute("_MEM_EditProperty", 4)}, 1}}')
                    entries.append(attribute('_END_', 0))
                    self.out(f'const {cpp_type} {attributes[key]} = {{{", ".join(entries)}}};')
        self.out()
        for e_index, element in enumerate(db.elements):
            names = []
            for p_index, p in enumerate(element.params):
                name = f'parameter{e_index}_{p_index}'
                names.append('&' + name)
                if p.type == TEXT_TYPE:
                    values = ['KXValue32(std::int32_t(0))', f'KXValue32(std::int32_t({p.maximum}))',
                              'KXDefaultValue("")', 'KXValue32(std::int32_t(0))']
                else:
                    values = [c_value(p, p.minimum, 'KXValue32'), c_value(p, p.maximum, 'KXValue32'),
                              c_value(p, p.default, 'KXDefaultValue'), c_value(p, p.step, 'KXValue32')]
                formatter = self.function(p.format) if p.format else 'nullptr'
                self.out(f'const KXParameterRecord {name} = {{{c_string(p.name)}, {p.type:#x}, {p.array}, '
                         f'{", ".join(values)}, {c_string(p.unit)}, {formatter}, 0, '
                         f'&{attributes[(p.disp, p.edit)]}, 0}};')
            self.out(f'const KXParameterRecord* const parameters{e_index}[] = {{{", ".join(names)}}};')
        self.out()

    def write_elements(self):
        db = self.db
        for c_index, c in enumerate(db.components):
            self.out(f'const KXElementEntry elements{c_index}[] = {{')
            for e_index, element in enumerate(db.elements):
                per_channel, channels = element.instances[c_index]
                fn = self.function(element.function) if element.function else 'nullptr'
                second = 'emptyElementFunction' if element.second else 'nullptr'
                self.out(f'    {{{c_string(element.name)}, {len(element.params)}, {element.size}, '
                         f'{per_channel << 16 | channels:#x}, parameters{e_index}, {fn}, {second}}},')
            self.out('};')
        self.out()

    def write_function_list(self):
        db = self.db
        if db.function_list is None:
            return
        members, values = [], []
        for attribute_name, fn in db.function_list:
            cpp_type = FUNCTION_ATTRIBUTES[attribute_name]
            member = attribute_name.lstrip('_').replace('FNC_', '').lower()
            members.append(f'    {cpp_type} {member};')
            values.append(f'{{{attribute(attribute_name, "sizeof(void*)")}, {self.function(fn)}}}')
        self.out('#pragma pack(push, 4)')
        self.out('struct FunctionList {')
        self.lines += members
        self.out('    KXAttributeHeader end;')
        self.out('};')
        self.out('#pragma pack(pop)')
        values.append(attribute('_END_', 0))
        self.out(f'const FunctionList functionList = {{{", ".join(values)}}};')
        self.out('const void* const functionLists[] = {' + ', '.join(['&functionList'] * len(db.components)) + '};')
        self.out()

    def write_descriptors(self):
        db = self.db
        count = len(db.components)
        if db.cell:
            self.out(f'std::uint32_t descriptorCells[{count}] = {{}};')
        init = self.function(db.callbacks['init']) if 'init' in db.callbacks else 'nullptr'
        component = self.function(db.callbacks['component']) if 'component' in db.callbacks else 'nullptr'
        second = 'emptyComponentFunction' if db.second else 'nullptr'
        self.out(f'const KXComponentDescriptor descriptors[{count}] = {{')
        for c_index, c in enumerate(db.components):
            cell = f'&descriptorCells[{c_index}]' if db.cell else 'nullptr'
            self.out(f'    {{"{c.name}", {c_string(db.component_version)}, {len(db.elements)}, {c.packed_size}, '
                     f'elements{c_index}, {db.field20}, nullptr, {cell}, {component}, {second}, '
                     f'{c.n} << 16, {c.m}, {init}, {c_string(c.display)}, {attribute("_END_", 0)}}},')
        self.out('};')
        self.out()

    def write_component_list(self):
        db = self.db
        columns = len(db.columns)
        self.out('struct ComponentList {')
        self.out('    const char* typeText;')
        self.out(f'    const char* columns[{columns + 1}];')
        self.out('    struct Row {')
        self.out('        const KXComponentDescriptor* descriptor;')
        self.out(f'        std::uintptr_t values[{columns}];')
        self.out(f'    }} rows[{len(db.components)}];')
        self.out('    std::uintptr_t rowsEnd;')
        self.out('    const void* functionLists;')
        self.out('};')
        rows = ', '.join(f'{{&descriptors[{i}], {{{", ".join(str(v) for v in c.values)}}}}}'
                         for i, c in enumerate(db.components))
        column_names = ', '.join([c_string(name) for name in db.columns] + ['nullptr'])
        lists = 'functionLists' if db.function_list is not None else 'nullptr'
        self.out(f'const ComponentList componentList = {{"{db.type_text}", {{{column_names}}}, {{{rows}}}, 0, {lists}}};')
        self.out()

    def write_resources(self):
        db = self.db
        self.out('#pragma pack(push, 4)')
        for c_index, c in enumerate(db.components):
            if c.resource is None:
                continue
            info, values = c.resource
            self.out(f'struct Resource{c_index} {{')
            self.out('    KXTagInfo info;')
            self.out('    struct Group {')
            self.out('        KXTagHeader chip;')
            self.out('        KXTagType type;')
            self.out('        KXTagHeader value;')
            self.out(f'        KXTagU32 values[{len(values)}];')
            self.out('        KXTagHeader valuesEnd;')
            self.out('        KXTagHeader groupEnd;')
            self.out(f'    }} groups[{info[4]}];')
            self.out('    KXTagHeader end;')
            self.out('};')
        self.out('#pragma pack(pop)')
        for c_index, c in enumerate(db.components):
            if c.resource is None:
                continue
            info, values = c.resource
            group_type = f'Resource{c_index}::Group'
            value_list = f'sizeof({group_type}::values) + sizeof(KXTagHeader)'
            groups = []
            for g in range(info[4]):
                records = ', '.join(f'{{{tag(name, 1, "4")}, {value}u}}' for name, value in values)
                groups.append(f'{{{tag(f"CHIP_{g + 1}", 0, f"sizeof({group_type}) - sizeof(KXTagHeader)")}, '
                              f'{{{tag("TYPE", 1, "48")}, "7", "Mixer"}}, {tag("VALUE", 0, value_list)}, '
                              f'{{{records}}}, {END_TAG}, {END_TAG}}}')
            info_values = ', '.join(f'{v}u' for v in info)
            self.out(f'const Resource{c_index} resource{c_index} = {{{{{tag("INFO", 1, "20")}, {{{info_values}}}}}, '
                     f'{{{", ".join(groups)}}}, {END_TAG}}};')
        self.out()

    def write_items(self):
        db = self.db
        count = len(db.components)
        cells = ['assign', 'mpr'] + (['ext'] if db.item_ext else [])
        for cell in cells:
            self.out(f'std::uint32_t {cell}Cells[{count}] = {{}};')
        for c_index, c in enumerate(db.components):
            has_resource = c.resource is not None
            self.out('#pragma pack(push, 4)')
            self.out(f'struct Item{c_index} {{')
            self.out('    KXItemHeader header;')
            self.out('    KXTagAddress plg;')
            for cell in cells:
                self.out(f'    KXTagAddress {cell};')
            if has_resource:
                self.out('    KXTagAddress resource;')
            self.out('    KXTagHeader end;')
            self.out('};')
            self.out('#pragma pack(pop)')
            address = 'sizeof(const void*)'
            parts = [f'{{"{c.name}", {c.n}, {c.m}}}', f'{{{tag("PLG", 1, address)}, &descriptors[{c_index}]}}']
            for cell in cells:
                parts.append(f'{{{tag(cell.upper(), 1, address)}, &{cell}Cells[{c_index}]}}')
            if has_resource:
                parts.append(f'{{{tag("RESOURCE", 1, address)}, &resource{c_index}}}')
            parts.append(END_TAG)
            self.out(f'const Item{c_index} item{c_index} = {{{", ".join(parts)}}};')
        self.out('const void* const items[] = {' + ', '.join(f'&item{i}' for i in range(count)) + '};')
        self.out()

    def write_block(self):
        db = self.db
        self.out('#pragma pack(push, 4)')
        self.out('struct TableBlock {')
        self.out('    KXTableBlockHeader header;')
        self.out('    KXTagAddress componentData;')
        self.out('    KXTagHeader end;')
        self.out('};')
        self.out('#pragma pack(pop)')
        header = (f'{c_chars("CPT", 4)}, &componentList, nullptr, {c_chars(db.version, 8)}, 0, '
                  f'"{db.type_text}", {len(db.components)}, {c_string(db.columns[0])}')
        self.out(f'const TableBlock tableBlock = {{{{{header}}}, '
                 f'{{{tag("CPTDATA", 1, "sizeof(const void*)")}, items}}, {END_TAG}}};')
        self.out()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('catalogue')
    parser.add_argument('tables')
    parser.add_argument('module')
    parser.add_argument('--functions', nargs='*', default=[])
    args = parser.parse_args()
    try:
        db = parse(args.catalogue)
        text = Writer(db, scan_headers(args.functions)).write()
    except (CatalogueError, KeyError, ValueError, OSError) as error:
        print(f'gentables: {error}', file=sys.stderr)
        return 1
    with open(args.tables, 'w', encoding='ascii') as f:
        f.write(text)
    with open(args.module, 'w', encoding='ascii') as f:
        f.write(f'// Generated by Database/gentables.py: the database this library serves.\n'
                f'#include "KXTables.h"\n\n'
                f'extern const KXDatabaseModule kxDatabase_{db.name};\n\n'
                f'const KXDatabaseModule& kxThisDatabase()\n{{\n    return kxDatabase_{db.name};\n}}\n\n'
                f'extern const std::uint16_t* kxRecalcInputs_{db.name}(const void* descriptor);\n\n'
                f'// The engine looks this up in the module that holds a descriptor.\n'
                f'extern "C" __attribute__((visibility("default"))) const std::uint16_t* '
                f'KXCptRecalcInputs(const void* descriptor)\n{{\n'
                f'    return kxRecalcInputs_{db.name}(descriptor);\n}}\n\n'
                f'extern const std::uint16_t* kxRecalcOutputs_{db.name}(const void* descriptor);\n\n'
                f'extern "C" __attribute__((visibility("default"))) const std::uint16_t* '
                f'KXCptRecalcOutputs(const void* descriptor)\n{{\n'
                f'    return kxRecalcOutputs_{db.name}(descriptor);\n}}\n\n'
                f'extern const std::uint16_t* kxElementInputs_{db.name}(const void* descriptor);\n\n'
                f'extern "C" __attribute__((visibility("default"))) const std::uint16_t* '
                f'KXElmRecalcInputs(const void* descriptor)\n{{\n'
                f'    return kxElementInputs_{db.name}(descriptor);\n}}\n')
    return 0


if __name__ == '__main__':
    sys.exit(main())
