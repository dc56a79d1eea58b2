"""The form generator on a small Devices folder of its own."""

import os
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
import genforms  # noqa: E402

CATALOGUE = os.path.join(HERE, '..', '..', 'databases')
TEMPLATES = os.path.join(HERE, '..', 'templates')

MODEL = '''<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="{model}" ch="2" ui_type="3"/>
 <Mems>
  <Mem id="1" storage="scn" label="Amp"><Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Amp" uid="1"/></Mem>
  <Mem id="17" storage="dev" label="Setup"><Cpt type="built_in" db="SetupRLQ" cpt="Setup Information for UVO" label="Setup" uid="1"/></Mem>
 </Mems>
</DeviceDescription>
'''


def prop(widget, name):
    for p in widget.findall('property'):
        if p.get('name') == name:
            return p[0].text
    return None


def rect(widget):
    r = [p for p in widget.findall('property') if p.get('name') == 'geometry'][0].find('rect')
    return tuple(int(r.find(k).text) for k in ('x', 'y', 'width', 'height'))


class Generator(unittest.TestCase):
    def generate(self, model='X'):
        self.tmp = tempfile.TemporaryDirectory()
        devices = os.path.join(self.tmp.name, 'Devices')
        os.makedirs(devices)
        with open(os.path.join(devices, 'X'), 'w') as f:
            f.write(MODEL.format(model=model))
        with open(os.path.join(devices, 'UIType3'), 'w') as f:
            f.write('<UIType><PrmType id="Output/0/0/Mute/0" address="1/3/0/0/1/0"/></UIType>')
        self.out = os.path.join(self.tmp.name, 'UI')
        genforms.generate(devices, CATALOGUE, TEMPLATES, self.out)

    def tearDown(self):
        if hasattr(self, 'tmp'):
            self.tmp.cleanup()

    def form(self, path):
        return ET.parse(os.path.join(self.out, path)).getroot()

    def test_every_view_of_a_model_and_its_components_is_written(self):
        self.generate()
        for path in ('Amp/X.ui', 'AmpCh/X_1.ui', 'AmpCh/X_2.ui', 'SignalPath/X.ui', 'AmpSimple/Standard/X.ui',
                     'Gp/3.ui', 'Gp/3_1.ui', 'RLQ/UVO  4 Channel.ui', 'SetupRLQ/Setup Information for UVO.ui',
                     'CCPanel/CCPanel.ui', 'CCPanel/CCPanelSimple.ui', 'CCPanel/CCPanelSimpleAll1.ui'):
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(os.path.join(self.out, path)))

    def test_controls_are_bound_by_named_address_and_counted(self):
        self.generate()
        amp = self.form('Amp/X.ui')
        self.assertEqual(amp.find('comment').text, '0=1/1', 'only the scene memory is an amplifier view\'s')
        self.assertEqual(self.form('SignalPath/X.ui').find('comment').text, '0=-/-/1/1')
        top = amp.find('widget')
        faders = [w for w in top.iter('widget') if w.get('class') == 'KXEFader']
        self.assertGreater(len(faders), 0)
        count = [p for p in top.findall('property') if p.get('name') == 'widgetnum'][0]
        self.assertEqual(int(count.find('number').text), len(list(top.iter('widget'))) - 1)
        for fader in faders:
            numbers = prop(fader, 'namedAddress').strip('_').split('_')
            self.assertEqual(len(numbers), 5)
            self.assertTrue(all(n.isdigit() for n in numbers))
        channel = [w for w in self.form('AmpCh/X_2.ui').iter('widget') if w.get('class') == 'KXEFader']
        self.assertLess(len(channel), len(faders), 'a channel view shows that channel of per-channel elements')

    def test_each_control_sits_in_its_components_frame_between_its_name_and_its_value(self):
        self.generate()
        for path in ('Amp/X.ui', 'AmpCh/X_1.ui'):
            top = self.form(path).find('widget')
            frames = [w for w in top.findall('widget') if w.get('class') == 'QGroupBox']
            self.assertEqual(len(frames), len(top.findall('widget')), f'{path}: every control is in a frame')
            for frame in frames:
                self.assertTrue(prop(frame, 'title'))
                children = {w.get('name'): w for w in frame.findall('widget')}
                faders = [w for w in children.values() if w.get('class') == 'KXEFader']
                self.assertTrue(faders)
                for fader in faders:
                    name = fader.get('name')
                    label, value = children[name + '_label'], children[name + '_value']
                    with self.subTest(path=path, control=name):
                        self.assertEqual(label.get('class'), 'KXEParameterText')
                        self.assertEqual(value.get('class'), 'KXEVariableText')
                        self.assertEqual(prop(value, 'namedAddress'), prop(fader, 'namedAddress'))
                        # Left to right on one row, without overlapping.
                        lx, ly, lw, _ = rect(label)
                        fx, fy, fw, _ = rect(fader)
                        vx, vy, _, _ = rect(value)
                        self.assertEqual(ly, fy)
                        self.assertEqual(vy, fy)
                        self.assertLessEqual(lx + lw, fx)
                        self.assertLessEqual(fx + fw, vx)
                        self.assertGreaterEqual(lw, genforms.label_width(prop(label, 'text')))
        frames = [w for w in self.form('Amp/X.ui').find('widget').findall('widget') if w.get('class') == 'QGroupBox']
        self.assertEqual(min(rect(f)[1] for f in frames), 8, 'an amplifier view has no snapshot strip')
        amp = self.form('Amp/X.ui').find('widget')
        labels = [prop(w, 'text') for w in amp.iter('widget') if w.get('class') == 'KXEParameterText']
        self.assertIn('Signal Processing 2 ATT', labels)
        self.assertIn('Power Standby', labels, 'an element of one instance has no number')
        units = {prop(w, 'namedAddress'): prop(w, 'postposition') for w in amp.iter('widget')
                 if w.get('class') == 'KXEVariableText'}
        fader = {prop(w, 'toolTip'): prop(w, 'namedAddress') for w in amp.iter('widget') if w.get('class') == 'KXEFader'}
        self.assertEqual(units[fader['Signal Processing 2 ATT']], ' dB', 'the catalogue\'s unit without a formatter')
        self.assertIsNone(units[fader['Power Standby']], 'a switch\'s formatter writes words')

    def test_a_simple_view_holds_its_controls_beside_their_frames_over_them(self):
        # The system view creator copies a simple view's own widgets into a
        # panel, never what they hold.
        self.generate()
        top = self.form('AmpSimple/Standard/X.ui').find('widget')
        widgets = top.findall('widget')
        frames = [w for w in widgets if w.get('class') == 'QGroupBox']
        self.assertTrue(frames)
        self.assertEqual([w for w in top.iter('widget') if w.get('class') == 'KXEFader'],
                         [w for w in widgets if w.get('class') == 'KXEFader'])
        frame = None
        for w in widgets:
            if w.get('class') == 'QGroupBox':
                self.assertFalse(w.findall('widget'))
                frame = rect(w)
                continue
            with self.subTest(control=w.get('name')):
                self.assertIsNotNone(frame, 'a frame comes before its controls')
                x, y, width, height = rect(w)
                fx, fy, fw, fh = frame
                self.assertTrue(fx < x and x + width <= fx + fw and fy < y and y + height <= fy + fh)

    def test_names_read_as_words_with_the_instance_between_element_and_parameter(self):
        cases = [('AnalogInputVoltage', 'Analog Input Voltage'), ('AlertMaxTH', 'Alert Max TH'),
                 ('ATT', 'ATT'), ('HFreqLevel', 'H Freq Level'), ('Ch2Gain', 'Ch 2 Gain'), ('_Mute', 'Mute')]
        for name, text in cases:
            with self.subTest(name=name):
                self.assertEqual(genforms.words(name), text)
        labels = [(('Output', '2', 'Attenuation'), 'Output 2 Attenuation'), (('Power', '', 'PowerSwitch'), 'Power Switch'),
                  (('InputRedundantMode', '', 'RedundantMode'), 'Input Redundant Mode'),
                  (('AttenuationLink', '3', 'Link'), 'Attenuation Link 3')]
        for parts, text in labels:
            with self.subTest(parts=parts):
                self.assertEqual(genforms.control_label(*parts), text)
        two = [(0, 0), (1, 0)]
        self.assertEqual(genforms.instance_text([(0, 0)], 0, 0), '')
        self.assertEqual(genforms.instance_text(two, 1, 0), '2')
        self.assertEqual(genforms.instance_text([(0, 0), (0, 1), (0, 2)], 0, 2), '3')
        self.assertEqual(genforms.instance_text([(0, 0), (0, 1), (1, 0), (1, 1)], 1, 0), '2.1')

    def test_a_group_view_binds_the_ui_types_parameters_by_template_name(self):
        self.generate()
        names = [p.find('string').text for p in self.form('Gp/3.ui').iter('property')
                 if p.get('name') == 'templateNamedID']
        self.assertEqual(set(names), {'Output/0/0/Mute/0'})
        classes = [w.get('class') for w in self.form('Gp/3.ui').iter('widget')]
        self.assertIn('KXERelativeStepButton', classes)
        self.assertIn('KXERelativeNumberBox', classes)

    def test_a_model_that_is_no_plain_name_is_refused(self):
        with self.assertRaises(SystemExit):
            self.generate(model='../X')


if __name__ == '__main__':
    unittest.main()
