"""The component forms and the signal path view on a small Devices folder of
their own."""

import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
import genforms  # noqa: E402
import cptforms  # noqa: E402

CATALOGUE = os.path.join(HERE, '..', '..', 'databases')
TEMPLATES = os.path.join(HERE, '..', 'templates')

MODEL = '''<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="X" ch="2" ui_type="3"/>
 <Mems>
  <Mem id="1" storage="scn" label="Amp"><Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Amp" uid="1"/></Mem>
  <Mem id="3" storage="scn" label="Signal Path">
   <Cpt type="built_in" db="XbarMix" cpt="Matrix Mixer  2 Input 2 Output" label="Mixer" uid="1"/>
   <Cpt type="built_in" db="SpkProc" cpt="Speaker Processor  1 Way" label="Speaker A" uid="2"/>
   <Cpt type="built_in" db="LongDly" cpt="Delay-Long  2 Output" label="Delay" uid="4"/>
  </Mem>
  <Mem id="17" storage="dev" label="Setup"><Cpt type="built_in" db="SetupRLQ" cpt="Setup Information for UVO" label="Setup" uid="1"/></Mem>
 </Mems>
</DeviceDescription>
'''
SPEAKER = 'SpkProc/Speaker Processor  1 Way.ui'
COMPONENT_FORMS = (SPEAKER, 'LongDly/Delay-Long  2 Output.ui', 'XbarMix/Matrix Mixer  2 Input 2 Output.ui',
                   'RLQ/UVO  4 Channel.ui', 'SetupRLQ/Setup Information for UVO.ui')


def prop(widget, name):
    for p in widget.findall('property'):
        if p.get('name') == name:
            return p[0].text
    return None


def rect(widget):
    r = [p for p in widget.findall('property') if p.get('name') == 'geometry'][0].find('rect')
    return tuple(int(r.find(k).text) for k in ('x', 'y', 'width', 'height'))


def overlap(a, b):
    return a[0] < b[0] + b[2] and b[0] < a[0] + a[2] and a[1] < b[1] + b[3] and b[1] < a[1] + a[3]


