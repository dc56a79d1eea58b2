#!/usr/bin/env python3
"""Writes the editor forms of the installation's "UI" folder.

    genforms.py <Devices folder> <catalogue folder> <templates folder> <UI folder>

The forms whose layout no description fixes are generated from the shipped
device descriptions (the Devices folder that gendevices.py writes) and the
component catalogue (data/databases): for every model its amplifier view
("Amp"), one view per channel ("AmpCh"), its simple view ("AmpSimple/Standard",
which the system view creator copies into panels: its controls lie beside
their frames) and the alert views they open, which ampview.py lays out as
channel strips; its signal path ("SignalPath"); one group view pair per ui type
("Gp", which groupviews.py lays out); and one form per component a description names ("<database>/<name>").
In the signal path and the component forms every control is bound by named
address, named by a label that gives the
parameter's element, instance and name as words, and followed by its value as
the parameter's formatter writes it; the controls of a component sit in a
titled frame. Every form carries its widget count as the top widget's
"widgetnum". The hand-written forms of the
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
import cptforms  # noqa: E402  (the component forms and the signal path view)

TEXT_TYPE = 0x301
# A fader per instance, at most this many instances of one element.
MAX_INSTANCES = 16

# One control is a row: its name, a horizontal fader and its value as the
# parameter's formatter writes it. Rows fill the columns of a titled frame
# per component, top to bottom.
ROW_H, ROW_STEP = 20, 24
FADER_W = 90
VALUE_W = 66
GAP = 4
COLUMN_GAP = 14
FRAME_MARGIN = 8
FRAME_TOP = 24
FORM_MARGIN = 8
# A component editor shows its snapshot strip (162 x 26) at (26, 8) above
# its form: the component's own form starts below it.
SNAP_AREA_BOTTOM = 8 + 26
FONT_POINTS = 8
# Pixels per character of the labels' font at FONT_POINTS, taken wide enough
# for capitals: the labels must never clip their text.
CHAR_W = 5.7
# A form of more rows than this shares them out over columns.
ROWS_PER_COLUMN = 16
MAX_COLUMNS = 2
LABEL_FILL = (32, 33, 43)

# What follows the number each numeric formatter writes; the formatters of
# switches and choices write words and get nothing. The frequencies carry
# their own "k". A parameter without a formatter shows its number in the
# catalogue's unit.
FORMATTER_UNITS = {
    'lcdTextDecibel': ' dB', 'lcdTextLevel': ' dB', 'lcdTextGain': ' dB',
    'lcdTextVolts': ' V', 'lcdTextDetectedVolts': ' V',
    'lcdTextOhms': ' \u03a9', 'lcdTextDetectedOhms': ' \u03a9',
    'lcdTextFrequency': 'Hz', 'lcdTextNotchFreq': 'Hz', 'lcdTextDelay': ' ms',
    # Its texts end in the thousandths' "m" ("80m") or are plain seconds
    # ("1.02"): the unit follows without a gap.
    'lcdTextRelease': 's',
}


def unit_of(param):
    if param.format:
        return FORMATTER_UNITS.get(param.format, '')
    return ' ' + param.unit if param.unit else ''


def plain(name):
    return bool(name) and '/' not in name and '\\' not in name and name not in ('.', '..')


def words(name):
    """A catalogue name as the words an operator reads: "AnalogInputVoltage"
    is "Analog Input Voltage", "AlertMaxTH" "Alert Max TH"."""
    out = ''
    for i, ch in enumerate(name):
        if i and ch.isupper():
            before = name[i - 1]
            after = name[i + 1] if i + 1 < len(name) else ''
            if before.islower() or before.isdigit() or (before.isupper() and after.islower()):
                out += ' '
        elif i and ch.isdigit() and not name[i - 1].isdigit():
            out += ' '
        out += ch
    return ' '.join(out.replace('_', ' ').split())


def label_width(text):
    return int(len(text) * CHAR_W) + 10


def text_width(text):
    """Pixels a text takes in the controls' font, capitals, digits and signs
    wider than the rest, with room to spare: no caption may clip."""
    return int(sum(7.5 if ch.isupper() else 7.0 if ch.isdigit() or ch in '&%#@' else 6.2 for ch in text)) + 10


def font_prop():
    return ('font', 'font', f'<pointsize>{FONT_POINTS}</pointsize>')


class Frame:
    """The controls of one component under its title."""

    def __init__(self, key, title):
        self.key = key
        self.title = title
        self.rows = []  # (name, named address, label, unit)

    def add(self, name, address, label, unit):
        self.rows.append((name, address, label, unit))


class Form:
    """One form: a titled frame per component, each a grid of labelled
    controls."""

    def __init__(self, name, top=FORM_MARGIN, flat=False):
        self.name = name
        self.top = top
        # A flat form holds its controls beside their frames, in form
        # coordinates, the frame first so that it lies beneath them: the
        # editor copies, pastes and saves a form's own widgets only, never
        # what they hold, so a view that is copied into a panel keeps its
        # controls only so.
        self.flat = flat
        self.frames = []
        self.comment = []

    def frame(self, key, title):
        f = Frame(key, title)
        self.frames.append(f)
        return f

    def layout(self):
        """The label width, the number of columns and the form size."""
        rows = sum(len(f.rows) for f in self.frames)
        columns = max(1, min(MAX_COLUMNS, -(-rows // ROWS_PER_COLUMN)))
        labels = [label_width(r[2]) for f in self.frames for r in f.rows]
        titles = [label_width(f.title) for f in self.frames]
        label_w = max(labels or [60])
        cell_w = label_w + GAP + FADER_W + GAP + VALUE_W
        frame_w = max([FRAME_MARGIN * 2 + columns * cell_w + (columns - 1) * COLUMN_GAP] + [t + 40 for t in titles])
        return label_w, columns, cell_w, frame_w

    def write(self, path):
        label_w, columns, cell_w, frame_w = self.layout()
        widgets = []
        y = self.top
        for f in self.frames:
            if not f.rows:
                continue
            per_column = -(-len(f.rows) // columns)
            height = FRAME_TOP + per_column * ROW_STEP + FRAME_MARGIN - (ROW_STEP - ROW_H)
            children = []
            for i, (name, address, label, unit) in enumerate(f.rows):
                cx = FRAME_MARGIN + (i // per_column) * (cell_w + COLUMN_GAP)
                cy = FRAME_TOP + (i % per_column) * ROW_STEP
                children.append(('KXEParameterText', f'{name}_label', (cx, cy, label_w, ROW_H),
                                 [('text', 'string', label), font_prop(),
                                  ('alignment', 'set', 'Qt::AlignLeft|Qt::AlignVCenter'),
                                  ('fillBackground', 'bool', 'true'), ('fillColor', 'color', LABEL_FILL)], []))
                children.append(('KXEFader', name, (cx + label_w + GAP, cy, FADER_W, ROW_H),
                                 [('direction', 'number', 1), ('showScale', 'bool', 'false'),
                                  ('thumbSize', 'size', (12, ROW_H - 2)),
                                  ('namedAddress', 'string', address), ('toolTip', 'string', label)], []))
                children.append(('KXEVariableText', f'{name}_value',
                                 (cx + label_w + GAP + FADER_W + GAP, cy, VALUE_W, ROW_H),
                                 [('namedAddress', 'string', address), font_prop(),
                                  ('postposition', 'string', unit),
                                  ('alignment', 'set', 'Qt::AlignRight|Qt::AlignVCenter'),
                                  ('fillBackground', 'bool', 'true'), ('fillColor', 'color', LABEL_FILL)], []))
            frame = ('QGroupBox', f'frame{f.key}', (FORM_MARGIN, y, frame_w, height), [('title', 'string', f.title)])
            if self.flat:
                widgets.append(frame + ([],))
                widgets += [(cls, name, (cx + FORM_MARGIN, cy + y, w, h), props, inner)
                            for cls, name, (cx, cy, w, h), props, inner in children]
            else:
                widgets.append(frame + (children,))
            y += height + FORM_MARGIN
        width = max(frame_w + 2 * FORM_MARGIN, 200)
        height = max(y, 60)
        write_form(path, self.name, self.comment, (width, height), widgets)


def count_widgets(widgets):
    return sum(1 + count_widgets(w[4]) for w in widgets)


def property_xml(prop, kind, value):
    if kind == 'font':
        return f'<property name="{prop}"><font>{value}</font></property>'
    if kind == 'color':
        r, g, b = value
        return f'<property name="{prop}"><color><red>{r}</red><green>{g}</green><blue>{b}</blue></color></property>'
    if kind == 'size':
        w, h = value
        return f'<property name="{prop}"><size><width>{w}</width><height>{h}</height></size></property>'
    return f'<property name="{prop}"><{kind}>{escape(str(value))}</{kind}></property>'


def widget_xml(widget, depth):
    cls, name, (x, y, w, h), props, children = widget
    pad = ' ' * depth
    out = [f'{pad}<widget class="{cls}" name={quoteattr(name)}>',
           f'{pad} <property name="geometry"><rect><x>{x}</x><y>{y}</y><width>{w}</width>'
           f'<height>{h}</height></rect></property>']
    out += [pad + ' ' + property_xml(*p) for p in props]
    for child in children:
        out += widget_xml(child, depth + 1)
    out.append(f'{pad}</widget>')
    return out


def write_form(path, name, comment, size, widgets):
    """The .ui document: the top widget with its size and its control count,
    the window's address list as its comment, then the widgets."""
    out = ['<?xml version="1.0" encoding="UTF-8"?>', '<ui version="4.0">', f' <class>{escape(name)}</class>']
    if comment:
        out.append(' <comment>' + escape('\n'.join(comment)) + '</comment>')
    out += [f' <widget class="QWidget" name={quoteattr(name)}>',
            '  <property name="geometry">',
            f'   <rect><x>0</x><y>0</y><width>{size[0]}</width><height>{size[1]}</height></rect>',
            '  </property>',
            '  <property name="widgetnum" stdset="0">', f'   <number>{count_widgets(widgets)}</number>', '  </property>']
    for w in widgets:
        out += widget_xml(w, 2)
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
                result.append((e_number, p_number, p.name, element.name, instances, unit_of(p)))
                break
    return result


