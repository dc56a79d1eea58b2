#!/usr/bin/env python3
"""Writes the installation's "Devices" folder from the one device source.

    gendevices.py <source> <catalogue folder> <Devices folder> <scramble list>
    gendevices.py --firmware <source> <version> <package folder>

The second form writes a firmware package of that version for every model of
the source instead (README.md, "Firmware packages").

The source format is described in data/devices/README.md. Every component a
description names is looked up in the component catalogue (data/databases),
and every symbolic parameter address is resolved against it, so that a
description can only name what the databases serve. The preset scene files
are written as plain memory buffers; their paths go to the scramble list for
the build's scrambler, which turns them into the scrambled form the document
reads.
"""

import os
import re
import shlex
import shutil
import struct
import sys
import zlib
from xml.sax.saxutils import quoteattr

# The build runs this from the source tree, which it must not write into.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'Database'))
import gentables  # noqa: E402  (the catalogue's one parser)


class SourceError(Exception):
    pass


# Names that become file names in the Devices folder: one plain component.
PLAIN_NAME = re.compile(r'[A-Za-z0-9][A-Za-z0-9_-]*')
GUID = re.compile(r'\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}')


# Where each element of a description goes: its container below the root, or
# the parent statement it nests in.
CONTAINERS = {'Master': 'Masters', 'Slave': 'Slaves', 'MasterSelect': 'MasterSelect',
              'Slot': 'Slots', 'Mem': 'Mems', 'Prm': 'Prms', 'Solo': 'Solos', 'CopyCpt': 'CopyCpts',
              'Mirror': 'Mirrors'}
NESTED = {'Cpt': 'Mem', 'ElmStore': 'Mem'}
SINGLE = ('Dev', 'GPI', 'Scns', 'MasterSelects')
ROOT_ORDER = ('Dev', 'Masters', 'Slaves', 'GPI', 'MasterSelects', 'Slots', 'Scns', 'Mems', 'Prms',
              'Solos', 'CopyCpts', 'Mirrors')

# The memory buffer header (docs/memory-engine.md): magic, format 1, kind,
# payload length, CRC-32 of the payload.
BUFFER_CURRENT = 1
BUFFER_RECALL_SAFE = 3


def memory_buffer(kind, payload=b''):
    return b'TMEM' + struct.pack('<HHII', 1, kind, len(payload), zlib.crc32(payload)) + payload


# A model with GPI outputs ships its default output table "<model>_GPI-OUT.PLT",
# from which a project without its own table starts when it synchronises.
# The chunked layout of the GPI files: a 40-byte header (tag, 1, 100, count,
# size, big-endian) before each table; every port gets a 112-byte item with
# its index and kind 7, the "Alert" function a new project shows (chosen).
GPI_OUT_SUFFIX = '_GPI-OUT.PLT'
GPI_ITEM_SIZE = 112
GPI_OUT_ALERT = 7


def chunk(tag, count, size, payload=b''):
    return tag.encode('ascii').ljust(24, b'\0') + struct.pack('>IIII', 1, 100, count, size) + payload


def gpi_out_table(outputs):
    items = b''.join(struct.pack('>H', port).ljust(26, b'\0') + struct.pack('>H', GPI_OUT_ALERT).ljust(
        GPI_ITEM_SIZE - 26, b'\0') for port in range(outputs))
    inner = chunk('_PLT_INFTBL_', 1, 32, bytes(32)) + chunk('_PLT_ITMTBL_', outputs, GPI_ITEM_SIZE, items)
    return chunk('_PLT_PLTTBL_GPI-OUT', 1, len(inner), inner)


class Statement:
    def __init__(self, tag, attrs, where):
        self.tag, self.attrs, self.where, self.children = tag, attrs, where, []


class Model:
    def __init__(self, name, where):
        self.name, self.where, self.vars, self.lines = name, where, {'model': name}, []


def split_attrs(words, where):
    attrs = []
    for word in words:
        if word == 'chosen':
            continue  # marks a value chosen here; it is not part of the file
        if '=' not in word:
            raise SourceError(f'{where}: "{word}" is not name=value')
        name, value = word.split('=', 1)
        attrs.append((name, value))
    return attrs


