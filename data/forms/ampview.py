"""The views an operator works in: a model's amplifier view ("Amp/<model>"),
its channel views ("AmpCh/<model>_<n>"), its simple view
("AmpSimple/Standard/<model>", which the system view creator copies into
panels) and, per component that holds alert settings, the alert view that a
link button of the amplifier view opens ("<database>/<component> Alert", a
component editor's form).

Every parameter gets the control its catalogue line calls for: the level of a
channel a vertical fader with its value, a mute or another on/off switch a
button that lights, a choice among named values a pull-down menu, any other
number a number box. The status component's meters are meters and its
flags lamps that light. Alert thresholds, detection times and the like lead
no view: they go to the alert view. A channel's controls, meters and lamps
stand in one strip per channel, the strips side by side.
"""

import os
import re

import cptforms
import genforms as g
import gentables

TEXT_TYPE = g.TEXT_TYPE
SIGNAL_PATH_MEMORY = '3'

# The amplifier view sets its parts side by side while they fit this width.
SCREEN_W = 1260

LEVEL_NAMES = ('Attenuation', 'ATT', 'Gain')
# An element is an alert setting when one of its parameters says so.
ALERT_WORDS = ('Alert', 'Detection', 'Threshold')
ALERT_ELEMENTS = ('SignalChain', 'Calibration', 'Detection', 'Redundancy')
# The status elements whose `_Meter` a meter of its own kind shows.
METER_CLASSES = {
    'InputLevelMeter': 'KXEWideLevelMeter',
    'OutputLevelMeter': 'KXEWideLevelMeter',
    'GainReductionMeter': 'KXEGainReductionMeter',
    'ThermalMeter': 'KXEThermalMeter',
    'FanSpeedMeter': 'KXEFanSpeedMeter',
    'LineVoltage': 'KXELineVoltMeter',
    'SpeakerOutputVoltage': 'KXEOutputLevelMeter',
    'SpeakerOutputPowerMeter': 'KXEPowerMeter',
    'SpeakerOutputImpMeter': 'KXEImpedanceMeter',
}
# The meters drawn against the alert settings of another element, by the
# order their addresses take: the meter, then these parameters.
THRESHOLD_METERS = {
    'SpeakerOutputPowerMeter': ('SpeakerOutputPower', ('AlertMaxTH', 'Enable')),
    'SpeakerOutputImpMeter': ('SpeakerOutputImp', ('AlertMaxTH', 'AlertMinTH', 'Enable')),
}
METER_CAPTIONS = {'SpeakerOutputPowerMeter': 'Power', 'SpeakerOutputImpMeter': 'Load'}
# Meters whose scale writes longer numbers ("2.65k", "250") than the
# narrowest meter has room for beside its bar.
METER_MIN_W = {'KXEPowerMeter': 64, 'KXEImpedanceMeter': 56}
STATUS_METER_W = 44
# A speaker-output meter shows volts or dBu as the project's meter point of
# its series group says (the preferences' meter-unit tabs), and so does the
# unit text under it: the group by status database.
SPEAKER_OUT_GROUPS = {'QN_Status': 2}
SHARED_GUIDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'common', 'SharedGuids.h')


def shared_guids(name):
    """The GUID texts of an array of common/SharedGuids.h, in order."""
    with open(SHARED_GUIDS, encoding='utf-8') as f:
        text = f.read()
    found = re.search(r'\b' + re.escape(name) + r'\[\]\s*=\s*\{(.*?)\};', text, re.S)
    return re.findall(r'"(\{[0-9A-Fa-f-]+\})"', found.group(1)) if found else []


STRIP_METERS = ('InputLevelMeter', 'GainReductionMeter', 'OutputLevelMeter')
# The wide level meter's scale types (0 is none): marks on the left (1) or
# the right (2) of the bar, 45 x 125 and 48 x 125; 11 is the small one,
# 20 x 122. A meter is never smaller than its picture, so a rectangle
# smaller than that would spread the meter under its neighbours.
WIDE_LEFT, WIDE_RIGHT, WIDE_SMALL = 1, 2, 11
WIDE_SMALL_SIZE = (20, 122)

ROW = 20
LAMP_H = 16
STATUS_LAMP_ROWS = 8
BUTTON_H = 22
MENU_W = 96
# A choice among this many named values or fewer is a row of radio buttons,
# one per value, which shows every choice at once.
RADIO_CHOICES = 3
# The step buttons' marks: one triangle down or up.
STEP_DOWN, STEP_UP = 0, 1
# The control column of the alert view: a fader and its value, a button or a
# menu.
ALERT_CONTROL_W = 170
NUMBER_W = 66
MUTED_RED = (186, 60, 60)
LIT_GREEN = (60, 150, 90)
TEXT_GREY = (198, 198, 198)


# The formatters of two-valued parameters that are on or off; a parameter
# of another formatter chooses between two named values.
ON_OFF_FORMATTERS = ('lcdTextEnable', 'lcdTextMuted', 'lcdTextOnOff', 'lcdTextLinkOnOff', 'lcdTextStandby',
                     'lcdTextPolarity', 'lcdTextPhase', 'lcdTextAllBypass')


def is_switch(p):
    return p.minimum == 0 and p.maximum == 1 and (not p.format or p.format in ON_OFF_FORMATTERS)


def is_choice(p):
    """A number that names one of a few values: its formatter writes words."""
    return bool(p.format) and p.format not in g.FORMATTER_UNITS and p.maximum - p.minimum <= 31


