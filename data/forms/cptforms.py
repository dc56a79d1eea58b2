"""The component forms ("<database>/<name>.ui") and the signal path views
("SignalPath/<model>.ui") of the installation's "UI" folder; genforms.py
calls these for every component and model it writes.

A component form shows every parameter an operator sets, each by its kind: a
two-valued switch as a toggle button, a level as a fader with its value, a
delay time as a delay number box that follows the component's delay unit,
anything else as a number box that shows the value as the parameter's
formatter writes it. The parameters of an element sit in a titled frame, one
row per instance under a header that names the columns. The speaker processor
gets a form of its own: its crossover with the level graph, its equaliser
bands (type, frequency, gain, Q and bypass) under the equaliser graph, its
delay, limiter and output. Every component form carries the library strip
beside the editor's snapshot strip, through which the component's settings
are stored in a library and recalled from one.

A signal path view shows the scene components in the order the signal passes
them, as the description lists them: one signal path button each, which
opens the component's editor, with the toggle of the component's bypass or
power switch below it where the component has one.
"""

import os

import genforms as g
import gentexts  # the display texts, whose list formatters fix how wide a box must be

# Controls of a row, in pixels.
BOX_W = 64
TOGGLE_W = 64
LEVEL_FADER_W = 90
LEVEL_VALUE_W = 84
CELL_GAP = 6
HEADER_H = 16
# The widest form: two frames of a component side by side on a 1280 pixels
# wide screen, with room for the window's frame and its vertical scroll bar.
MAX_FORM_W = 1200
# The speaker processor's frames stack beneath its graphs.
SPEAKER_FORM_W = 720
# The library strip's fixed size, placed right of the snapshot strip (which
# ends at x 188) on the same line.
LIBRARY_AREA = (196, 8, 173, 26)
# The library name beside the library strip: the name of the library last
# stored or recalled, which the editor fills in; its address names only the
# component.
LIBRARY_NAME = (LIBRARY_AREA[0] + LIBRARY_AREA[2] + 6, 11, 132, 20)
COMPONENT_ONLY_ADDRESS = '_0_0_0_0_0_'
# Beside it, for a component that keeps the name of the library it holds in a
# text parameter of its own, that text: the editor writes a recalled or stored
# library's name into it.
LIBRARY_NAME_TEXT = (LIBRARY_NAME[0] + LIBRARY_NAME[2] + 6, 11, 132, 20)
LIBRARY_ELEMENT = 'Library'
LIBRARY_NAME_PARAMETER = '_LibNameBase'
# The graphs' fixed sizes: their pictures fix them.
PEQ_GRAPH = (664, 102)
LEVEL_GRAPH = (664, 146)
PHASE_GRAPH = (670, 102)
DYNAMICS_GRAPH = (131, 122)
# The view buttons that switch the equaliser and the delay into the
# crossover graphs beside them.
VIEW_BUTTON = (56, 20)
# A knob and the 11 pixels of its sign strip below it.
KNOB = (44, 55)
FS_TEXT_W = 96
LEVEL_FORMATS = ('lcdTextLevel', 'lcdTextGain', 'lcdTextDecibel')
DELAY_FORMATS = ('lcdTextDelay',)
# The speaker processor's and the long delay's delay unit parameters: the
# delay number box's sub-parameters (tempo, frame rate, unit), in this order.
DELAY_SUBPARAMETERS = ('_BaseTempo', '_BaseFrame', '_DelayScale')
# A signal path button's size and the gap between two of them.
PATH_BUTTON = (100, 26)
PATH_GAP = 22
# Switches that tell whether a component passes its signal, in preference.
STATE_SWITCHES = ('AllBypass', 'Bypass', 'PowerSwitch')


# Pixels per character of the labels' font, taken wider than the amplifier
# views' measure: headers and row names here run long and many of their
# letters are capitals, and a label must never clip its text.
LABEL_CHAR_W = 6.5