def instance_text(instances, x, y):
    """The instance's number as the label shows it: none for an element of
    one instance, "3" for one of several, "2.3" on several channels of
    several instances each."""
    channels = len({i for i, _ in instances})
    per_channel = len({j for _, j in instances})
    if len(instances) == 1:
        return ''
    if channels > 1 and per_channel > 1:
        return f'{x + 1}.{y + 1}'
    return str((x if channels > 1 else y) + 1)


def control_label(element, number, param):
    """Element, instance and parameter as words, the words they share said
    once: "Power" and "PowerSwitch" make "Power Switch"."""
    e, p = words(element).split(), words(param).split()
    shared = max([k for k in range(1, min(len(e), len(p)) + 1) if e[-k:] == p[:k]] or [0])
    if shared:
        return ' '.join(e + p[shared:] + ([number] if number else []))
    return ' '.join(e + ([number] if number else []) + p)


def add_faders(frame, key, elements, only=None):
    """One labelled fader per instance; with `only`, of elements that have
    more than one channel only the instances of that channel."""
    for e_number, p_number, p_name, e_name, instances, unit in elements:
        channels = len({x for x, _ in instances})
        for x, y in instances:
            if only is not None and channels > 1 and x != only:
                continue
            label = control_label(e_name, instance_text(instances, x, y), p_name)
            frame.add(f'c{key}_e{e_number}_x{x}_y{y}', f'_{key}_{e_number}_{x}_{y}_{p_number}_', label, unit)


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