def radio_texts(p, list_texts):
    """The texts of a choice among a few named values, one per value from
    its minimum, or None for a choice a menu shows."""
    count = p.maximum - p.minimum + 1
    texts = list_texts.get(p.format, [])
    if is_switch(p) or not is_choice(p) or p.minimum != 0 or count > RADIO_CHOICES or len(texts) < count:
        return None
    return texts[:count]


def alert_element(element):
    if any(word in element.name for word in ALERT_ELEMENTS):
        return True
    return any(any(word in p.name for word in ALERT_WORDS) or p.name.endswith('TH') for p in element.params)


class Item:
    """One shown parameter instance: where it is bound and how it reads."""

    def __init__(self, key, e_number, element, p_number, param, x, y, instances):
        self.key = key
        self.element = element
        self.param = param
        self.x = x
        self.address = f'_{key}_{e_number}_{x}_{y}_{p_number}_'
        self.name = f'c{key}_e{e_number}_p{p_number}_x{x}_y{y}'
        self.label = g.control_label(element.name, g.instance_text(instances, x, y), param.name)
        self.short = g.control_label(element.name, '', param.name) if len({i for i, _ in instances}) > 1 \
            else self.label
        self.numbers = (e_number, p_number, x, y)

    def rekeyed(self, key):
        """The same parameter under another key of the form's address list."""
        e_number, p_number, x, y = self.numbers
        item = Item.__new__(Item)
        item.__dict__.update(self.__dict__)
        item.key = key
        item.address = f'_{key}_{e_number}_{x}_{y}_{p_number}_'
        item.name = f'c{key}_e{e_number}_p{p_number}_x{x}_y{y}'
        return item


