"""The group views: per ui type the group detail view ("Gp/<ui type>.ui") and
the channel group view ("Gp/<ui type>_1.ui"). Their controls are template
controls: each names the ui type's parameter types (the "PrmType" ids of the
UIType<n> description) in its templateNamedID, and the editor binds it to that
parameter of every member of the group.

  - the group's name;
  - the level as the members' value, a relative fader, the band from the
    lowest to the highest member's level, a step button and the relative
    number box, all on one offset link (widget index 0);
  - each switch (power, standby, mute) as the members' value and a group
    toggle button on a link of its own;
  - the ui type's other amplifier parameters as the members' values;
  - a parameter the ui type names per channel (an entry for each instance of
    its element) is one row whose controls take every channel's entry, as the
    status controls below do.
  - the members' status: protection as a group alert, the clip limiter as a
    group lamp, the thermal and output level meters as group meters. Each
    takes every channel's parameter type of its element, so that a channel
    group member brings the channel it names and a whole amplifier all;
  - beside the group meters the menu that has them show the members'
    highest or lowest value.

The unit setup's parameter types (memory 17) belong to the utility dialogs,
not to a group view.
"""

import os
import xml.etree.ElementTree as ET

import genforms as g

SETUP_MEMORY = '17'
LEVEL_NAMES = ('Attenuation', 'ATT', 'Gain')
SWITCH_NAMES = ('PowerSwitch', 'Standby', 'Mute')
# The status elements a group view shows, by the control that stands for
# them, in the order they stand.
STATUS_CLASSES = (
    ('Protection', 'KXEGroupAlert', 'PROTECT'),
    ('ClipLimiter', 'KXEGroupLamp', 'CLIP'),
    ('ThermalMeter', 'KXEGroupThermalMeter', 'TEMP'),
    ('OutputLevelMeter', 'KXEGroupOutputLevelMeter', 'OUT'),
)
METER_W, METER_H = 44, 110
LAMP_W = 60
TOGGLE_W = 60
RELATIVE_FADER_W = 120
VALUE_GRAPH_W = 12
METER_TYPE_W = 36
METER_TYPE_CAPTION = 'SHOW'
MUTED_RED = (186, 60, 60)
LIT_GREEN = (60, 150, 90)


class PrmType:
    def __init__(self, element):
        self.id = element.get('id')
        self.address = element.get('address', '')
        parts = self.id.split('/')
        self.element = parts[0]
        self.param = parts[3] if len(parts) > 3 else ''
        self.memory = self.address.split('/')[0]

    @property
    def is_meter(self):
        return '/-1/' in self.address


def ui_types(devices):
    """ui type -> its parameter types, in file order."""
    tables = {}
    for name in sorted(os.listdir(devices)):
        if not name.lower().startswith('uitype') or not name[6:].isdigit():
            continue
        root = ET.parse(os.path.join(devices, name)).getroot()
        tables[int(name[6:])] = [PrmType(t) for t in root.iter('PrmType') if t.get('id')]
    return tables


def text(name, words, rect):
    return ('KXEParameterText', name, rect,
            [('text', 'string', words), g.font_prop(), ('alignment', 'set', 'Qt::AlignLeft|Qt::AlignVCenter'),
             ('fillBackground', 'bool', 'true'), ('fillColor', 'color', g.LABEL_FILL)], [])


def value(name, template, kind, rect):
    return ('KXEValueText', name, rect,
            [('templateNamedID', 'string', template), ('parameterType', 'number', kind),
             ('toolTip', 'string', template)], [])


def value_graph(template, x, y):
    """The band between the members' lowest and highest level, on the level's
    offset link: the graph has no widget index of its own, so the editor
    gives it link 0 as it does the relative fader."""
    return ('KXEValueGraph', 'band0', (x, y, VALUE_GRAPH_W, g.ROW_H),
            [('templateNamedID', 'string', template), ('parameterType', 'number', 2),
             ('toolTip', 'string', template)], [])