def read_source(path):
    templates, models, files, alert_lists = {}, [], [], []
    current = None
    with open(path, encoding='utf-8') as f:
        statements = [(f'{path}:{n}', shlex.split(line, comments=True)) for n, line in enumerate(f, 1)]
    for where, words in statements:
        if not words:
            continue
        keyword, rest = words[0], words[1:]
        if keyword == 'template':
            current = templates.setdefault(rest[0], [])
        elif keyword == 'model':
            model = Model(rest[0], where)
            model.vars.update(split_attrs(rest[1:], where))
            models.append(model)
            current = model.lines
        elif keyword == 'file':
            current = []
            files.append((rest[0], split_attrs(rest[1:], where), current))
        elif keyword == 'alerts':
            current = []
            alert_lists.append((rest[0], where, current))
        elif current is None:
            raise SourceError(f'{where}: "{keyword}" outside a template, model or file')
        else:
            current.append((keyword, rest, where))
    return templates, models, files, alert_lists


def expand(lines, templates, variables, depth=0):
    if depth > 8:
        raise SourceError('templates nest too deep')
    out = []
    for keyword, rest, where in lines:
        if keyword == 'use':
            if rest[0] not in templates:
                raise SourceError(f'{where}: no template "{rest[0]}"')
            out += expand(templates[rest[0]], templates, variables, depth + 1)
            continue
        words = []
        for word in rest:
            for name in re.findall(r'\{(\w+)\}', word):
                if name not in variables:
                    raise SourceError(f'{where}: the model sets no "{name}"')
                word = word.replace('{' + name + '}', variables[name])
            words.append(word)
        out.append((keyword, words, where))
    return out


class Catalogue:
    def __init__(self, folder):
        self.folder = folder
        self.databases = {}

    def database(self, name, where):
        if name not in self.databases:
            path = os.path.join(self.folder, name + '.txt')
            if not os.path.exists(path):
                raise SourceError(f'{where}: no database "{name}"')
            self.databases[name] = gentables.parse(path)
        return self.databases[name]

    def check_component(self, cpt_type, db_name, cpt_name, where):
        db = self.database(db_name, where)
        wanted = 'Cards' if cpt_type == 'card' else 'Components'
        if db.key != wanted:
            raise SourceError(f'{where}: "{db_name}" is under {db.key}, a {cpt_type} component needs {wanted}')
        if cpt_name not in [c.display for c in db.components]:
            raise SourceError(f'{where}: "{db_name}" has no component "{cpt_name}"')

    def address(self, db_name, element, param, where):
        """The 1-based element and parameter numbers (table order) of element.param."""
        e_index, p_index, _ = self.parameter(db_name, element, param, where)
        return e_index, p_index

    def parameter(self, db_name, element, param, where):
        """address() and the catalogue's parameter itself."""
        db = self.database(db_name, where)
        for e_index, e in enumerate(db.elements, 1):
            if e.name == element:
                for p_index, p in enumerate(e.params, 1):
                    if p.name == param:
                        return e_index, p_index, p
                raise SourceError(f'{where}: element "{element}" of "{db_name}" has no "{param}"')
        raise SourceError(f'{where}: "{db_name}" has no element "{element}"')


def channel_labels(count):
    return '/'.join(f'CH{n}' for n in range(1, count + 1))


def resolve_at(attrs, mems, catalogue, where, key='at', found=None):
    """at=<mem>:<cpt uid>:<element>.<param>[:<x>] becomes the mem and the address;
    found, when given, gets the catalogue's parameter."""
    at = dict(attrs).get(key)
    if at is None:
        return attrs, None
    parts = at.split(':')
    if len(parts) not in (3, 4) or '.' not in parts[2]:
        raise SourceError(f'{where}: {key}= takes <mem>:<uid>:<element>.<param>[:<x>]')
    mem, uid, target = parts[0], parts[1], parts[2]
    element, param = target.split('.', 1)
    x = parts[3] if len(parts) == 4 else '0'
    cpts = mems.get(mem)
    if cpts is None:
        raise SourceError(f'{where}: no memory {mem}')
    db = cpts.get(uid)
    if db is None:
        raise SourceError(f'{where}: memory {mem} has no component {uid}')
    e, p, parameter = catalogue.parameter(db, element, param, where)
    if found is not None:
        found.append(parameter)
    address = f'{uid}/{e}/{x}/0/{p}/0'
    return [(k, v) for k, v in attrs if k != key], (mem, address)