class Model:
    """What the views of one model show, sorted by the control each needs."""

    def __init__(self, catalogue, root):
        dev = root.find('Dev')
        self.model = dev.get('model')
        self.channels = int(dev.get('ch', '0'))
        self.comment = []
        self.level, self.mute, self.power = {}, {}, []
        self.strip = {c: [] for c in range(self.channels)}  # switches, choices, numbers of a channel
        self.shared = []  # the same, for the whole amplifier
        self.meters = {c: {} for c in range(self.channels)}  # element name -> address
        self.status_meters = []  # (element name, instance label, address)
        self.lamps = {c: [] for c in range(self.channels)}
        self.status_lamps = []
        self.status_texts = []
        self.alerts = []  # (relative path, database, component, title, rows)
        # The alert settings by element name, instance and parameter name:
        # a status meter shows its thresholds.
        self.thresholds = {}
        # The power sequencer's state, which makes the power button blink
        # while a sequence runs.
        self.sequencer_state = None
        self.speaker_out_point = None
        self.pending_meters = []  # (element name, x, y, instance label, meter address, peak address)
        self.list_texts = cptforms.list_texts(catalogue.folder)
        # Memory 3 is the signal path, which has a view of its own that a
        # button of the amplifier view opens.
        self.signal_path = any(mem.get('id') == SIGNAL_PATH_MEMORY for mem in root.iter('Mem'))
        key = 0
        for mem in root.iter('Mem'):
            status = mem.get('alert') == '1' and mem.get('storage') != 'scn'
            if (mem.get('storage') != 'scn' and not status) or mem.get('id') == SIGNAL_PATH_MEMORY:
                continue
            for cpt in mem.iter('Cpt'):
                db_name, cpt_name = cpt.get('db'), cpt.get('cpt')
                db, index = g.component(catalogue, db_name, cpt_name)
                relative = f'{mem.get("id")}/{cpt.get("uid")}'
                title = cpt.get('label', cpt_name)
                if status:
                    group = SPEAKER_OUT_GROUPS.get(db_name)
                    if group is not None:
                        self.speaker_out_point = shared_guids('SpeakerOutMeterPoint')[group]
                    found = self.add_status(key, db, index)
                else:
                    found = self.add_control(key, db, index, relative, db_name, cpt_name, title)
                if found:
                    self.comment.append(f'{key}={relative}')
                    key += 1
        # A memory later than the status may hold a meter's thresholds.
        for pending in self.pending_meters:
            self.add_status_meter(*pending)
        # The attenuation link of a two-channel amplifier links the two
        # channels' levels: its button is bound to the switch and both.
        if self.channels == 2 and all(c in self.level for c in range(2)):
            for item in self.shared:
                if item.element.name == 'AttenuationLink' and item.param.name == 'Link':
                    item.linked = [self.level[0].address, self.level[1].address]
        for item in self.strip_items() + self.shared:
            item.choices = radio_texts(item.param, self.list_texts)

    def strip_items(self):
        return [i for c in range(self.channels) for i in self.strip[c]]

    def instances(self, db, index, element):
        per_channel, channels = gentables.parse_instances(element.instances_text, len(db.components),
                                                          element.where)[index]
        return [(x, y) for x in range(channels) for y in range(per_channel)][:g.MAX_INSTANCES]

    def channel_of(self, instances, x):
        """The strip an instance belongs in, or None for the whole amplifier."""
        channels = len({i for i, _ in instances})
        return x if channels == self.channels and self.channels > 1 else None

    def params(self, db, index):
        """The shown elements; of the elements that stand for one another in
        the bridged and the normal mode (same name) only the first."""
        seen = set()
        for e_number, element in enumerate(db.elements, 1):
            if element.name.startswith('_') or element.name in seen:
                continue
            seen.add(element.name)
            yield e_number, element, self.instances(db, index, element)

    def add_control(self, key, db, index, relative, db_name, cpt_name, title):
        found = False
        alerts = []
        for e_number, element, instances in self.params(db, index):
            for p_number, p in enumerate(element.params, 1):
                if p.name.startswith('_') or p.type == TEXT_TYPE or p.array:
                    continue
                for x, y in instances:
                    item = Item(key, e_number, element, p_number, p, x, y, instances)
                    if alert_element(element):
                        alerts.append(item)
                        self.thresholds[(element.name, x, y, p.name)] = item.address
                        continue
                    found = True
                    channel = self.channel_of(instances, x)
                    if element.name == 'Power':
                        self.power.append(item)
                    elif channel is not None and p.name == 'Mute' and channel not in self.mute:
                        self.mute[channel] = item
                    elif channel is not None and p.name in LEVEL_NAMES and channel not in self.level:
                        self.level[channel] = item
                    elif channel is not None:
                        self.strip[channel].append(item)
                    else:
                        # Outside a channel's strip nothing else says which
                        # instance a row is: its label keeps the number.
                        item.short = item.label
                        self.shared.append(item)
        if alerts:
            found = True
            self.alerts.append((relative, db_name, cpt_name, title, alerts))
        return found

    def add_status_meter(self, element, x, y, instance, address, held):
        """A drawn meter of the status frame: it takes its peak and
        thresholds as further addresses, which give it its scale."""
        limits = [self.thresholds.get((element, x, y, n), '') for n in ('AlertMaxTH', 'AlertMinTH')]
        if element in THRESHOLD_METERS:
            # Its range and scale are its first threshold's, so without
            # them it would draw nothing.
            alerts, names = THRESHOLD_METERS[element]
            parts = [address] + [self.thresholds.get((alerts, x, y, n), '') for n in names]
            if not all(parts):
                return
        elif element == 'LineVoltage':
            parts = [address] + limits + [held]
        elif METER_CLASSES[element] == 'KXEOutputLevelMeter':
            # Its scale and marker come from the alert threshold, which the
            # switch beside it arms.
            parts = [address, limits[0], self.thresholds.get((element, x, y, 'Enable'), '')]
        else:
            parts = [address, held, limits[0]]
        while parts and not parts[-1]:
            parts.pop()
        if all(parts):
            address = '/'.join(parts)
        self.status_meters.append((element, instance, address))

    def add_status(self, key, db, index):
        found = False
        meter = 0
        for e_number, element, instances in self.params(db, index):
            has_meter = any(p.name == '_Meter' for p in element.params)
            peak = [n for n, p in enumerate(element.params, 1) if p.name == '_PeakHoldValue']
            for x, y in instances:
                channel = self.channel_of(instances, x)
                if has_meter:
                    address = f'_{key}_-1_-1_-1_{meter}_'
                    meter += 1
                    found = True
                    if channel is not None and element.name in STRIP_METERS:
                        self.meters[channel][element.name] = address
                    elif element.name in METER_CLASSES:
                        held = f'_{key}_{e_number}_{x}_{y}_{peak[0]}_' if peak else ''
                        self.pending_meters.append((element.name, x, y, g.instance_text(instances, x, y), address,
                                                    held))
                for p_number, p in enumerate(element.params, 1):
                    if p.name.startswith('_') or p.type == TEXT_TYPE or p.array or element.name == 'Output':
                        continue
                    item = Item(key, e_number, element, p_number, p, x, y, instances)
                    found = True
                    if element.name == 'PowerSequencer' and p.name == 'Execution' and len(instances) == 1:
                        self.sequencer_state = item.address
                    if not is_switch(p):
                        self.status_texts.append(item)
                    elif channel is not None:
                        self.lamps[channel].append(item)
                    else:
                        self.status_lamps.append(item)
        return found


def lamp_text(text):
    """A lamp's text: the flag's words, the threshold words short."""
    for long, short in (('Above High TH', 'High'), ('Below Low TH', 'Low'), ('Imp ', 'Imp. '),
                        ('Signal Chain ', ''), ('Speaker Output', 'Spk Out'), ('Voltage', 'Volt'),
                        ('Input', 'In'), ('Output', 'Out'), (' Status', '')):
        text = text.replace(long, short)
    return ' '.join(text.split())


text_w = g.text_width


def font():
    return g.font_prop()


def label(name, text, rect, align='Qt::AlignLeft|Qt::AlignVCenter'):
    return ('KXEParameterText', name, rect,
            [('text', 'string', text), font(), ('alignment', 'set', align),
             ('fillBackground', 'bool', 'true'), ('fillColor', 'color', g.LABEL_FILL)], [])


def value_text(item, rect, name=None):
    return ('KXEVariableText', name or f'{item.name}_value', rect,
            [('namedAddress', 'string', item.address), font(), ('postposition', 'string', g.unit_of(item.param)),
             ('alignment', 'set', 'Qt::AlignHCenter|Qt::AlignVCenter'),
             ('fillBackground', 'bool', 'true'), ('fillColor', 'color', g.LABEL_FILL)], [])


def button(item, text, rect, on_colour=LIT_GREEN):
    return ('KXEButton', item.name, rect,
            [('namedAddress', 'string', item.address), font(), ('offText', 'string', text),
             ('onText', 'string', text), ('onButtonColor', 'color', on_colour), ('toolTip', 'string', item.label)],
            [])