def add_meter_type_menu(status, x, top):
    """Appends the meter type menu and its caption to the status controls at
    x when they hold a group meter; returns the next free x. The menu sets
    the level type of the meters beside it in its frame whose widget index
    is its own (the meters keep the default 0), and the editor gives it the
    group's ID, which with the index keys its remembered choice."""
    if not any(cls.startswith('KXEGroup') and cls.endswith('Meter') for cls, *_ in status):
        return x
    status.append(('KXEMeterTypeMenu', 'meterType0', (x, top + g.ROW_H + g.GAP, METER_TYPE_W, g.ROW_H),
                   [('widgetIndex', 'number', 0),
                    ('toolTip', 'string', "The group meters show the members' highest or lowest value")], []))
    caption_w = max(METER_TYPE_W, g.text_width(METER_TYPE_CAPTION))
    status.append(text('meterType0_label', METER_TYPE_CAPTION, (x, top, caption_w, g.ROW_H)))
    return x + caption_w + g.GAP


class Row:
    """One parameter of the amplifier: the ui type's entries of every
    channel of its element, in file order."""

    def __init__(self, first):
        self.types = [first]
        self.element, self.param = first.element, first.param
        self.is_meter = first.is_meter

    @property
    def id(self):
        return self.types[0].id

    @property
    def templates(self):
        return ','.join(t.id for t in self.types)


def rows_of(prm_types):
    rows = {}
    for t in prm_types:
        key = (t.element, t.param)
        if key in rows:
            rows[key].types.append(t)
        else:
            rows[key] = Row(t)
    return list(rows.values())