def template_words(template):
    """"Output/0/0/Attenuation/0" as "Output Attenuation"."""
    return ' '.join(words(part) for part in template.split('/') if part and not part.isdigit())


def generate(devices, catalogue_folder, templates, out):
    catalogue = gendevices.Catalogue(catalogue_folder)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)
    import ampview  # noqa: E402  (it builds on the helpers above)
    import groupviews  # noqa: E402  (the same)
    written_components = set()
    written_alerts = set()
    ui_types = set()
    for root in models(devices):
        dev = root.find('Dev')
        model = dev.get('model')
        if not plain(model):
            raise SystemExit(f'genforms: model "{model}" is no plain name')
        ui_types.add(int(dev.get('ui_type', '0')))
        signal = cptforms.SignalPath(model, catalogue.folder)
        key = 0
        for mem in root.iter('Mem'):
            for cpt in mem.iter('Cpt'):
                db_name, cpt_name = cpt.get('db'), cpt.get('cpt')
                db, index = component(catalogue, db_name, cpt_name)
                elements = shown_elements(db, index)
                relative = f'{mem.get("id")}/{cpt.get("uid")}'
                if (db_name, cpt_name) not in written_components and plain(db_name) and plain(cpt_name):
                    written_components.add((db_name, cpt_name))
                    cptforms.write_component_form(out, catalogue.folder, db_name, cpt_name, db, index)
                if mem.get('storage') != 'scn' or not elements:
                    continue
                title = cpt.get('label', cpt_name)
                signal.add(key, relative, title, db, index)
                key += 1
        signal.write(os.path.join(out, 'SignalPath', model + '.ui'))
        # The amplifier, channel, simple and alert views.
        ampview.write_views(catalogue, root, out, written_alerts)
    groupviews.write_group_views(devices, ui_types, out)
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