def label_width(text):
    return int(len(text) * LABEL_CHAR_W) + 10


def label(name, text, rect, align='Qt::AlignLeft|Qt::AlignVCenter'):
    return ('KXEParameterText', name, rect,
            [('text', 'string', text), g.font_prop(), ('alignment', 'set', align),
             ('fillBackground', 'bool', 'true'), ('fillColor', 'color', g.LABEL_FILL)], [])


def header(name, text, x, y, w):
    return ('KXEParameterText', name, (x, y, w, HEADER_H),
            [('text', 'string', text), g.font_prop(), ('alignment', 'set', 'Qt::AlignHCenter|Qt::AlignVCenter'),
             ('fillBackground', 'bool', 'true'), ('fillColor', 'color', g.LABEL_FILL)], [])


# Pixels per character of a number box's font, and its bevel and margin.
BOX_CHAR_W = 5
BOX_PADDING = 12
# The texts of the list formatters, by catalogue folder.
_list_texts = {}


def list_texts(catalogue_folder):
    """The texts of every list formatter of the catalogue's display texts."""
    if catalogue_folder not in _list_texts:
        lists = gentexts.parse(os.path.join(catalogue_folder, 'display-texts.txt')).lists
        _list_texts[catalogue_folder] = {name: values for name, _, values, _ in lists}
    return _list_texts[catalogue_folder]


# The list formatters' texts of the form being written.
_formatter_texts = {}


def text_width(text):
    return len(text) * BOX_CHAR_W + BOX_PADDING


def box_width(p):
    """A number box wide enough for the longest text its formatter writes."""
    return max([BOX_W] + [text_width(t) for t in _formatter_texts.get(p.format, [])])


def toggle_width(p, prefix=''):
    return max([TOGGLE_W] + [g.text_width(t) for t in toggle_texts(p, prefix)])


def control_width(kind, p):
    if kind in ('level', 'fsfader'):
        return LEVEL_FADER_W + g.GAP + LEVEL_VALUE_W
    if kind == 'delayfader':
        return LEVEL_FADER_W
    return toggle_width(p) if kind == 'toggle' else box_width(p)


def is_switch(p):
    return p.type in (0x101, 0x102) and p.minimum == 0 and p.maximum == 1


def kind_of(p):
    if is_switch(p):
        return 'toggle'
    if p.format in DELAY_FORMATS:
        return 'delay'
    if p.format in LEVEL_FORMATS:
        return 'level'
    return 'number'


def toggle_texts(p, prefix=''):
    """A toggle's off and on texts: what its formatter writes for 0 and 1
    (an inverted switch such as a bypass whose 1 reads "OFF" shows so), else
    off and on."""
    texts = _formatter_texts.get(p.format, [])
    off, on = (texts[0], texts[1]) if len(texts) >= 2 else ('OFF', 'ON')
    return tuple(f'{prefix} {t}'.strip().upper() for t in (off, on))


