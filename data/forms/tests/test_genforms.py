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
        self.assertEqual(int(count.find('number').text), len(faders))
        for fader in faders:
            address = [p for p in fader.findall('property') if p.get('name') == 'namedAddress'][0]
            numbers = address.find('string').text.strip('_').split('_')
            self.assertEqual(len(numbers), 5)
            self.assertTrue(all(n.isdigit() for n in numbers))
        channel = [w for w in self.form('AmpCh/X_2.ui').iter('widget') if w.get('class') == 'KXEFader']
        self.assertLess(len(channel), len(faders), 'a channel view shows that channel of per-channel elements')

    def test_a_group_view_binds_the_ui_types_parameters_by_template_name(self):
        self.generate()
        names = [p.find('string').text for p in self.form('Gp/3.ui').iter('property')
                 if p.get('name') == 'templateNamedID']
        self.assertEqual(set(names), {'Output/0/0/Mute/0'})

    def test_a_model_that_is_no_plain_name_is_refused(self):
        with self.assertRaises(SystemExit):
            self.generate(model='../X')


if __name__ == '__main__':
    unittest.main()