def mirror_attrs(stmt, mems, catalogue):
    """Mirror at=<source> to=<follower>, both as a Prm's at=: mem= and prm= of the
    source, tomem= and toprm= of the follower. The device copies the value as it
    came, so both take the same values."""
    params = []
    rest, source = resolve_at(stmt.attrs, mems, catalogue, stmt.where, 'at', params)
    rest, follower = resolve_at(rest, mems, catalogue, stmt.where, 'to', params)
    if source is None or follower is None:
        raise SourceError(f'{stmt.where}: a Mirror takes at= and to=')
    if source == follower:
        raise SourceError(f'{stmt.where}: a Mirror names one parameter twice')
    a, b = params
    if (a.type, a.minimum, a.maximum, a.array) != (b.type, b.minimum, b.maximum, b.array):
        raise SourceError(f'{stmt.where}: a Mirror needs two parameters of one type and range')
    if rest:
        raise SourceError(f'{stmt.where}: a Mirror takes only at= and to=')
    return [('mem', source[0]), ('prm', source[1]), ('tomem', follower[0]), ('toprm', follower[1])]


def build_model(model, lines, catalogue):
    root = {}
    last = {}
    mems = {}  # memory id -> {uid: db}
    pending = []
    for keyword, words, where in lines:
        attrs = split_attrs(words, where)
        if keyword == 'Dev':
            attrs = [('model', model.name)] + attrs
        stmt = Statement(keyword, attrs, where)
        if keyword in NESTED:
            parent = last.get(NESTED[keyword])
            if parent is None:
                raise SourceError(f'{where}: {keyword} outside a {NESTED[keyword]}')
            parent.children.append(stmt)
            if keyword == 'Cpt':
                a = dict(attrs)
                catalogue.check_component(a.get('type', ''), a.get('db', ''), a.get('cpt', ''), where)
                if a.get('uid', '') in mems[dict(parent.attrs)['id']]:
                    raise SourceError(f'{where}: uid {a.get("uid")} twice in one memory')
                mems[dict(parent.attrs)['id']][a.get('uid', '')] = a['db']
            continue
        if keyword in SINGLE:
            if keyword in root:
                raise SourceError(f'{where}: a second {keyword}')
            root[keyword] = stmt
        elif keyword in CONTAINERS:
            root.setdefault(CONTAINERS[keyword], []).append(stmt)
        else:
            raise SourceError(f'{where}: unknown statement "{keyword}"')
        if keyword == 'Mem':
            mem_id = dict(attrs).get('id', '')
            if not mem_id.isdigit():
                raise SourceError(f'{where}: a memory id is a number')
            if mem_id in mems:
                raise SourceError(f'{where}: memory {mem_id} twice')
            mems[mem_id] = {}
        last[keyword] = stmt
        pending.append(stmt)
    if 'Dev' not in root:
        raise SourceError(f'{model.where}: model {model.name} has no Dev')
    # Symbolic addresses are resolved once every memory is known.
    for stmt in pending:
        if stmt.tag == 'Mirror':
            stmt.attrs = mirror_attrs(stmt, mems, catalogue)
            continue
        stmt.attrs, found = resolve_at(stmt.attrs, mems, catalogue, stmt.where)
        if found is None:
            continue
        mem, address = found
        if stmt.tag == 'Prm':
            stmt.attrs = stmt.attrs[:1] + [('mem', mem), ('address', address)] + stmt.attrs[1:]
        elif stmt.tag == 'MasterSelects':
            stmt.attrs = [('id', f'{mem}/{address}')] + stmt.attrs
        elif stmt.tag == 'Solo':
            stmt.attrs = [('mem', mem), ('prm', address)] + stmt.attrs
        else:
            raise SourceError(f'{stmt.where}: at= is for Prm, MasterSelects and Solo')
    channels = int(dict(root['Dev'].attrs).get('ch', '0') or 0)
    for prm in root.get('Prms', []):
        prm.attrs = [(k, channel_labels(channels) if v == '@channels' else v) for k, v in prm.attrs]
    return root, mems


