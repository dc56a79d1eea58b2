#!/usr/bin/env python3
"""Writes the editor forms of the installation's "UI" folder.

    genforms.py <Devices folder> <catalogue folder> <templates folder> <UI folder>

The forms whose layout no description fixes are generated from the shipped
device descriptions (the Devices folder that gendevices.py writes) and the
component catalogue (data/databases): for every model its amplifier view
("Amp"), one view per channel ("AmpCh"), its signal path ("SignalPath") and
its simple view ("AmpSimple/Standard"); one group view pair per ui type
("Gp"); and one form per component a description names ("<database>/<name>").
Every control is bound by named address and every form carries its control
count as the top widget's "widgetnum". The hand-written forms of the
templates folder (the custom control panel templates) are copied as they are.
"""

import os
import shutil
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape, quoteattr

# The build runs this from the source tree, which it must not write into.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'Database'))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'devices'))
import gendevices  # noqa: E402  (the catalogue as the descriptions use it)
import gentables  # noqa: E402  (the catalogue's one parser)

TEXT_TYPE = 0x301
FADER_W, FADER_H, STEP = 30, 120, 36
PER_ROW = 16
# A fader per instance, at most this many instances of one element.
MAX_INSTANCES = 16


def plain(name):
    return bool(name) and '/' not in name and '\\' not in name and name not in ('.', '..')


class Form:
    """One form: its controls laid out in rows below section titles."""

    def __init__(self, name):
        self.name = name
        self.widgets = []
        self.comment = []
        self.y = 10
        self.x = 10
        self.row_height = 0
        self.width = 200

    def newline(self):
        if self.row_height:
            self.y += self.row_height + 8
        self.x, self.row_height = 10, 0

    def add(self, cls, name, width, height, props):
        if self.x + width > 10 + PER_ROW * STEP:
            self.newline()
        self.widgets.append((cls, name, self.x, self.y, width, height, props))
        self.width = max(self.width, self.x + width + 10)
        self.x += max(width, STEP - 6) + 6
        self.row_height = max(self.row_height, height)

    def title(self, name, text):
        self.newline()
        self.add('QLabel', name, 300, 16, [('text', 'string', text)])
        self.newline()

    def write(self, path):
        self.newline()
        height = max(self.y + 10, 60)
        controls = sum(1 for w in self.widgets if w[0] != 'QLabel')
        out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">', f' <class>{escape(self.name)}</class>']
        if self.comment:
            out.append(' <comment>' + escape('\n'.join(self.comment)) + '</comment>')
        out += [f' <widget class="QWidget" name={quoteattr(self.name)}>',
                '  <property name="geometry">',
                f'   <rect><x>0</x><y>0</y><width>{self.width}</width><height>{height}</height></rect>',
                '  </property>',
                '  <property name="widgetnum" stdset="0">', f'   <number>{controls}</number>', '  </property>']
        for cls, name, x, y, w, h, props in self.widgets:
            out.append(f'  <widget class="{cls}" name={quoteattr(name)}>')
            out.append(f'   <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width>'
                       f'<height>{h}</height></rect></property>')
            for prop, kind, value in props:
                out.append(f'   <property name="{prop}"><{kind}>{escape(str(value))}</{kind}></property>')
            out.append('  </widget>')
        out += [' </widget>', ' <resources/>', ' <connections/>', '</ui>', '']
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'w', encoding='utf-8') as f:
            f.write('\n'.join(out))


def shown_elements(db, component_index):
    """(element number, first shown parameter number, instances) of the
    component's elements that offer a numeric parameter to the user."""
    result = []
    count = len(db.components)
    for e_number, element in enumerate(db.elements, 1):
        if element.name.startswith('_'):
            continue
        per_channel, channels = gentables.parse_instances(element.instances_text, count, element.where)[component_index]
        for p_number, p in enumerate(element.params, 1):
            if not p.name.startswith('_') and p.type != TEXT_TYPE and not p.array:
                # An instance is (channel, index within the channel): the
                # address's third and fourth numbers.
                instances = [(x, y) for x in range(channels) for y in range(per_channel)][:MAX_INSTANCES]
                result.append((e_number, p_number, p.name, element.name, instances))
                break
    return result


def add_faders(form, key, elements, only=None):
    """One fader per instance; with `only`, of elements that have more than
    one channel only the instances of that channel."""
    for e_number, p_number, p_name, e_name, instances in elements:
        channels = len({x for x, _ in instances})
        for x, y in instances:
            if only is not None and channels > 1 and x != only:
                continue
            form.add('KXEFader', f'c{key}_e{e_number}_x{x}_y{y}', FADER_W, FADER_H,
                     [('showScale', 'bool', 'false'),
                      ('namedAddress', 'string', f'_{key}_{e_number}_{x}_{y}_{p_number}_'),
                      ('toolTip', 'string', f'{e_name} {p_name} {x + 1}.{y + 1}')])