def controls(kind, name, address, p, x, y, subaddresses=''):
    """The widgets of one parameter at (x, y) of its frame."""
    if kind == 'toggle':
        off, on = toggle_texts(p)
        return [('KXEButton', name, (x, y, toggle_width(p), g.ROW_H),
                 [('namedAddress', 'string', address), ('offText', 'string', off), ('onText', 'string', on),
                  g.font_prop(), ('toolTip', 'string', g.words(p.name))], [])]
    fader = [('direction', 'number', 1), ('showScale', 'bool', 'false'), ('thumbSize', 'size', (12, g.ROW_H - 2)),
             ('namedAddress', 'string', address), ('toolTip', 'string', g.words(p.name))]
    if kind == 'delayfader':
        # Its scale follows the component's delay unit, as the delay box does.
        return [('KXEDelayFader', name, (x, y, LEVEL_FADER_W, g.ROW_H),
                 fader + ([('namedAddressList', 'string', subaddresses)] if subaddresses else []), [])]
    if kind in ('level', 'fsfader'):
        # A parameter whose text depends on the device's sampling rate gets
        # the fader that keeps the rate.
        return [('KXEFsFader' if kind == 'fsfader' else 'KXEFader', name, (x, y, LEVEL_FADER_W, g.ROW_H), fader, []),
                ('KXEVariableText', f'{name}_value', (x + LEVEL_FADER_W + g.GAP, y, LEVEL_VALUE_W, g.ROW_H),
                 [('namedAddress', 'string', address), g.font_prop(), ('postposition', 'string', g.unit_of(p)),
                  ('alignment', 'set', 'Qt::AlignRight|Qt::AlignVCenter'),
                  ('fillBackground', 'bool', 'true'), ('fillColor', 'color', g.LABEL_FILL)], [])]
    props = [('namedAddress', 'string', address), ('toolTip', 'string', g.words(p.name))]
    if kind == 'delay':
        if subaddresses:
            props.append(('namedAddressList', 'string', subaddresses))
        return [('KXEDelayNumberBox', name, (x, y, box_width(p), g.ROW_H), props, [])]
    return [('KXENumberBox', name, (x, y, box_width(p), g.ROW_H), props, [])]


def column_title(p):
    unit = g.unit_of(p).strip()
    kind = kind_of(p)
    return g.words(p.name) + (f' ({unit})' if unit and kind in ('number', 'delay') else '')


class Table:
    """A titled frame of rows of parameters under column headers: one row
    per instance, or one per named row for a form that names its rows. A
    cell is (parameter, named address), that with the kind of its control
    where a column mixes kinds, or None."""

    def __init__(self, key, title, columns, extra_height=0):
        self.key = key
        self.title = title
        self.columns = columns  # (header text, kind)
        self.rows = []  # (row label, [cells])
        self.subaddresses = ''
        # Room above the header for a graph, filled by the caller.
        self.extra_height = extra_height
        self.extra = []

    def add(self, row_label, cells):
        self.rows.append((row_label, cells))

    def widths(self):
        label_w = max([label_width(r) for r, _ in self.rows if r] + [0])
        cols = []
        for c, (text, kind) in enumerate(self.columns):
            cells = [cells[c] for _, cells in self.rows if c < len(cells) and cells[c]]
            cols.append(max([label_width(text)] + [control_width(self.kind(cell, c), cell[0]) for cell in cells]))
        return label_w, cols

    def kind(self, cell, column):
        return cell[2] if len(cell) > 2 else self.columns[column][1]

    def size(self):
        label_w, cols = self.widths()
        w = g.FRAME_MARGIN * 2 + (label_w + CELL_GAP if label_w else 0) + sum(cols) + CELL_GAP * max(len(cols) - 1, 0)
        w = max(w, label_width(self.title) + 40, *[r[2][0] + r[2][2] + g.FRAME_MARGIN for r in self.extra])
        h = g.FRAME_TOP + self.extra_height + HEADER_H + g.GAP + len(self.rows) * g.ROW_STEP + g.FRAME_MARGIN - g.GAP
        return w, h

    def widgets(self):
        label_w, cols = self.widths()
        children = list(self.extra)
        y0 = g.FRAME_TOP + self.extra_height
        x0 = g.FRAME_MARGIN + (label_w + CELL_GAP if label_w else 0)
        xs = []
        x = x0
        for (text, kind), w in zip(self.columns, cols):
            xs.append(x)
            children.append(header(f't{self.key}_h{len(xs)}', text, x, y0, w))
            x += w + CELL_GAP
        for r, (row_label, cells) in enumerate(self.rows):
            y = y0 + HEADER_H + g.GAP + r * g.ROW_STEP
            if row_label:
                children.append(label(f't{self.key}_r{r}_label', row_label, (g.FRAME_MARGIN, y, label_w, g.ROW_H)))
            for c, cell in enumerate(cells):
                if cell is None:
                    continue
                p, address = cell[:2]
                kind = self.kind(cell, c)
                cx = xs[c] + (cols[c] - control_width(kind, p)) // 2
                children += controls(kind, f't{self.key}_r{r}_c{c}', address, p, cx, y, self.subaddresses)
        return children