class ComponentForms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        devices = os.path.join(cls.tmp.name, 'Devices')
        os.makedirs(devices)
        with open(os.path.join(devices, 'X'), 'w') as f:
            f.write(MODEL)
        cls.out = os.path.join(cls.tmp.name, 'UI')
        genforms.generate(devices, CATALOGUE, TEMPLATES, cls.out)
        cls.catalogue = genforms.gendevices.Catalogue(CATALOGUE)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def top(self, path):
        return ET.parse(os.path.join(self.out, path)).getroot().find('widget')

    def parameter(self, db_name, cpt_name, address):
        """The catalogue's parameter that a named address names, or None."""
        db, index = genforms.component(self.catalogue, db_name, cpt_name)
        numbers = [int(n) for n in address.strip('_').split('_')]
        if len(numbers) == 4:
            numbers = [0] + numbers
        _, e, x, y, p = numbers
        if not 1 <= e <= len(db.elements):
            return None
        element = db.elements[e - 1]
        per_channel, channels = genforms.gentables.parse_instances(element.instances_text, len(db.components),
                                                                 element.where)[index]
        if not (0 <= x < channels and 0 <= y < per_channel and 1 <= p <= len(element.params)):
            return None
        return element.name, element.params[p - 1].name

    def test_every_bound_address_names_a_parameter_of_the_components_database(self):
        for path in COMPONENT_FORMS:
            db_name, cpt_name = path[:-3].split('/')
            top = self.top(path)
            addresses = []
            for w in top.iter('widget'):
                # The library name is told its component's library by the
                # editor: its address names the component alone.
                if w.get('class') == 'KXELibraryFileName':
                    self.assertEqual(prop(w, 'namedAddress'), '_0_0_0_0_0_')
                    continue
                for name in ('namedAddress', 'namedAddressList'):
                    addresses += [a for a in (prop(w, name) or '').split(',') if a]
            self.assertTrue(addresses, path)
            for address in addresses:
                with self.subTest(path=path, address=address):
                    self.assertIsNotNone(self.parameter(db_name, cpt_name, address))

    def test_a_component_that_keeps_its_librarys_name_shows_that_text_beside_the_library_strip(self):
        for path in COMPONENT_FORMS:
            db_name, cpt_name = path[:-3].split('/')
            top = self.top(path)
            shown = [w for w in top.findall('widget') if w.get('class') == 'KXELibraryName']
            with self.subTest(path=path):
                if path != SPEAKER:
                    self.assertEqual(shown, [], 'no library name text in its database')
                    continue
                self.assertEqual(len(shown), 1)
                self.assertEqual(self.parameter(db_name, cpt_name, prop(shown[0], 'namedAddress')),
                                 ('Library', '_LibNameBase'))
                name = [w for w in top.findall('widget') if w.get('class') == 'KXELibraryFileName'][0]
                self.assertFalse(overlap(rect(shown[0]), rect(name)))
                self.assertLessEqual(rect(shown[0])[0] - sum(rect(name)[::2]), 8, 'beside the file name')

    def test_the_speaker_processor_shows_each_bands_frequency_gain_and_q_and_its_graphs(self):
        top = self.top(SPEAKER)
        bound = {}
        for w in top.iter('widget'):
            if prop(w, 'namedAddress') and not w.get('class').endswith('Graph') \
                    and w.get('class') != 'KXELibraryFileName':
                bound.setdefault(self.parameter('SpkProc', 'Speaker Processor  1 Way', prop(w, 'namedAddress')),
                                 []).append(w.get('class'))
        for band in range(6):
            for name, control in (('Frequency', 'KXENumberBox'), ('Gain', 'KXENumberBox'), ('Q', 'KXENumberBox'),
                                  ('Type', 'KXENumberBox'), ('Bypass', 'KXEButton')):
                with self.subTest(band=band, parameter=name):
                    self.assertIn(control, bound.get(('PEQ', name), []))
        self.assertEqual(len(bound[('PEQ', 'Frequency')]), 6)
        self.assertEqual(bound[('Delay', 'Delay')], ['KXEDelayFader', 'KXEDelayNumberBox'])
        for switch in (('Delay', 'On'), ('Band', 'Polarity'), ('Out', 'Mute'), ('Out', 'PEQOn'), ('Limiter', 'On')):
            self.assertEqual(bound[switch], ['KXEButton'], switch)
        self.assertIn('KXEFader', bound[('Out', 'Level')])
        # The limiter's knobs, and the release's fader and rate, which follow
        # the sampling rate its times are shown at.
        self.assertIn('KXESignDial', bound[('Limiter', 'Threshold')])
        self.assertIn('KXEDial', bound[('Limiter', 'Attack')])
        self.assertEqual(sorted(bound[('Limiter', 'Release')]),
                         ['KXEFsDial', 'KXEFsFader', 'KXEFsText', 'KXEVariableText'])

        for cls in ('KXEDelayNumberBox', 'KXEDelayFader'):
            delay = [w for w in top.iter('widget') if w.get('class') == cls][0]
            units = [self.parameter('SpkProc', 'Speaker Processor  1 Way', a)
                     for a in prop(delay, 'namedAddressList').split(',')]
            self.assertEqual(units, [('In', '_BaseTempo'), ('In', '_BaseFrame'), ('In', '_DelayScale')], cls)

        # The equaliser graphs read five parameters per band: Q, frequency,
        # gain, off and type, the phase graph of the equaliser the same; the
        # level graph one way's crossover, the phase graph that with the
        # way's polarity after its mute.
        def listed(cls):
            graph = [w for w in top.iter('widget') if w.get('class') == cls][0]
            return [prop(graph, 'namedAddress')] + prop(graph, 'namedAddressList').split(',')

        for cls in ('KXEPEQGraph', 'KXEPEQPhaseGraph'):
            addresses = listed(cls)
            names = [self.parameter('SpkProc', 'Speaker Processor  1 Way', a) for a in addresses]
            self.assertEqual(names[:5], [('PEQ', 'Q'), ('PEQ', 'Frequency'), ('PEQ', 'Gain'), ('PEQ', 'Bypass'),
                                         ('PEQ', 'Type')], cls)
            self.assertEqual(len(names), 30)
            self.assertEqual([a.split('_')[-3] for a in addresses[::5]], [str(b) for b in range(6)], 'the band is y')
        crossover = ['Level', 'Mute', 'HPFType', 'HPFFrequency', 'HPFGc', 'LPFType', 'LPFFrequency', 'LPFGc']
        self.assertEqual([self.parameter('SpkProc', 'Speaker Processor  1 Way', a)[1] for a in listed('KXELevelGraph')],
                         crossover)
        self.assertEqual([self.parameter('SpkProc', 'Speaker Processor  1 Way', a)[1] for a in listed('KXEPhaseGraph')],
                         crossover[:2] + ['Polarity'] + crossover[2:])
        # The view buttons switch the graphs that show their address, and
        # sit in the same frame as the two crossover graphs.
        frame = [f for f in top.iter('widget') if any(w.get('class') == 'KXEPhaseGraph' for w in f.findall('widget'))]
        self.assertEqual(len(frame), 1)
        inside = {w.get('class'): prop(w, 'namedAddress') for w in frame[0].findall('widget')}
        for cls in ('KXEViewPEQButton', 'KXEViewDelayButton', 'KXELevelGraph'):
            self.assertEqual(inside[cls], inside['KXEPhaseGraph'], cls)
        # The limiter's curve shows its threshold.
        dynamics = [w for w in top.iter('widget') if w.get('class') == 'KXEDynamicsGraph'][0]
        self.assertEqual(self.parameter('SpkProc', 'Speaker Processor  1 Way', prop(dynamics, 'namedAddress')),
                         ('Limiter', 'Threshold'))
        self.assertEqual(prop(dynamics, 'graphType'), 'KXEDynamicsGraph::Limiter')

    def test_a_speaker_processor_of_several_ways_lists_each_ways_crossover_and_equaliser(self):
        # The level graph's crossover block: five parameters a way, three
        # more for the low-pass and one for the crossover centre on every way
        # but the last.
        with tempfile.TemporaryDirectory() as out:
            for ways in (2, 3, 6):
                name = f'Speaker Processor  {ways} Way'
                db, index = genforms.component(self.catalogue, 'SpkProc', name)
                cptforms.write_component_form(out, CATALOGUE, 'SpkProc', name, db, index)
                top = ET.parse(os.path.join(out, 'SpkProc', name + '.ui')).getroot().find('widget')
                with self.subTest(ways=ways):
                    level = [w for w in top.iter('widget') if w.get('class') == 'KXELevelGraph'][0]
                    listed = [prop(level, 'namedAddress')] + prop(level, 'namedAddressList').split(',')
                    self.assertEqual(len(listed), 9 * (ways - 1) + 5)
                    names = [self.parameter('SpkProc', name, a) for a in listed]
                    self.assertNotIn(None, names)
                    self.assertEqual(names[8], ('Center', 'Frequency'))
                    self.assertEqual(names[-5:], [('Out', 'Level'), ('Out', 'Mute'), ('Band', 'HPFType'),
                                                  ('Band', 'HPFFrequency'), ('Band', 'HPFGc')])
                    phase = [w for w in top.iter('widget') if w.get('class') == 'KXEPhaseGraph'][0]
                    listed = [prop(phase, 'namedAddress')] + prop(phase, 'namedAddressList').split(',')
                    self.assertEqual(len(listed), 10 * (ways - 1) + 6, 'the sizes the phase graph counts ways by')
                    self.assertNotIn(None, [self.parameter('SpkProc', name, a) for a in listed])
                    dynamics = [w for w in top.iter('widget') if w.get('class') == 'KXEDynamicsGraph']
                    self.assertEqual([prop(g, 'namedAddress').split('_')[3] for g in dynamics],
                                     [str(w) for w in range(ways)], 'one limiter curve a way')
                    peq = [w for w in top.iter('widget') if w.get('class') == 'KXEPEQGraph']
                    self.assertEqual(len(peq), ways)
                    self.assertEqual({prop(g, 'namedAddress').split('_')[3] for g in peq},
                                     {str(w) for w in range(ways)}, 'one equaliser graph a way, the way is x')

    def test_a_component_form_lays_out_readably_beside_its_library_strip(self):
        for path in COMPONENT_FORMS:
            top = self.top(path)
            width = rect(top)[2]
            self.assertLessEqual(width, 1240, f'{path}: fits a 1280 pixels wide screen')
            library = [w for w in top.findall('widget') if w.get('class') == 'KXELibraryArea']
            self.assertEqual(len(library), 1, path)
            self.assertEqual(library[0].get('name'), 'library')
            name = [w for w in top.findall('widget') if w.get('class') == 'KXELibraryFileName']
            self.assertEqual(len(name), 1, path)
            # The editor puts its snapshot strip at (26, 8), 162 x 26.
            placed = [(26, 8, 162, 26), rect(library[0]), rect(name[0])]
            self.assertFalse(any(overlap(a, b) for i, a in enumerate(placed) for b in placed[i + 1:]))
            self.assertLessEqual(rect(name[0])[0] - sum(rect(library[0])[::2]), 8, 'beside the library strip')
            for frame in [w for w in top.findall('widget') if w.get('class') == 'QGroupBox']:
                r = rect(frame)
                with self.subTest(path=path, frame=prop(frame, 'title')):
                    self.assertTrue(all(not overlap(r, other) for other in placed))
                    self.assertLessEqual(r[0] + r[2], width)
                    placed.append(r)
                    children = [w for w in frame.findall('widget')]
                    for i, a in enumerate(children):
                        ar = rect(a)
                        self.assertLessEqual(ar[0] + ar[2], r[2], a.get('name'))
                        self.assertLessEqual(ar[1] + ar[3], r[3], a.get('name'))
                        if a.get('class') == 'KXEParameterText':
                            self.assertGreaterEqual(ar[2], genforms.label_width(prop(a, 'text')), prop(a, 'text'))
                        for b in children[i + 1:]:
                            self.assertFalse(overlap(ar, rect(b)), (a.get('name'), b.get('name')))

    def test_the_signal_path_is_a_button_per_scene_component_in_signal_order(self):
        top = self.top('SignalPath/X.ui')
        comment = ET.parse(os.path.join(self.out, 'SignalPath/X.ui')).getroot().find('comment').text.split('\n')
        self.assertEqual(comment, ['0=-/-/1/1', '1=-/-/3/1', '2=-/-/3/2', '3=-/-/3/4'])
        buttons = [w for w in top.iter('widget') if w.get('class') == 'KXESignalPathButton']
        self.assertEqual([prop(b, 'memIDStr') for b in buttons], ['-/-/1/1', '-/-/3/1', '-/-/3/2', '-/-/3/4'])
        self.assertEqual([prop(b, 'offText') for b in buttons], ['Amp', 'Mixer', 'Speaker A', 'Delay'])
        xs = [rect(b)[0] for b in buttons]
        self.assertEqual(xs, sorted(xs), 'left to right in the order the signal passes')
        # The long delay passes its signal by its bypass switch; the others
        # have no switch of their own for that.
        states = {w.get('name'): prop(w, 'namedAddress') for w in top.iter('widget') if w.get('class') == 'KXEButton'}
        self.assertEqual(list(states), ['state3'])
        self.assertEqual(self.parameter('LongDly', 'Delay-Long  2 Output', states['state3'])[1], 'AllBypass')
        self.assertEqual(states['state3'].split('_')[1], '3', 'bound through the view\'s key of the component')

    def test_a_switch_a_level_and_a_delay_get_their_own_controls(self):
        class P:
            def __init__(self, type_, low, high, format_=None):
                self.type, self.minimum, self.maximum, self.format = type_, low, high, format_

        cases = [(P(0x101, 0, 1, 'lcdTextOnOff'), 'toggle'), (P(0x102, 0, 1), 'toggle'),
                 (P(0x101, 0, 9, 'lcdTextEqType'), 'number'), (P(0x2, -13801, 1000, 'lcdTextLevel'), 'level'),
                 (P(0x104, 0, 500000, 'lcdTextDelay'), 'delay'), (P(0x404, 20, 20000, 'lcdTextFrequency'), 'number')]
        for p, kind in cases:
            with self.subTest(kind=kind, format=p.format):
                self.assertEqual(cptforms.kind_of(p), kind)


if __name__ == '__main__':
    unittest.main()