def element_xml(stmt, indent):
    attrs = ''.join(f' {k}={quoteattr(v)}' for k, v in stmt.attrs)
    if not stmt.children:
        return f'{indent}<{stmt.tag}{attrs}/>\n'
    inner = ''.join(element_xml(c, indent + ' ') for c in stmt.children)
    return f'{indent}<{stmt.tag}{attrs}>\n{inner}{indent}</{stmt.tag}>\n'


def description_xml(root):
    out = '<?xml version="1.0" encoding="UTF-8"?>\n<DeviceDescription>\n'
    for key in ROOT_ORDER:
        if key not in root:
            continue
        value = root[key]
        if key in ('Scns', 'MasterSelects'):
            holder = Statement(key, value.attrs, value.where)
            holder.children = root.get(key[:-1], [])  # Scn, MasterSelect
        elif key in SINGLE:
            holder = value
        else:
            holder = Statement(key, [], '')
            holder.children = value
        out += element_xml(holder, ' ')
    return out + '</DeviceDescription>\n'


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = 'wb' if isinstance(data, bytes) else 'w'
    with open(path, mode, **({} if mode == 'wb' else {'encoding': 'utf-8'})) as f:
        f.write(data)


def generate(source, catalogue_folder, out):
    templates, models, files, alert_lists = read_source(source)
    catalogue = Catalogue(catalogue_folder)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    scrambled = []
    names = set()
    model_groups = []
    ui_models = {}  # ui_type -> [(model name, its memories)]
    for model in models:
        if model.name in names or not PLAIN_NAME.fullmatch(model.name):
            raise SourceError(f'{model.where}: model name "{model.name}" twice or not a plain name')
        names.add(model.name)
        lines = expand(model.lines, templates, model.vars)
        # Scenes are given by the templates; their statements are kept apart
        # so that Scns can count them.
        scenes = [(k, w, where) for k, w, where in lines if k == 'Scn']
        others = [(k, w, where) for k, w, where in lines if k != 'Scn']
        root, mems = build_model(model, others, catalogue)
        scene_stmts = [Statement('Scn', split_attrs(w, where), where) for _, w, where in scenes]
        for scene in scene_stmts:
            # The scene id names the preset files.
            if not GUID.fullmatch(dict(scene.attrs).get('id', '')):
                raise SourceError(f'{scene.where}: a scene id is a braced GUID')
        if 'Scns' in root:
            root['Scn'] = scene_stmts
            root['Scns'].attrs = [('num', str(len(scene_stmts)))] + \
                [(k, v) for k, v in root['Scns'].attrs if k != 'num']
        elif scene_stmts:
            raise SourceError(f'{model.where}: scenes without Scns')
        write(os.path.join(out, model.name), description_xml(root))
        model_groups.append((model, dict(root['Dev'].attrs).get('alert', '')))
        ui_models.setdefault(dict(root['Dev'].attrs).get('ui_type', ''), []).append((model.name, mems))
        outputs = dict(root['GPI'].attrs).get('outputs', '0') if 'GPI' in root else '0'
        if not outputs.isdigit():
            raise SourceError(f'{root["GPI"].where}: GPI outputs is a number')
        if int(outputs):
            write(os.path.join(out, model.name + GPI_OUT_SUFFIX), gpi_out_table(int(outputs)))
        # Preset scenes: one buffer per scene memory and scene, and the
        # model's recall-safe file, which marks nothing as safe.
        scene_mems = [dict(m.attrs)['id'] for m in root.get('Mems', []) if dict(m.attrs).get('storage') == 'scn']
        for mem in scene_mems:
            folder = os.path.join(out, 'Presets', model.name, mem)
            for scene in scene_stmts:
                path = os.path.join(folder, dict(scene.attrs)['id'])
                write(path, memory_buffer(BUFFER_CURRENT))
                scrambled.append(path)
            write(os.path.join(folder, 'safe'), memory_buffer(BUFFER_RECALL_SAFE))
    groups = {}
    for group, where, body in alert_lists:
        if not group.isdigit() or group in groups:
            raise SourceError(f'{where}: alert group "{group}" twice or not a decimal number')
        groups[group] = alert_list(body, catalogue)
        write(os.path.join(out, f'alert{group}.LST'), groups[group])
    for model, group in model_groups:
        if group and group not in groups:
            raise SourceError(f'{model.where}: no alert list for the alert group "{group}" of {model.name}')
    for name, attrs, body in files:
        if not PLAIN_NAME.fullmatch(name) or name in names:
            raise SourceError(f'file "{name}" is a model or not a plain name')
        write(os.path.join(out, name), auxiliary_xml(name, attrs, body, names, catalogue, templates, ui_models))
    return scrambled