class GroupView:
    def __init__(self, name, prm_types, channel):
        self.name = name
        self.channel = channel
        shown = [t for t in prm_types if t.memory != SETUP_MEMORY]
        status = {e for e, _, _ in STATUS_CLASSES}
        self.status = [(cls, caption, [t.id for t in shown if t.element == e])
                       for e, cls, caption in STATUS_CLASSES]
        self.status = [s for s in self.status if s[2]]
        rows = rows_of([t for t in shown if t.element not in status])
        self.level = next((r for r in rows if r.param in LEVEL_NAMES and not r.is_meter), None)
        self.switches = [r for r in rows if r.param in SWITCH_NAMES]
        self.others = [r for r in rows if r is not self.level and r not in self.switches]

    def controls(self):
        """The group frame's rows and the status frame's controls, each
        positioned inside its frame."""
        rows = [self.level] if self.level else []
        rows += self.switches + self.others
        label_w = max([g.label_width(g.template_words(t.id)) for t in rows] or [60])
        m, top, step = g.FRAME_MARGIN, g.FRAME_TOP, g.ROW_STEP
        x_value = m + label_w + g.GAP
        x_control = x_value + g.VALUE_W + g.GAP
        widgets = [('KXEGroupName', 'groupName', (m, top, label_w + g.GAP + g.VALUE_W, g.ROW_H),
                    [('text', 'string', '-'), g.font_prop(), ('groupLevel', 'number', 0),
                     ('alignment', 'set', 'Qt::AlignLeft|Qt::AlignVCenter')], [])]
        right = x_value + g.VALUE_W
        for i, t in enumerate(rows, 1):
            y = top + i * step
            widgets.append(text(f'text{i}_label', g.template_words(t.id), (m, y, label_w, g.ROW_H)))
            if t is self.level:
                widgets.append(value(f'text{i}', t.templates, 2, (x_value, y, g.VALUE_W, g.ROW_H)))
                x = x_control
                widgets.append(('KXERelativeFader', 'level0', (x, y, RELATIVE_FADER_W, g.ROW_H),
                                [('templateNamedID', 'string', t.templates), ('parameterType', 'number', 2),
                                 ('widgetIndex', 'number', 0), ('direction', 'number', 1),
                                 ('showScale', 'bool', 'false'), ('thumbSize', 'size', (12, g.ROW_H - 2)),
                                 ('toolTip', 'string', t.templates)], []))
                x += RELATIVE_FADER_W + g.GAP
                widgets.append(value_graph(t.templates, x, y))
                x += VALUE_GRAPH_W + g.GAP
                widgets.append(('KXERelativeStepButton', 'up0', (x, y, g.ROW_H, g.ROW_H),
                                [('templateNamedID', 'string', t.templates), ('parameterType', 'number', 2),
                                 ('stepValue', 'number', 1)], []))
                x += g.ROW_H + g.GAP
                widgets.append(('KXERelativeNumberBox', 'offset0', (x, y, g.VALUE_W, g.ROW_H),
                                [('templateNamedID', 'string', t.templates), ('parameterType', 'number', 2),
                                 ('step', 'string', '1')], []))
                right = max(right, x + g.VALUE_W)
            elif t in self.switches:
                widgets.append(value(f'text{i}', t.templates, 0, (x_value, y, g.VALUE_W, g.ROW_H)))
                words = g.words(t.param).upper()
                colour = MUTED_RED if t.param == 'Mute' else LIT_GREEN
                # Each switch has a link of its own; the level's is 0.
                index = self.switches.index(t) + 1
                toggle_w = max(TOGGLE_W, g.text_width(words))
                widgets.append(('KXEGroupToggleButton', f'toggle{index}', (x_control, y, toggle_w, g.ROW_H),
                                [('templateNamedID', 'string', t.templates), ('parameterType', 'number', 3),
                                 ('widgetIndex', 'number', index), g.font_prop(), ('offText', 'string', words),
                                 ('onText', 'string', words), ('mixText', 'string', 'MIX'),
                                 ('onButtonColor', 'color', colour), ('toolTip', 'string', t.templates)], []))
                right = max(right, x_control + toggle_w)
            else:
                widgets.append(value(f'text{i}', t.templates, 0, (x_value, y, g.VALUE_W, g.ROW_H)))
        group_size = (right + m, top + (len(rows) + 1) * step + m)
        status = []
        x = m
        for n, (cls, caption, ids) in enumerate(self.status):
            templates = ','.join(ids)
            if cls in ('KXEGroupAlert', 'KXEGroupLamp'):
                w, h = LAMP_W, g.ROW_H
                props = [('templateNamedID', 'string', templates), ('toolTip', 'string', templates)]
                if cls == 'KXEGroupLamp':
                    props += [g.font_prop(), ('onText', 'string', caption), ('offText', 'string', caption),
                              ('mixText', 'string', caption)]
                else:
                    w = h = g.ROW_H
            else:
                w, h = METER_W, METER_H
                props = [('templateNamedID', 'string', templates), ('toolTip', 'string', templates)]
            status.append((cls, f'status{n}', (x, top + g.ROW_H + g.GAP, w, h), props, []))
            caption_w = max(w, g.text_width(caption))
            status.append(text(f'status{n}_label', caption, (x, top, caption_w, g.ROW_H)))
            x += caption_w + g.GAP
        x = add_meter_type_menu(status, x, top)
        status_size = (x - g.GAP + m, top + g.ROW_H + g.GAP + METER_H + m) if status else (0, 0)
        return widgets, group_size, status, status_size

    def write(self, path):
        widgets, (gw, gh), status, (sw, sh) = self.controls()
        title = 'Channel Group' if self.channel else 'Group'
        frames = [('QGroupBox', 'frame0', (g.FORM_MARGIN, g.FORM_MARGIN, gw, gh), [('title', 'string', title)],
                   widgets)]
        width = g.FORM_MARGIN + gw
        if status:
            frames.append(('QGroupBox', 'frame1', (width + g.COLUMN_GAP, g.FORM_MARGIN, sw, sh),
                           [('title', 'string', 'Status')], status))
            width += g.COLUMN_GAP + sw
        height = g.FORM_MARGIN + max(gh, sh)
        g.write_form(path, self.name, [], (width + g.FORM_MARGIN, height + g.FORM_MARGIN), frames)


def write_group_views(devices, ui_type_numbers, out):
    tables = ui_types(devices)
    for ui_type in sorted(set(ui_type_numbers) | set(tables)):
        for suffix, channel in (('', False), ('_1', True)):
            GroupView(f'Gp{ui_type}{suffix}', tables.get(ui_type, []), channel).write(
                os.path.join(out, 'Gp', f'{ui_type}{suffix}.ui'))