def radio_width(text):
    return text_w(text) + 12


def radios_width(texts):
    return sum(radio_width(t) for t in texts) + g.GAP * (len(texts) - 1)


def radios(item, x, y):
    """One radio button per value of a choice, side by side: each lights
    while its value is the parameter's and sets it when pressed."""
    widgets = []
    for value, text in enumerate(item.choices):
        w = radio_width(text)
        widgets.append(('KXERadioButton', f'{item.name}_v{value}', (x, y, w, BUTTON_H),
                        [('namedAddress', 'string', item.address), font(), ('activeValue', 'string', str(value)),
                         ('offText', 'string', text), ('onText', 'string', text),
                         ('toolTip', 'string', f'{item.label}: {text}')], []))
        x += w + g.GAP
    return widgets


def att_link_button(item, text, rect):
    """The link of the two channels' levels: lit while linked; linking
    asks whether to align the levels or keep their difference."""
    return ('KXEAttLinkButton', item.name, rect,
            [('namedAddress', 'string', '/'.join([item.address] + item.linked)), font(),
             ('offText', 'string', text), ('onText', 'string', text), ('toolTip', 'string', item.label)], [])


# Hundredths of a decibel per unit of a level: the amplifier databases'
# decibel formatter reads tenths, a "dB" without a formatter whole decibels.
LEVEL_UNITS = {'lcdTextDecibel': 10, None: 100}
GAIN_TABLE_TOPS = (0, 1000)


def gain_law_unit(p):
    """The unit of a 16-bit level in decibels that ends where a fader gain
    table ends, so that its fader moves along the gain law (fine steps near
    the top, coarse near silence); 0 for any other parameter."""
    unit = LEVEL_UNITS.get(p.format or None, 0) if p.unit == 'dB' else 0
    return unit if p.type == 2 and p.maximum * unit in GAIN_TABLE_TOPS else 0


def fader(item, rect):
    props = [('direction', 'number', 0), ('showScale', 'bool', 'false'), ('thumbSize', 'size', (rect[2] - 4, 14)),
             ('namedAddress', 'string', item.address), ('toolTip', 'string', item.label)]
    unit = gain_law_unit(item.param)
    if unit:
        props.append(('gainLawUnit', 'number', unit))
    return ('KXEFader', item.name, rect, props, [])


def control(item, x, y, width, text=None, stacked=False):
    """A switch, choice or number: (widgets, height). A switch is a button
    that lights; the others have their name before them, or above them when
    stacked."""
    p = item.param
    text = text or item.short or item.label
    if getattr(item, 'linked', None):
        return [att_link_button(item, text.upper(), (x, y, width, BUTTON_H))], BUTTON_H
    if is_switch(p):
        return [button(item, text.upper(), (x, y, width, BUTTON_H))], BUTTON_H
    label_w = text_w(text)
    if getattr(item, 'choices', None):
        rx, ry = (x, y + ROW) if stacked else (x + label_w + g.GAP, y)
        return [label(f'{item.name}_label', text, (x, y, label_w, ROW))] + radios(item, rx, ry), \
            (ROW + BUTTON_H if stacked else BUTTON_H)
    cls = 'KXEPullDownMenu' if is_choice(p) else 'KXENumberBox'
    w = MENU_W if cls == 'KXEPullDownMenu' else NUMBER_W
    props = [('namedAddress', 'string', item.address), font(), ('toolTip', 'string', item.label)]
    if stacked:
        return [label(f'{item.name}_label', text, (x, y, label_w, ROW)),
                (cls, item.name, (x, y + ROW, max(w, width) if cls == 'KXEPullDownMenu' else w, ROW), props, [])], \
            2 * ROW
    return [label(f'{item.name}_label', text, (x, y, label_w, ROW)),
            (cls, item.name, (x + label_w + g.GAP, y, w, ROW), props, [])], ROW


def control_width(item, text=None, stacked=False):
    text = text or item.short or item.label
    if is_switch(item.param) or getattr(item, 'linked', None):
        return text_w(text.upper()) + 16
    if getattr(item, 'choices', None):
        row = radios_width(item.choices)
        return max(text_w(text), row) if stacked else text_w(text) + g.GAP + row
    w = MENU_W if is_choice(item.param) else NUMBER_W
    return max(text_w(text), w) if stacked else text_w(text) + g.GAP + w


def strip_texts(items):
    """The names of a strip's controls: the parameter's words where they
    say which, else the element's too."""
    names = [g.words(i.param.name) for i in items]
    return {i.name: (n if names.count(n) == 1 else i.short) for i, n in zip(items, names)}


def lamp(item, rect, whole=False):
    """A lamp that lights with its flag; `whole` names the instance too."""
    text = lamp_text(item.label if whole else item.short or item.label)
    return ('KXELamp', item.name, rect,
            [('namedAddress', 'string', item.address), font(), ('onText', 'string', text),
             ('offText', 'string', text), ('toolTip', 'string', item.label)], [])


def lamp_width(item, whole=False):
    return text_w(lamp_text(item.label if whole else item.short or item.label)) + 8


def meter(cls, name, address, rect, scale=None):
    props = [('namedAddress', 'string', address)]
    if scale is not None:
        props.append(('scaleType', 'number', scale))
    return (cls, name, rect, props, [])


def channel_title(c):
    return f'CH {c + 1}'