# An alert list: the outer chunk "_ALRT_DS_" holds the inner "_ALRT_DS_INFO_"
# and its 148-byte records (big-endian; names Windows-1252, ended within
# their fields).
ALERT_RECORD_SIZE = 148


def alert_text(text, width, where):
    data = text.encode('cp1252')
    if len(data) >= width:
        raise SourceError(f'{where}: "{text}" is longer than {width - 1} bytes')
    return data.ljust(width, b'\0')


def alert_list(body, catalogue):
    records = b''
    for keyword, words, where in body:
        if keyword != 'Alert':
            raise SourceError(f'{where}: an alert list holds Alert statements only')
        a = dict(split_attrs(words, where))
        kind = int(a['kind'])
        record = struct.pack('>I4xHHH2x', int(a['id']), 0, int(a['type']), int(a['fault']))
        record += alert_text(a['name'], 36, where) + bytes(20) + struct.pack('>HH16x', kind, 0)
        if 'at' in a:
            # at=<database>:<memory>:<component>:<element>.<param>
            db, mem, cpt, target = a['at'].split(':')
            element, param = target.split('.', 1)
            catalogue.address(db, element, param, where)
            record += struct.pack('>HBxI', 1, int(mem), int(cpt)) + alert_text(element, 24, where) + \
                alert_text(param, 24, where)
        elif kind in (1, 2):
            raise SourceError(f'{where}: a channel alert needs at=')
        records += record.ljust(ALERT_RECORD_SIZE, b'\0')
    count = len(records) // ALERT_RECORD_SIZE
    inner = chunk('_ALRT_DS_INFO_', count, ALERT_RECORD_SIZE) + records
    return chunk('_ALRT_DS_', 1, len(inner), inner)


def ui_address(at, catalogue, where):
    """at=<database>:<mem>:<uid>:<element>.<param>[:<index>] of a UI description's
    "PrmType": the memory, then the six numbers of the parameter address, the
    array index last."""
    parts = at.split(':')
    if len(parts) not in (4, 5) or '.' not in parts[3] or not parts[1].isdigit() or not parts[2].isdigit():
        raise SourceError(f'{where}: at= takes <database>:<mem>:<uid>:<element>.<param>[:<index>]')
    db, mem, uid, target = parts[:4]
    index = parts[4] if len(parts) == 5 else '0'
    element, param = target.split('.', 1)
    e, p = catalogue.address(db, element, param, where)
    values = max(catalogue.database(db, where).elements[e - 1].params[p - 1].array, 1)
    if not index.isdigit() or int(index) >= values:
        raise SourceError(f'{where}: "{element}.{param}" of "{db}" has no index {index}')
    return db, mem, uid, f'{mem}/{uid}/{e}/0/0/{p}/{index}'


# Meters a form shows of one element, as the forms cap an element's instances.
METER_INSTANCES_MAX = 16