def place(tables, top, max_w=MAX_FORM_W):
    """The frames in rows, left to right while they fit; a frame wider than
    the rest starts a row of its own. Returns the widgets and the size."""
    widgets = []
    x, y, row_h, width = g.FORM_MARGIN, top, 0, 0
    for t in tables:
        w, h = t.size()
        if x > g.FORM_MARGIN and x + w + g.FORM_MARGIN > max_w:
            x, y, row_h = g.FORM_MARGIN, y + row_h + g.FORM_MARGIN, 0
        widgets.append(('QGroupBox', f'frame{t.key}', (x, y, w, h), [('title', 'string', t.title)], t.widgets()))
        x += w + g.FORM_MARGIN
        row_h = max(row_h, h)
        width = max(width, x)
    return widgets, (max(width, 200), max(y + row_h + g.FORM_MARGIN, 60))


class Component:
    """The addresses of one component of a database, by names: element and
    parameter numbers count from 1 in table order, x is the channel and y
    the instance within it, counted from 0."""

    def __init__(self, db, index, key=0):
        self.db = db
        self.index = index
        self.key = key

    def element(self, name):
        for e_number, e in enumerate(self.db.elements, 1):
            if e.name == name:
                return e_number, e
        raise SystemExit(f'cptforms: "{self.db.name}" has no element "{name}"')

    def instances(self, e):
        per_channel, channels = g.gentables.parse_instances(e.instances_text, len(self.db.components), e.where)[
            self.index]
        return per_channel, channels

    def param(self, e_name, p_name):
        e_number, e = self.element(e_name)
        for p_number, p in enumerate(e.params, 1):
            if p.name == p_name:
                return e_number, p_number, p
        raise SystemExit(f'cptforms: "{self.db.name}" has no parameter "{e_name}.{p_name}"')

    def address(self, e_name, p_name, x=0, y=0, key=None):
        e_number, p_number, _ = self.param(e_name, p_name)
        return f'_{self.key if key is None else key}_{e_number}_{x}_{y}_{p_number}_'

    def library_name_address(self):
        """The address of the text that keeps the name of the library the
        component holds; None when it keeps none."""
        for e in self.db.elements:
            if e.name == LIBRARY_ELEMENT and any(p.name == LIBRARY_NAME_PARAMETER for p in e.params):
                return self.address(LIBRARY_ELEMENT, LIBRARY_NAME_PARAMETER)
        return None

    def relative(self, e_name, p_name, x=0, y=0):
        e_number, p_number, _ = self.param(e_name, p_name)
        return f'_{e_number}_{x}_{y}_{p_number}_'

    def cell(self, e_name, p_name, x=0, y=0):
        return self.param(e_name, p_name)[2], self.address(e_name, p_name, x, y)

    def delay_subaddresses(self):
        """The delay unit parameters of the component's first element, as
        suffixes behind the component key; empty when it has none."""
        first = self.db.elements[0]
        names = [p.name for p in first.params]
        if not all(n in names for n in DELAY_SUBPARAMETERS):
            return ''
        return ','.join(self.relative(first.name, n) for n in DELAY_SUBPARAMETERS)

    def state_switch(self):
        """The address and parameter of the switch that tells whether the
        component passes its signal: of an element of one instance."""
        for wanted in STATE_SWITCHES:
            for e_number, e in enumerate(self.db.elements, 1):
                if e.name.startswith('_') or self.instances(e) != (1, 1):
                    continue
                for p_number, p in enumerate(e.params, 1):
                    if p.name == wanted and is_switch(p):
                        return f'_{self.key}_{e_number}_0_0_{p_number}_', p
        return None