def component(catalogue, db_name, cpt_name):
    """The database and the index of the component in its table order."""
    db = catalogue.database(db_name, 'genforms')
    for index, c in enumerate(db.components):
        if c.display == cpt_name:
            return db, index
    raise SystemExit(f'genforms: "{db_name}" has no component "{cpt_name}"')


def models(devices):
    for name in sorted(os.listdir(devices)):
        path = os.path.join(devices, name)
        if not os.path.isfile(path):
            continue
        try:
            root = ET.parse(path).getroot()
        except ET.ParseError:
            continue
        if root.tag == 'DeviceDescription' and root.find('Dev') is not None:
            yield root


def ui_type_names(devices):
    tables = {}
    for name in sorted(os.listdir(devices)):
        if not name.lower().startswith('uitype') or not name[6:].isdigit():
            continue
        root = ET.parse(os.path.join(devices, name)).getroot()
        tables[int(name[6:])] = [t.get('id') for t in root.iter('PrmType') if t.get('id')]
    return tables


def group_form(name, names):
    form = Form(name)
    form.title('title', 'Group')
    for i, template in enumerate(names[:8]):
        # The first parameter gets a step button pair on its group link; the
        # others show the members' values.
        kind = 2 if i == 0 else 0
        form.add('KXEValueText', f'text{i}', 70, 16, [('templateNamedID', 'string', template),
                                                       ('parameterType', 'number', kind),
                                                       ('toolTip', 'string', template)])
        if i == 0:
            form.add('KXERelativeStepButton', 'up0', 20, 20, [('templateNamedID', 'string', template),
                                                              ('parameterType', 'number', 2),
                                                              ('stepValue', 'number', 1)])
        form.newline()
    return form


def generate(devices, catalogue_folder, templates, out):
    catalogue = gendevices.Catalogue(catalogue_folder)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    written_components = set()
    ui_types = set()
    for root in models(devices):
        dev = root.find('Dev')
        model = dev.get('model')
        if not plain(model):
            raise SystemExit(f'genforms: model "{model}" is no plain name')
        channels = int(dev.get('ch', '0'))
        ui_types.add(int(dev.get('ui_type', '0')))
        amp, signal, simple = Form(model), Form(model), Form(model)
        per_channel = [Form(f'{model}_{c}') for c in range(1, channels + 1)]
        key = 0
        for mem in root.iter('Mem'):
            for cpt in mem.iter('Cpt'):
                db_name, cpt_name = cpt.get('db'), cpt.get('cpt')
                db, index = component(catalogue, db_name, cpt_name)
                elements = shown_elements(db, index)
                relative = f'{mem.get("id")}/{cpt.get("uid")}'
                # The component's own form, in the folder of its database.
                if (db_name, cpt_name) not in written_components and plain(db_name) and plain(cpt_name):
                    written_components.add((db_name, cpt_name))
                    form = Form('Cpt')
                    form.title('title', cpt_name)
                    add_faders(form, 0, elements)
                    form.write(os.path.join(out, db_name, cpt_name + '.ui'))
                if mem.get('storage') != 'scn' or not elements:
                    continue
                for form in [amp, simple] + per_channel:
                    form.comment.append(f'{key}={relative}')
                signal.comment.append(f'{key}=-/-/{relative}')
                amp.title(f'title{key}', cpt.get('label', cpt_name))
                add_faders(amp, key, elements)
                add_faders(simple, key, elements[:1])
                add_faders(signal, key, elements[:1], only=0)
                for c, form in enumerate(per_channel):
                    form.title(f'title{key}', cpt.get('label', cpt_name))
                    add_faders(form, key, elements, only=c)
                key += 1
        amp.write(os.path.join(out, 'Amp', model + '.ui'))
        signal.write(os.path.join(out, 'SignalPath', model + '.ui'))
        simple.write(os.path.join(out, 'AmpSimple', 'Standard', model + '.ui'))
        for c, form in enumerate(per_channel, 1):
            form.write(os.path.join(out, 'AmpCh', f'{model}_{c}.ui'))
    names = ui_type_names(devices)
    for ui_type in sorted(ui_types | set(names)):
        for suffix in ('', '_1'):
            group_form(f'Gp{ui_type}{suffix}', names.get(ui_type, [])).write(
                os.path.join(out, 'Gp', f'{ui_type}{suffix}.ui'))
    for folder, _, files in os.walk(templates):
        for name in files:
            if name.endswith('.ui'):
                target = os.path.join(out, os.path.relpath(folder, templates))
                os.makedirs(target, exist_ok=True)
                shutil.copyfile(os.path.join(folder, name), os.path.join(target, name))


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    try:
        generate(*sys.argv[1:])
    except (gendevices.SourceError, gentables.CatalogueError, ET.ParseError) as e:
        sys.exit(f'genforms: {e}')


if __name__ == '__main__':
    main()