def meter_number(db, element, instance, where):
    """The number of a status meter inside its component's meter block: the
    meters are the instances of the elements that have a `_Meter`, elements in
    table order (the first of a name), instances channel by channel. Every
    component of the database must number it alike, since a UI description
    names the database, not the component."""
    numbers = set()
    for index in range(len(db.components)):
        number, found, seen = 0, None, set()
        for e in db.elements:
            if e.name.startswith('_') or e.name in seen:
                continue
            seen.add(e.name)
            if not any(p.name == '_Meter' for p in e.params):
                continue
            per_channel, channels = e.instances[index]
            count = min(per_channel * channels, METER_INSTANCES_MAX)
            if e.name == element and instance < count:
                found = number + instance
            number += count
        numbers.add(found)
    if None in numbers:
        raise SourceError(f'{where}: no meter "{element}" {instance}')
    if len(numbers) != 1:
        raise SourceError(f'{where}: the components number meter "{element}" {instance} differently')
    return numbers.pop()


def ui_meter_address(meter, catalogue, where):
    """meter=<database>:<mem>:<uid>:<element>:<instance> of a UI description's
    "PrmType": the memory, the component and the meter address of that
    instance, whose element, x and y are -1."""
    parts = meter.split(':')
    if len(parts) != 5 or not all(part.isdigit() for part in (parts[1], parts[2], parts[4])):
        raise SourceError(f'{where}: meter= takes <database>:<mem>:<uid>:<element>:<instance>')
    db, mem, uid, element, instance = parts
    number = meter_number(catalogue.database(db, where), element, int(instance), where)
    return db, mem, uid, f'{mem}/{uid}/-1/-1/-1/{number}'


def ui_instance(address, x, db, where):
    """The address of the element's instance x (its channel, from 0) in place
    of the first; every component of the database must have it."""
    if x is None:
        return address
    parts = address.split('/')
    element = db.elements[int(parts[2]) - 1]
    if not x.isdigit() or any(int(x) >= channels for _, channels in element.instances):
        raise SourceError(f'{where}: "{element.name}" has no instance x={x}')
    parts[3] = x
    return '/'.join(parts)


UI_NAME = re.compile(r'UIType(\d+)')


def auxiliary_xml(name, attrs, body, models, catalogue, templates, ui_models):
    """Version descriptions, UI descriptions and component-lock files. An
    element nests in the last element of the kind its parent names. A UI
    description's "PrmType" addresses (at=, see ui_address) must lead to the
    component of every model of its ui type; a lock file's at=
    <database>:<uid>:<element>.<param> becomes the address, which its "Prm"
    leads with a part of its own."""
    parents = {'app': 'VersionFile', 'firm': 'app', 'firmBase': 'app', 'PrmTypes': 'UIDesc', 'PrmType': 'PrmTypes',
               'Block': 'Cpt', 'Prm': 'Block', 'Cpt': 'CptLock'}
    root_tag = dict(attrs).get('root')
    if root_tag is None:
        raise SourceError(f'file {name}: no root=')
    root = Statement(root_tag, [(k, v) for k, v in attrs if k != 'root'], name)
    if root_tag == 'VersionFile' and dict(root.attrs).get('type') not in models:
        raise SourceError(f'file {name}: a version description for no model')
    ui_type = UI_NAME.fullmatch(name)
    if root_tag == 'UIType' and (ui_type is None or ui_type.group(1) not in ui_models):
        raise SourceError(f'file {name}: a UI description for no model\'s ui_type')
    last = {root_tag: root}
    for keyword, words, where in expand(body, templates, {}):
        stmt = Statement(keyword, split_attrs(words, where), where)
        at = dict(stmt.attrs).get('at')
        meter = dict(stmt.attrs).get('meter')
        if (at is not None or meter is not None) and keyword == 'PrmType':
            if meter is not None:
                db, mem, uid, address = ui_meter_address(meter, catalogue, where)
            else:
                db, mem, uid, address = ui_address(at, catalogue, where)
                address = ui_instance(address, dict(stmt.attrs).get('x'), catalogue.database(db, where), where)
            for model, mems in ui_models.get(ui_type.group(1) if ui_type else '', []):
                if mems.get(mem, {}).get(uid) != db:
                    raise SourceError(f'{where}: memory {mem} of {model} has no "{db}" component {uid}')
            stmt.attrs = [(k, v) for k, v in stmt.attrs if k not in ('at', 'meter', 'x')] + [('address', address)]
        elif at is not None:
            parts = at.split(':')
            if len(parts) != 3 or '.' not in parts[2]:
                raise SourceError(f'{where}: at= takes <database>:<uid>:<element>.<param>')
            e, p = catalogue.address(parts[0], *parts[2].split('.', 1), where)
            address = f'{parts[1]}/{e}/0/0/{p}/0'
            if keyword == 'Prm':
                address = '0/' + address
            stmt.attrs = [(k, v) for k, v in stmt.attrs if k != 'at'] + [('address', address)]
        parent = last.get(parents.get(keyword, root_tag))
        if parent is None:
            raise SourceError(f'{where}: {keyword} outside its parent')
        parent.children.append(stmt)
        last[keyword] = stmt
    return '<?xml version="1.0" encoding="UTF-8"?>\n' + element_xml(root, '')