def shown_params(e):
    return [(n, p) for n, p in enumerate(e.params, 1)
            if not p.name.startswith('_') and p.type != g.TEXT_TYPE and not p.array]


def generic_tables(cpt):
    """One table per element that offers a parameter: its instances as
    rows, its parameters as columns."""
    tables = []
    subaddresses = cpt.delay_subaddresses()
    for e_number, e in enumerate(cpt.db.elements, 1):
        params = shown_params(e)
        if e.name.startswith('_') or not params:
            continue
        per_channel, channels = cpt.instances(e)
        instances = [(x, y) for x in range(channels) for y in range(per_channel)][:g.MAX_INSTANCES]

        def table(part, chosen):
            title = g.words(e.name) + (f' ({part + 1})' if part else '')
            t = Table(e_number * 10 + part, title, [(column_title(p), kind_of(p)) for _, p in chosen])
            t.subaddresses = subaddresses
            for x, y in instances:
                number = g.instance_text(instances, x, y)
                cells = [(p, f'_0_{e_number}_{x}_{y}_{p_number}_') for p_number, p in chosen]
                t.add(number and f'{g.words(e.name)} {number}', cells)
            return t

        # An element of more parameters than a frame's width holds goes on
        # in a further frame of the same rows.
        part, chosen = 0, []
        for param in params:
            if chosen and table(part, chosen + [param]).size()[0] > MAX_FORM_W - 2 * g.FORM_MARGIN:
                tables.append(table(part, chosen))
                part, chosen = part + 1, []
            chosen.append(param)
        tables.append(table(part, chosen))
    return tables