class Strip:
    """One channel's strip: meters and fader above, buttons, menus and
    lamps below. Coordinates inside its frame."""

    def __init__(self, model, c, small=False):
        self.widgets = []
        m = g.FRAME_MARGIN
        meters = model.meters[c]
        level, mute = model.level.get(c), model.mute.get(c)
        top = g.FRAME_TOP
        bar_h = WIDE_SMALL_SIZE[1] if small else 125
        x = m
        columns = []  # (x, width, caption)
        if 'InputLevelMeter' in meters:
            w = WIDE_SMALL_SIZE[0] if small else 48
            self.widgets.append(meter('KXEWideLevelMeter', f'ch{c + 1}_in', meters['InputLevelMeter'],
                                      (x, top, w, bar_h), WIDE_SMALL if small else WIDE_RIGHT))
            columns.append((x, w, 'IN'))
            x += w + g.GAP
        if level:
            w = 28
            self.widgets.append(fader(level, (x, top, w, bar_h)))
            columns.append((x, w, None))
            level_x = x
            x += w + g.GAP
        if 'GainReductionMeter' in meters and not small:
            self.widgets.append(meter('KXEGainReductionMeter', f'ch{c + 1}_gr', meters['GainReductionMeter'],
                                      (x, top + (bar_h - 107) // 2, 15, 107)))
            columns.append((x, 15, 'GR'))
            x += 15 + g.GAP
        if 'OutputLevelMeter' in meters:
            w = WIDE_SMALL_SIZE[0] if small else 48
            self.widgets.append(meter('KXEWideLevelMeter', f'ch{c + 1}_out', meters['OutputLevelMeter'],
                                      (x, top, w, bar_h), WIDE_SMALL if small else WIDE_RIGHT))
            columns.append((x, w, 'OUT'))
            x += w + g.GAP
        y = top + (bar_h + g.GAP if columns else 0)
        for cx, w, caption in columns:
            if caption:
                cw = max(w, text_w(caption))
                self.widgets.append(label(f'ch{c + 1}_{caption.lower()}_caption', caption,
                                          (cx + (w - cw) // 2, y, cw, ROW), 'Qt::AlignHCenter|Qt::AlignVCenter'))
        width = max(x - g.GAP, 60) if columns else 0
        if any(caption for _, _, caption in columns):
            y += ROW
        # The level's value under its fader and the captions, wide enough
        # for "-INFINITY dB".
        self.value_w = 84
        if level:
            vx = max(m, level_x + 14 - self.value_w // 2)
            self.widgets.append(value_text(level, (vx, y, self.value_w, ROW)))
            width = max(width, vx + self.value_w - m)
        if columns or level:
            y += ROW + g.GAP
        if level and not small:
            # A step down and a step up of the level under its value, for
            # the fine trim a fader's travel is too coarse for.
            step_w = (self.value_w - g.GAP) // 2
            for n, (mark, step) in enumerate(((STEP_DOWN, -1), (STEP_UP, 1))):
                self.widgets.append(('KXEStepButton', f'{level.name}_step{"up" if step > 0 else "down"}',
                                     (vx + n * (step_w + g.GAP), y, step_w, BUTTON_H),
                                     [('namedAddress', 'string', level.address), ('stepValue', 'number', step),
                                      ('markType', 'number', mark),
                                      ('toolTip', 'string', f'{level.label} {"up" if step > 0 else "down"} a step')],
                                     []))
            y += BUTTON_H + g.GAP
        rows = []
        if mute:
            rows.append((lambda wx, wy, ww, item=mute: ([button(item, 'MUTE', (wx, wy, ww, BUTTON_H), MUTED_RED)],
                                                         BUTTON_H), 40))
        if not small:
            texts = strip_texts(model.strip[c])
            for item in model.strip[c]:
                text = texts[item.name]
                rows.append((lambda wx, wy, ww, item=item, text=text: control(item, wx, wy, ww, text, True),
                             control_width(item, text, True)))
            for item in model.lamps[c]:
                rows.append((lambda wx, wy, ww, item=item: ([lamp(item, (wx, wy, ww, LAMP_H))], LAMP_H),
                             lamp_width(item)))
        width = max([width] + [w for _, w in rows] + [text_w(channel_title(c)) + 30])
        for make, _ in rows:
            made, h = make(m, y, width)
            self.widgets += made
            y += h + g.GAP
        self.width = width + 2 * m
        self.height = y - g.GAP + m


def rows_frame(name, title, items, make_width, make):
    """A titled frame of one control per row; (frame widget, width, height)
    with the frame at (0, 0)."""
    width = max([make_width(i) for i in items] + [text_w(title) + 30])
    children = []
    y = g.FRAME_TOP
    for item in items:
        made, h = make(item, g.FRAME_MARGIN, y, width)
        children += made
        y += h + g.GAP
    w, h = width + 2 * g.FRAME_MARGIN, y - g.GAP + g.FRAME_MARGIN
    return ('QGroupBox', name, (0, 0, w, h), [('title', 'string', title)], children), w, h


def at(widget, x, y):
    cls, name, (_, _, w, h), props, children = widget
    return (cls, name, (x, y, w, h), props, children)


def status_frame(model):
    """The status meters side by side above the amplifier's own lamps and
    texts."""
    children = []
    x, top = g.FRAME_MARGIN, g.FRAME_TOP
    bottom = top
    for n, (element, instance, address) in enumerate(model.status_meters):
        caption = ' '.join(g.words(METER_CAPTIONS.get(element, element.replace('Meter', ''))).split()
                           + ([instance] if instance else []))
        w = max(METER_MIN_W.get(METER_CLASSES[element], STATUS_METER_W), text_w(caption))
        children.append(meter(METER_CLASSES[element], f'status_meter{n}', address, (x, top, w, 110)))
        children[-1][3].append(('showScale', 'bool', 'true'))
        children.append(label(f'status_meter{n}_caption', caption, (x, top + 110 + g.GAP, w, ROW),
                              'Qt::AlignHCenter|Qt::AlignVCenter'))
        below = top + 110 + g.GAP + ROW + g.GAP
        if element == 'SpeakerOutputVoltage' and model.speaker_out_point:
            children[-2][3].append(('meterType', 'string', model.speaker_out_point))
            children.append(('KXEUnitText', f'status_meter{n}_unit', (x, below, w, ROW),
                             [('meterType', 'string', model.speaker_out_point), font(),
                              ('alignment', 'set', 'Qt::AlignHCenter|Qt::AlignVCenter')], []))
            below += ROW + g.GAP
        x += w + g.GAP
        bottom = max(bottom, below)
    width = x - g.GAP - g.FRAME_MARGIN
    y = bottom
    # The amplifier's own lamps in columns of a few each.
    if model.status_lamps:
        lamp_w = max(lamp_width(i, True) for i in model.status_lamps)
        rows = -(-len(model.status_lamps) // max(1, -(-len(model.status_lamps) // STATUS_LAMP_ROWS)))
        for n, item in enumerate(model.status_lamps):
            lx = g.FRAME_MARGIN + (n // rows) * (lamp_w + g.GAP)
            children.append(lamp(item, (lx, y + (n % rows) * (LAMP_H + g.GAP), lamp_w, LAMP_H), True))
            width = max(width, lx + lamp_w - g.FRAME_MARGIN)
        y += rows * (LAMP_H + g.GAP)
    for item in model.status_texts:
        lw = text_w(item.label)
        children.append(label(f'{item.name}_label', item.label, (g.FRAME_MARGIN, y, lw, ROW)))
        children.append(value_text(item, (g.FRAME_MARGIN + lw + g.GAP, y, g.VALUE_W, ROW)))
        width = max(width, lw + g.GAP + g.VALUE_W)
        y += ROW + g.GAP
    if not children:
        return None
    width = max(width, text_w('Status') + 30)
    return ('QGroupBox', 'frameStatus', (0, 0, width + 2 * g.FRAME_MARGIN, y - g.GAP + g.FRAME_MARGIN),
            [('title', 'string', 'Status')], children)


def alert_form_name(cpt_name):
    return f'{cpt_name} Alert'


# The amplifier's name and the scene it last recalled, which the window
# fills in for the amplifier it shows.
AMP_NAME_W = 180
SCENE_NAME_W = 240


def power_button(model, item, rect):
    """Power: a button that lights while on and, where the amplifier runs a
    power sequence, blinks while the sequence runs; it switches both ways."""
    text = item.label.upper()
    if not model.sequencer_state:
        return button(item, text, rect)
    return ('KXEBlinkButton', item.name, rect,
            [('namedAddress', 'string', f'{item.address}/{model.sequencer_state}'), font(),
             ('offText', 'string', text), ('onText', 'string', text), ('onButtonColor', 'color', LIT_GREEN),
             ('direction', 'number', 2), ('toolTip', 'string', item.label)], [])


def name_text(cls, name, rect):
    return (cls, name, rect,
            [('alignment', 'set', 'Qt::AlignLeft|Qt::AlignVCenter'), ('fillBackground', 'bool', 'true'),
             ('fillColor', 'color', g.LABEL_FILL)], [])


def head_frame(model, names):
    """The amplifier's name and scene above power, the buttons that open
    its signal path and property windows, and those of the alert views."""
    children = []
    top = g.FRAME_TOP + ROW + g.GAP
    x = g.FRAME_MARGIN
    for item in model.power:
        w = text_w(item.label.upper()) + 16
        children.append(power_button(model, item, (x, top, w, BUTTON_H)))
        x += w + g.GAP
    if model.signal_path:
        text = 'SIGNAL PATH'
        w = text_w(text) + 16
        children.append(('KXESignalPathButton', 'signalPath', (x, top, w, BUTTON_H),
                         [font(), ('offText', 'string', text), ('onText', 'string', text)], []))
        x += w + g.GAP
    if model.channels:
        text = 'PROPERTIES'
        w = text_w(text) + 16
        children.append(('KXEDevicePropertyButton', 'deviceProperty', (x, top, w, BUTTON_H),
                         [font(), ('offText', 'string', text), ('onText', 'string', text),
                          ('toolTip', 'string', f'Properties of the {model.model}')], []))
        x += w + g.GAP
    for n, (relative, _, cpt_name, title, _) in enumerate(model.alerts):
        text = f'{title.upper()} ALERTS'
        w = text_w(text) + 16
        children.append(('KXELinkButton', f'alerts{n}', (x, top, w, BUTTON_H),
                         [font(), ('offText', 'string', text), ('onText', 'string', text),
                          ('layoutFileName', 'string', f'{relative}/{alert_form_name(cpt_name)}'),
                          ('toolTip', 'string', f'Alert settings of {title}')], []))
        x += w + g.GAP
    if not children:
        return None
    m = g.FRAME_MARGIN
    if not names:
        return ('QGroupBox', 'frameAmp', (0, 0, x - g.GAP + m, top + BUTTON_H + m),
                [('title', 'string', model.model)], [at(c, c[2][0], c[2][1] - ROW - g.GAP) for c in children])
    children.append(name_text('KXEAmpName', 'ampName', (m, g.FRAME_TOP, AMP_NAME_W, ROW)))
    children.append(name_text('KXESceneName', 'sceneName', (m + AMP_NAME_W + g.GAP, g.FRAME_TOP, SCENE_NAME_W, ROW)))
    x = max(x, m + AMP_NAME_W + g.GAP + SCENE_NAME_W + g.GAP)
    return ('QGroupBox', 'frameAmp', (0, 0, x - g.GAP + m, top + BUTTON_H + m),
            [('title', 'string', model.model)], children)


def amp_view(model, channels, names=True):
    """The frames of the amplifier view (or of one channel's view) placed:
    the head, the strips side by side, then status and settings beside them
    where the screen is wide enough, else below."""
    widgets = []
    y = g.FORM_MARGIN
    # The window fills in the amplifier's name and scene on its own view,
    # not on a channel's.
    head = head_frame(model, names)
    if head:
        widgets.append(at(head, g.FORM_MARGIN, y))
        y += head[2][3] + g.FORM_MARGIN
    x = g.FORM_MARGIN
    strips_h = 0
    strips = [(c, s) for c, s in ((c, Strip(model, c)) for c in channels) if s.widgets]
    # Strips that do not fit the screen side by side go in rows of as many
    # each as the rows need, evenly.
    total = sum(s.width + g.FORM_MARGIN for _, s in strips) + g.FORM_MARGIN
    rows = -(-total // SCREEN_W) if strips else 1
    per_row = -(-len(strips) // rows) if strips else 1
    row_y, row_h = y, 0
    for n, (c, strip) in enumerate(strips):
        if n and n % per_row == 0:
            x, row_y = g.FORM_MARGIN, row_y + row_h + g.FORM_MARGIN
            row_h = 0
        widgets.append(('QGroupBox', f'frameCh{c + 1}', (x, row_y, strip.width, strip.height),
                        [('title', 'string', channel_title(c))], strip.widgets))
        x += strip.width + g.FORM_MARGIN
        row_h = max(row_h, strip.height)
        strips_h = row_y + row_h - y
    x = max([w[2][0] + w[2][2] + g.FORM_MARGIN for w in widgets if w[1].startswith('frameCh')] + [x])
    right = [f for f in (status_frame(model) if len(channels) > 1 else None,
                         rows_frame('frameSettings', 'Settings', model.shared, control_width,
                                    lambda i, cx, cy, w: control(i, cx, cy, w))[0] if model.shared else None) if f]
    right_w = max([f[2][2] for f in right] or [0])
    beside = x + right_w + g.FORM_MARGIN <= SCREEN_W
    rx, ry = (x, y) if beside else (g.FORM_MARGIN, y + strips_h + g.FORM_MARGIN)
    for f in right:
        widgets.append(at(f, rx, ry))
        ry += f[2][3] + g.FORM_MARGIN
    width = max([w[2][0] + w[2][2] for w in widgets] + [200]) + g.FORM_MARGIN
    height = max([w[2][1] + w[2][3] for w in widgets] + [60]) + g.FORM_MARGIN
    return widgets, (width, height)


# The untitled frame of a simple view's name.
NAME_FRAME_H = ROW + 2 * g.FRAME_MARGIN


def simple_view(model):
    """The channel strips in small, their controls beside their frames in
    form coordinates, the frame first: a copied view keeps only a form's own
    widgets."""
    strips = []
    x, y = g.FORM_MARGIN, g.FORM_MARGIN + NAME_FRAME_H + g.FORM_MARGIN
    height = 60
    for c in range(model.channels):
        strip = Strip(model, c, small=True)
        if not strip.widgets:
            continue
        strips.append(('QGroupBox', f'frameCh{c + 1}', (x, y, strip.width, strip.height),
                       [('title', 'string', channel_title(c))], []))
        strips += [(cls, name, (cx + x, cy + y, w, h), props, inner)
                   for cls, name, (cx, cy, w, h), props, inner in strip.widgets]
        x += strip.width + g.FORM_MARGIN
        height = max(height, y + strip.height + g.FORM_MARGIN)
    # A cell names what it holds: the device's label (an amplifier's number
    # and label), which the editor fills in for the cell's device, over the
    # strips and as wide as they are.
    m = g.FRAME_MARGIN
    name_w = max(x, 200) - 2 * g.FORM_MARGIN
    widgets = [('QGroupBox', 'frameName', (g.FORM_MARGIN, g.FORM_MARGIN, name_w, NAME_FRAME_H), [], []),
               name_text('KXEAmpName', 'ampName', (g.FORM_MARGIN + m, g.FORM_MARGIN + m, name_w - 2 * m, ROW))]
    widgets += strips
    # The device's buttons go under its strips, as wide as they are, so
    # that a system view's cells grow no wider.
    device = device_buttons(model, g.FORM_MARGIN, height, x - 2 * g.FORM_MARGIN)
    if device:
        widgets += device
        height += device[0][2][3] + g.FORM_MARGIN
    return widgets, (max(x, 200), height)


def device_buttons(model, x, y, width):
    """The buttons of a system view's cell that open the device's own
    view and its property window: side by side where they fit the width,
    else one above the other. A panel opens them for the amplifier of the
    button's address, so they take a meter of the amplifier's, which they
    only name: a button shows no value."""
    meters = [m for c in range(model.channels) for m in model.meters[c].values()]
    if not meters:
        return []
    texts = (('KXEDeviceDetailButton', 'deviceDetail', 'DEVICE DETAIL'),
             ('KXEDevicePropertyButton', 'deviceProperty', 'PROPERTIES'))
    m = g.FRAME_MARGIN
    widths = [text_w(text) + 16 for _, _, text in texts]
    side = sum(widths) + g.GAP + 2 * m <= width
    if not side:
        widths = [max(widths)] * len(widths)
    inner_h = BUTTON_H if side else len(texts) * BUTTON_H + g.GAP
    widgets = [('QGroupBox', 'frameDevice', (x, y, max(width, max(widths) + 2 * m), g.FRAME_TOP + inner_h + m),
                [('title', 'string', model.model)], [])]
    bx, by = x + m, y + g.FRAME_TOP
    for (cls, name, text), w in zip(texts, widths):
        widgets.append((cls, name, (bx, by, w, BUTTON_H),
                        [('namedAddress', 'string', meters[0]), font(), ('offText', 'string', text),
                         ('onText', 'string', text), ('toolTip', 'string', f'{text.title()} of the {model.model}')],
                        []))
        if side:
            bx += w + g.GAP
        else:
            by += BUTTON_H + g.GAP
    return widgets


def alert_row(item, x, y, label_w):
    """A row of the alert view: the setting's name, then a button for a
    switch, a menu for a choice, else a fader with its value."""
    p = item.param
    widgets = [label(f'{item.name}_label', item.label, (x, y, label_w, ROW))]
    cx = x + label_w + g.GAP
    if is_switch(p):
        text = g.words(p.name).upper()
        widgets.append(button(item, text, (cx, y, ALERT_CONTROL_W, ROW)))
    elif is_choice(p):
        widgets.append(('KXEPullDownMenu', item.name, (cx, y, ALERT_CONTROL_W, ROW),
                        [('namedAddress', 'string', item.address), font(), ('toolTip', 'string', item.label)], []))
    else:
        widgets.append(('KXEFader', item.name, (cx, y, g.FADER_W, ROW),
                        [('direction', 'number', 1), ('showScale', 'bool', 'false'),
                         ('thumbSize', 'size', (12, ROW - 2)), ('namedAddress', 'string', item.address),
                         ('toolTip', 'string', item.label)], []))
        widgets.append(value_text(item, (cx + g.FADER_W + g.GAP, y, ALERT_CONTROL_W - g.FADER_W - g.GAP, ROW)))
    return widgets


def write_alert_forms(model, out, written):
    """One form per component of alert settings, as the component editor
    shows it: below its snapshot strip, bound under key 0, a titled frame
    per element in two columns."""
    for _, db_name, cpt_name, title, items in model.alerts:
        if (db_name, cpt_name) in written or not g.plain(db_name) or not g.plain(cpt_name):
            continue
        written.add((db_name, cpt_name))
        items = [i.rekeyed(0) for i in items]
        label_w = max(text_w(i.label) for i in items)
        cell_w = label_w + g.GAP + ALERT_CONTROL_W
        frame_w = 2 * g.FRAME_MARGIN + 2 * cell_w + g.COLUMN_GAP
        elements = []
        for item in items:
            if not elements or elements[-1][0] != item.element.name:
                elements.append((item.element.name, []))
            elements[-1][1].append(item)
        widgets = []
        y = g.SNAP_AREA_BOTTOM + g.FORM_MARGIN
        for n, (element, rows) in enumerate(elements):
            per_column = -(-len(rows) // 2) if len(rows) > 1 else 1
            children = []
            for k, item in enumerate(rows):
                cx = g.FRAME_MARGIN + (k // per_column) * (cell_w + g.COLUMN_GAP)
                cy = g.FRAME_TOP + (k % per_column) * g.ROW_STEP
                children += alert_row(item, cx, cy, label_w)
            height = g.FRAME_TOP + per_column * g.ROW_STEP - (g.ROW_STEP - ROW) + g.FRAME_MARGIN
            widgets.append(('QGroupBox', f'frame{n}', (g.FORM_MARGIN, y, frame_w, height),
                            [('title', 'string', g.words(element))], children))
            y += height + g.FORM_MARGIN
        g.write_form(os.path.join(out, db_name, alert_form_name(cpt_name) + '.ui'), 'Alert', [],
                     (frame_w + 2 * g.FORM_MARGIN, y), widgets)


def write_views(catalogue, root, out, written_alerts):
    model = Model(catalogue, root)
    name = model.model
    widgets, size = amp_view(model, list(range(model.channels)))
    g.write_form(os.path.join(out, 'Amp', name + '.ui'), name, model.comment, size, widgets)
    for c in range(model.channels):
        widgets, size = amp_view(model, [c], names=False)
        g.write_form(os.path.join(out, 'AmpCh', f'{name}_{c + 1}.ui'), f'{name}_{c + 1}', model.comment, size,
                     widgets)
    widgets, size = simple_view(model)
    g.write_form(os.path.join(out, 'AmpSimple', 'Standard', name + '.ui'), name, model.comment, size, widgets)
    write_alert_forms(model, out, written_alerts)
    return model