# A firmware package: the description "FirmUpdate" gives each model its
# program image "Prog/<model>.bin", which goes into the device's program
# folder, and its signal processor's file "Cpt/<model>/dsp.bin", which goes
# into its component folder under its own last name. An image is the line
# "TARNEL-FIRMWARE 1", the model's and the version's lines, an empty line and
# the program's bytes (tools/devsim/SimFirmware.h reads it as a device does).
FIRMWARE_VERSION = re.compile(r'V[0-9]\.[0-9]')
PROGRAM_BYTES = 6000  # more than one 4096-byte piece on the way to the device
COMPONENT_FOLDER = quoteattr('g:\\CPT\\')


def firmware_bytes(seed, size):
    out, state = bytearray(), zlib.crc32(seed.encode())
    while len(out) < size:
        state = zlib.crc32(struct.pack('<I', state))
        out += struct.pack('<I', state)
    return bytes(out[:size])


def firmware_image(model, version):
    header = f'TARNEL-FIRMWARE 1\nmodel={model}\nversion={version}\n\n'.encode()
    return header + firmware_bytes(model + version, PROGRAM_BYTES)


def firmware_package(source, version, out):
    if not FIRMWARE_VERSION.fullmatch(version):
        raise SourceError(f'firmware version "{version}" is not V<major>.<minor>')
    models = read_source(source)[1]
    if not models:
        raise SourceError(f'{source}: no model')
    if os.path.isdir(out):
        shutil.rmtree(out)
    descs = []
    for model in models:
        if not PLAIN_NAME.fullmatch(model.name):
            raise SourceError(f'{model.where}: model name "{model.name}" is not a plain name')
        write(os.path.join(out, 'Prog', model.name + '.bin'), firmware_image(model.name, version))
        write(os.path.join(out, 'Cpt', model.name, 'dsp.bin'), firmware_bytes('dsp' + model.name + version, 512))
        program = quoteattr('g:\\PROG\\' + model.name + '.bin')
        descs.append(f'  <FirmUpdateDesc dev={quoteattr(model.name)}>\n'
                     f'    <Prog><File src="Prog" name={quoteattr(model.name + ".bin")} dst={program}/></Prog>\n'
                     f'    <Cpt><File src="Cpt" name={quoteattr(model.name + "/dsp.bin")} dst={COMPONENT_FOLDER}/></Cpt>\n'
                     '  </FirmUpdateDesc>\n')
    write(os.path.join(out, 'FirmUpdate'),
          '<?xml version="1.0" encoding="UTF-8"?>\n<FirmUpdateDescs>\n' + ''.join(descs) + '</FirmUpdateDescs>\n')


def main():
    if len(sys.argv) == 5 and sys.argv[1] == '--firmware':
        try:
            firmware_package(*sys.argv[2:])
        except SourceError as e:
            sys.exit(f'gendevices: {e}')
        return
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    source, catalogue, out, scramble_list = sys.argv[1:]
    try:
        scrambled = generate(source, catalogue, out)
    except (SourceError, gentables.CatalogueError, KeyError, ValueError) as e:
        sys.exit(f'gendevices: {e}')
    write(scramble_list, ''.join(p + '\n' for p in scrambled))


if __name__ == '__main__':
    main()