def speaker_tables(cpt):
    """The speaker processor: input, per way its delay, crossover row,
    equaliser and limiter, and its output; the crossover under the level
    graph and each way's equaliser under its equaliser graph."""
    _, ways = cpt.instances(cpt.element('Band')[1])
    subaddresses = cpt.delay_subaddresses()
    tables = []

    def way_title(text, w):
        return f'{text} Way {w + 1}' if ways > 1 else text

    t = Table(1, 'Input', [('Level', 'level')])
    t.add('', [cpt.cell('In', 'Level')])
    tables.append(t)
    delay = Table(2, 'Delay', [('On', 'toggle'), ('Delay', 'delayfader'), ('Delay (ms)', 'delay')])
    delay.subaddresses = subaddresses
    for w in range(ways):
        delay.add(f'Way {w + 1}' if ways > 1 else '',
                  [cpt.cell('Delay', 'On', w), cpt.cell('Delay', 'Delay', w), cpt.cell('Delay', 'Delay', w)])
    tables.append(delay)
    out = Table(3, 'Output', [('Level', 'level'), ('Mute', 'toggle')])
    for w in range(ways):
        out.add(f'Way {w + 1}' if ways > 1 else '', [cpt.cell('Out', 'Level', w), cpt.cell('Out', 'Mute', w)])
    tables.append(out)

    # The level graph's crossover block, way by way: gain, mute, high-pass
    # type, frequency and Q shape, then (for one way and every way but the
    # last) the low-pass's and (for several ways) the crossover centre.
    graph = []
    for w in range(ways):
        graph += [cpt.relative('Out', 'Level', w), cpt.relative('Out', 'Mute', w),
                  cpt.relative('Band', 'HPFType', w), cpt.relative('Band', 'HPFFrequency', w),
                  cpt.relative('Band', 'HPFGc', w)]
        if ways == 1 or w < ways - 1:
            graph += [cpt.relative('Band', 'LPFType', w), cpt.relative('Band', 'LPFFrequency', w),
                      cpt.relative('Band', 'LPFGc', w)]
        if ways > 1 and w < ways - 1:
            graph.append(cpt.relative('Center', 'Frequency', w))
    # The phase graph's block: the same with the way's polarity after its
    # mute.
    phase = []
    for w in range(ways):
        phase += [cpt.relative('Out', 'Level', w), cpt.relative('Out', 'Mute', w), cpt.relative('Band', 'Polarity', w),
                  cpt.relative('Band', 'HPFType', w), cpt.relative('Band', 'HPFFrequency', w),
                  cpt.relative('Band', 'HPFGc', w)]
        if ways == 1 or w < ways - 1:
            phase += [cpt.relative('Band', 'LPFType', w), cpt.relative('Band', 'LPFFrequency', w),
                      cpt.relative('Band', 'LPFGc', w)]
        if ways > 1 and w < ways - 1:
            phase.append(cpt.relative('Center', 'Frequency', w))
    named = f'_{cpt.key}{graph[0]}'
    xover = Table(4, 'Crossover', [('Type', 'number'), ('Frequency (Hz)', 'number'), ('Gc (dB)', 'number'),
                                   ('Polarity', 'toggle')],
                  extra_height=VIEW_BUTTON[1] + g.GAP + LEVEL_GRAPH[1] + g.GAP + PHASE_GRAPH[1] + g.GAP)
    # The view buttons switch the graphs beside them that show their own
    # address: both graphs start with the first way's level.
    for i, cls in enumerate(('KXEViewPEQButton', 'KXEViewDelayButton')):
        xover.extra.append((cls, f'view{cls[7:-6]}', (g.FRAME_MARGIN + i * (VIEW_BUTTON[0] + g.GAP), g.FRAME_TOP)
                            + VIEW_BUTTON, [('namedAddress', 'string', named), g.font_prop()], []))
    graph_y = g.FRAME_TOP + VIEW_BUTTON[1] + g.GAP
    xover.extra.append(('KXELevelGraph', 'levelGraph', (g.FRAME_MARGIN, graph_y) + LEVEL_GRAPH,
                        [('namedAddress', 'string', named), ('namedAddressList', 'string', ','.join(graph[1:]))], []))
    xover.extra.append(('KXEPhaseGraph', 'phaseGraph', (g.FRAME_MARGIN, graph_y + LEVEL_GRAPH[1] + g.GAP) + PHASE_GRAPH,
                        [('namedAddress', 'string', named), ('namedAddressList', 'string', ','.join(phase[1:]))], []))
    for w in range(ways):
        prefix = f'Way {w + 1} ' if ways > 1 else ''
        xover.add(prefix + 'High Pass', [cpt.cell('Band', 'HPFType', w), cpt.cell('Band', 'HPFFrequency', w),
                                         cpt.cell('Band', 'HPFGc', w), cpt.cell('Band', 'Polarity', w)])
        xover.add(prefix + 'Low Pass', [cpt.cell('Band', 'LPFType', w), cpt.cell('Band', 'LPFFrequency', w),
                                        cpt.cell('Band', 'LPFGc', w), None])
    tables.append(xover)

    bands, _ = cpt.instances(cpt.element('PEQ')[1])
    rows = (('Type', 'Type'), ('Frequency (Hz)', 'Frequency'), ('Gain (dB)', 'Gain'), ('Q', 'Q'),
            ('Bypass', 'Bypass'))
    for w in range(ways):
        # Five parameters per band in the order the equaliser graph reads
        # them: Q, frequency, gain, off, type.
        graph = [cpt.relative('PEQ', name, w, b) for b in range(bands)
                 for name in ('Q', 'Frequency', 'Gain', 'Bypass', 'Type')]
        peq = Table(10 + w, way_title('Parametric EQ', w), [(f'Band {b + 1}', 'number') for b in range(bands)],
                    extra_height=PEQ_GRAPH[1] + g.GAP + PHASE_GRAPH[1] + g.GAP + g.ROW_STEP)
        bands_props = [('namedAddress', 'string', f'_{cpt.key}{graph[0]}'),
                       ('namedAddressList', 'string', ','.join(graph[1:]))]
        peq.extra.append(('KXEPEQGraph', f'peqGraph{w}', (g.FRAME_MARGIN, g.FRAME_TOP) + PEQ_GRAPH, bands_props, []))
        # The same bands' phase, read as the level graph reads them.
        peq.extra.append(('KXEPEQPhaseGraph', f'peqPhaseGraph{w}',
                          (g.FRAME_MARGIN, g.FRAME_TOP + PEQ_GRAPH[1] + g.GAP) + PHASE_GRAPH, bands_props, []))
        on_y = g.FRAME_TOP + PEQ_GRAPH[1] + g.GAP + PHASE_GRAPH[1] + g.GAP
        peq.extra.append(label(f'peqOn{w}_label', 'EQ', (g.FRAME_MARGIN, on_y, label_width('EQ'), g.ROW_H)))
        on_p, on_address = cpt.cell('Out', 'PEQOn', w)
        peq.extra += controls('toggle', f'peqOn{w}', on_address, on_p, g.FRAME_MARGIN + label_width('EQ') + g.GAP,
                              on_y)
        for text, name in rows:
            # The columns are bands: a cell names its own kind.
            kind = 'toggle' if is_switch(cpt.param('PEQ', name)[2]) else 'number'
            peq.add(text, [cpt.cell('PEQ', name, w, b) + (kind,) for b in range(bands)])
        tables.append(peq)

    limiter = shown_params(cpt.element('Limiter')[1])
    # The release time's text depends on the sampling rate.
    kinds = ['fsfader' if p.name == 'Release' else kind_of(p) for _, p in limiter]
    lim = Table(20, 'Limiter', [(column_title(p), k) for (_, p), k in zip(limiter, kinds)],
                extra_height=ways * (DYNAMICS_GRAPH[1] + g.GAP))
    for w in range(ways):
        lim.add(f'Way {w + 1}' if ways > 1 else '', [cpt.cell('Limiter', p.name, w) for _, p in limiter])
        lim.extra += limiter_block(cpt, w, g.FRAME_TOP + w * (DYNAMICS_GRAPH[1] + g.GAP), ways)
    tables.append(lim)
    return tables


# The limiter's knobs: a sign dial for the threshold, whose strip shows its
# range's ends; a plain knob for the attack; a sampling-rate knob for the
# release, whose times follow the rate.
LIMITER_KNOBS = (('Threshold', 'KXESignDial'), ('Attack', 'KXEDial'), ('Release', 'KXEFsDial'))


def limiter_block(cpt, w, y, ways):
    """One way's limiter curve with its knobs, their names below them, and
    the sampling rate its release times are shown at."""
    title = f'Way {w + 1} ' if ways > 1 else ''
    widgets = [('KXEDynamicsGraph', f'dynamicsGraph{w}', (g.FRAME_MARGIN, y) + DYNAMICS_GRAPH,
                [('namedAddress', 'string', cpt.address('Limiter', 'Threshold', w)),
                 ('graphType', 'enum', 'KXEDynamicsGraph::Limiter')], [])]
    step = max(label_width(title + name) for name, _ in LIMITER_KNOBS)
    x = g.FRAME_MARGIN + DYNAMICS_GRAPH[0] + 2 * CELL_GAP
    for name, cls in LIMITER_KNOBS:
        widgets.append((cls, f'knob{name}{w}', (x + (step - KNOB[0]) // 2, y) + KNOB,
                        [('namedAddress', 'string', cpt.address('Limiter', name, w)),
                         ('toolTip', 'string', title + name)], []))
        widgets.append(label(f'knob{name}{w}_label', title + name, (x, y + KNOB[1] + g.GAP, step, g.ROW_H),
                             'Qt::AlignHCenter|Qt::AlignVCenter'))
        x += step + CELL_GAP
    widgets.append(('KXEFsText', f'fsText{w}', (x, y + KNOB[1] + g.GAP, FS_TEXT_W, g.ROW_H),
                    [('namedAddress', 'string', cpt.address('Limiter', 'Release', w)), g.font_prop(),
                     ('alignment', 'set', 'Qt::AlignHCenter|Qt::AlignVCenter')], []))
    return widgets


def write_component_form(out, catalogue_folder, db_name, cpt_name, db, index):
    """The component's own form, in the folder of its database."""
    _formatter_texts.clear()
    _formatter_texts.update(list_texts(catalogue_folder))
    cpt = Component(db, index)
    if db_name == 'SpkProc':
        # One column of frames the graphs' width, so that the form fits the
        # screen's height and width as well as it can.
        widgets, size = place(speaker_tables(cpt), g.SNAP_AREA_BOTTOM + g.FORM_MARGIN, SPEAKER_FORM_W)
    else:
        widgets, size = place(generic_tables(cpt), g.SNAP_AREA_BOTTOM + g.FORM_MARGIN)
    widgets.insert(0, ('KXELibraryArea', 'library', LIBRARY_AREA, [], []))
    widgets.insert(1, ('KXELibraryFileName', 'libraryName', LIBRARY_NAME,
                       [('namedAddress', 'string', COMPONENT_ONLY_ADDRESS), g.font_prop()], []))
    library_name = cpt.library_name_address()
    if library_name:
        widgets.insert(2, ('KXELibraryName', 'libraryNameText', LIBRARY_NAME_TEXT,
                           [('namedAddress', 'string', library_name), g.font_prop()], []))
    g.write_form(os.path.join(out, db_name, cpt_name + '.ui'), 'Cpt', [], size, widgets)


class SignalPath:
    """A model's signal path view: its scene components in the order the
    description lists them, each a signal path button that opens its
    editor, with its bypass or power switch below it."""

    def __init__(self, model, catalogue_folder):
        self.name = model
        self.texts = list_texts(catalogue_folder)
        self.comment = []
        self.buttons = []

    def add(self, key, relative, title, db, index):
        self.comment.append(f'{key}=-/-/{relative}')
        cpt = Component(db, index, key)
        self.buttons.append((key, relative, title, cpt.state_switch()))

    def write(self, path):
        _formatter_texts.clear()
        _formatter_texts.update(self.texts)
        widgets = []
        bw, bh = PATH_BUTTON
        y = g.FORM_MARGIN + 8
        for i, (key, relative, title, state) in enumerate(self.buttons):
            x = g.FORM_MARGIN + i * (bw + PATH_GAP)
            if i:
                widgets.append(label(f'arrow{key}', '\u2192', (x - PATH_GAP + 4, y + 4, PATH_GAP - 8, bh - 8),
                                     'Qt::AlignHCenter|Qt::AlignVCenter'))
            # The button opens the component by its path; the view puts its
            # own device and amplifier in place of the first two parts.
            widgets.append(('KXESignalPathButton', f'path{key}', (x, y, bw, bh),
                            [('memIDStr', 'string', f'-/-/{relative}'), ('offText', 'string', title),
                             ('onText', 'string', title), g.font_prop(), ('toolTip', 'string', title)], []))
            if state:
                address, p = state
                # The switch's name says what its state is of.
                prefix = g.words(p.name).replace('All ', '').replace(' Switch', '')
                off, on = toggle_texts(p, prefix)
                # As wide as its caption, into the gaps beside the button.
                w = min(bw + PATH_GAP - 4, toggle_width(p, prefix))
                widgets.append(('KXEButton', f'state{key}', (x + (bw - w) // 2, y + bh + g.GAP, w, g.ROW_H),
                                [('namedAddress', 'string', address), ('offText', 'string', off),
                                 ('onText', 'string', on), g.font_prop(), ('toolTip', 'string', g.words(p.name))], []))
        width = max(g.FORM_MARGIN * 2 + len(self.buttons) * (bw + PATH_GAP) - PATH_GAP, 200)
        height = y + bh + g.GAP + g.ROW_H + g.FORM_MARGIN + 8
        g.write_form(path, self.name, self.comment, (width, height), widgets)
