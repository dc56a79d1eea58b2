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
 <Dev model="{model}" ch="4" ui_type="3"/>
 <Mems>
  <Mem id="1" storage="scn" label="Amp"><Cpt type="built_in" db="RLQ" cpt="UVO  4 Channel" label="Amp" uid="1"/></Mem>
  <Mem id="17" storage="dev" label="Setup"><Cpt type="built_in" db="SetupRLQ" cpt="Setup Information for UVO" label="Setup" uid="1"/></Mem>
 </Mems>
</DeviceDescription>
'''

# An amplifier with alert settings and a status component that reports meters.
GRX = '''<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="Y" ch="2" ui_type="1"/>
 <Mems>
  <Mem id="1" storage="scn" label="Amp"><Cpt type="built_in" db="GRx" cpt="GRx" label="Amp" uid="1"/></Mem>
  <Mem id="2" storage="dev" alert="1" label="Status"><Cpt type="built_in" db="GRx_Status" cpt="GRx Status" label="Status" uid="1"/></Mem>
 </Mems>
</DeviceDescription>
'''

# The same with the memory of its output power and impedance alert
# settings after its status.
GRX_LIMITS = GRX.replace(' </Mems>', '''  <Mem id="5" storage="scn" label="Limiter"><Cpt type="built_in" db="GR6x" cpt="GR6x" label="Limiter" uid="1"/></Mem>
 </Mems>''').replace('model="Y"', 'model="W"')

# An amplifier whose speaker output alert threshold scales a status meter.
QN = '''<?xml version="1.0" encoding="UTF-8"?>
<DeviceDescription>
 <Dev model="Z" ch="2" ui_type="4"/>
 <Mems>
  <Mem id="1" storage="scn" label="Amp"><Cpt type="built_in" db="QN" cpt="QN" label="Amp" uid="1"/></Mem>
  <Mem id="2" storage="dev" alert="1" label="Status"><Cpt type="built_in" db="QN_Status" cpt="QN Status" label="Status" uid="1"/></Mem>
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
        with open(os.path.join(devices, 'Y'), 'w') as f:
            f.write(GRX)
        with open(os.path.join(devices, 'Z'), 'w') as f:
            f.write(QN)
        with open(os.path.join(devices, 'W'), 'w') as f:
            f.write(GRX_LIMITS)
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
        self.assertEqual(self.form('Amp/Y.ui').find('comment').text, '0=1/1\n1=2/1', 'and the status memory')
        for path in ('Amp/X.ui', 'Amp/Y.ui', 'AmpCh/X_2.ui', 'AmpSimple/Standard/Y.ui'):
            top = self.form(path).find('widget')
            bound = [w for w in top.iter('widget') if prop(w, 'namedAddress')]
            self.assertGreater(len(bound), 0)
            count = [p for p in top.findall('property') if p.get('name') == 'widgetnum'][0]
            self.assertEqual(int(count.find('number').text), len(list(top.iter('widget'))) - 1)
            for w in bound:
                # A drawn meter lists its meter, peak and thresholds.
                for address in prop(w, 'namedAddress').split('/'):
                    numbers = address.strip('_').split('_')
                    with self.subTest(path=path, control=w.get('name'), address=address):
                        self.assertEqual(len(numbers), 5)
                        self.assertTrue(all(n.lstrip('-').isdigit() for n in numbers))
        bound = [w for w in self.form('Amp/X.ui').iter('widget') if prop(w, 'namedAddress')]
        channel = [w for w in self.form('AmpCh/X_2.ui').iter('widget') if prop(w, 'namedAddress')]
        self.assertLess(len(channel), len(bound), 'a channel view shows that channel of per-channel elements')

    def test_an_alert_view_sets_each_threshold_between_its_name_and_its_value(self):
        self.generate()
        for path in ('GRx/GRx Alert.ui',):
            top = self.form(path).find('widget')
            frames = [w for w in top.findall('widget') if w.get('class') == 'QGroupBox']
            self.assertEqual(len(frames), len(top.findall('widget')), f'{path}: every control is in a frame')
            shown = 0
            for frame in frames:
                self.assertTrue(prop(frame, 'title'))
                children = {w.get('name'): w for w in frame.findall('widget')}
                faders = [w for w in children.values() if w.get('class') == 'KXEFader']
                shown += len(faders)
                for fader in faders:
                    name = fader.get('name')
                    label, value = children[name + '_label'], children[name + '_value']
                    with self.subTest(path=path, control=name):
                        self.assertEqual(label.get('class'), 'KXEParameterText')
                        self.assertEqual(value.get('class'), 'KXEVariableText')
                        self.assertEqual(prop(value, 'namedAddress'), prop(fader, 'namedAddress'))
                        lx, ly, lw, _ = rect(label)
                        fx, fy, fw, _ = rect(fader)
                        vx, vy, _, _ = rect(value)
                        self.assertEqual(ly, fy)
                        self.assertEqual(vy, fy)
                        self.assertLessEqual(lx + lw, fx)
                        self.assertLessEqual(fx + fw, vx)
                        self.assertGreaterEqual(lw, genforms.label_width(prop(label, 'text')))
            self.assertTrue(shown, f'{path}: its thresholds are faders')
        # A component editor's snapshot strip at (26, 8), 26 high, covers
        # nothing of its component's form.
        frames = [w for w in self.form('RLQ/UVO  4 Channel.ui').find('widget').findall('widget')
                  if w.get('class') == 'QGroupBox']
        self.assertEqual(min(rect(f)[1] for f in frames), 42)

    def test_the_amplifier_view_is_a_strip_per_channel_with_each_parameter_on_its_control(self):
        self.generate()
        top = self.form('Amp/X.ui').find('widget')
        frames = {prop(f, 'title'): f for f in top.findall('widget') if f.get('class') == 'QGroupBox'}
        strips = [frames[f'CH {c}'] for c in range(1, 5)]
        # Side by side, left to right, without overlapping.
        for left, right in zip(strips, strips[1:]):
            self.assertEqual(rect(left)[1], rect(right)[1])
            self.assertLessEqual(rect(left)[0] + rect(left)[2], rect(right)[0])
        for c, strip in enumerate(strips):
            children = {w.get('name'): w for w in strip.findall('widget')}
            by_tip = {prop(w, 'toolTip'): w for w in children.values()}
            with self.subTest(channel=c + 1):
                level = by_tip[f'Signal Processing {c + 1} ATT']
                self.assertEqual((level.get('class'), prop(level, 'direction')), ('KXEFader', '0'), 'vertical')
                self.assertEqual(prop(level, 'gainLawUnit'), '100', 'whole decibels along the gain law')
                self.assertEqual(prop(level, 'namedAddress'), f'_0_5_{c}_0_1_')
                value = children[level.get('name') + '_value']
                self.assertEqual(prop(value, 'namedAddress'), prop(level, 'namedAddress'))
                self.assertEqual(prop(value, 'postposition'), ' dB', 'the catalogue\'s unit without a formatter')
                self.assertGreater(rect(value)[1], rect(level)[1] + rect(level)[3] - 1, 'the value under the fader')
                mute = by_tip[f'Signal Processing {c + 1} Mute']
                self.assertEqual((mute.get('class'), prop(mute, 'offText')), ('KXEButton', 'MUTE'))
                self.assertEqual(by_tip[f'Signal Processing {c + 1} Polarity'].get('class'), 'KXEButton')
                # A choice of three is a row of radio buttons, one a value.
                radios = [by_tip[f'HPF {c + 1}: {t}'] for t in ('OFF', 'H40', 'H80')]
                self.assertEqual({w.get('class') for w in radios}, {'KXERadioButton'})
                self.assertEqual([prop(w, 'activeValue') for w in radios], ['0', '1', '2'])
                self.assertEqual({prop(w, 'namedAddress') for w in radios}, {prop(radios[0], 'namedAddress')})
                for left, right in zip(radios, radios[1:]):
                    self.assertLessEqual(rect(left)[0] + rect(left)[2], rect(right)[0])
                self.assertLessEqual(rect(radios[-1])[0] + rect(radios[-1])[2], rect(strip)[2])
                self.assertEqual(by_tip[f'Signal Processing {c + 1} Digital ATT'].get('class'), 'KXENumberBox')
        power = [w for w in top.iter('widget') if prop(w, 'toolTip') == 'Power Standby']
        self.assertEqual([w.get('class') for w in power], ['KXEButton'])
        for w in top.iter('widget'):
            text = prop(w, 'text') or prop(w, 'offText')
            if text and w.get('class') in ('KXEParameterText', 'KXEButton', 'KXELamp', 'KXELinkButton'):
                with self.subTest(text=text):
                    self.assertGreaterEqual(rect(w)[2], genforms.label_width(text) - 10)

    def test_meters_and_lamps_show_the_status_and_alert_settings_have_a_view_of_their_own(self):
        self.generate()
        top = self.form('Amp/Y.ui').find('widget')
        widgets = list(top.iter('widget'))
        meters = {w.get('name'): (w.get('class'), prop(w, 'namedAddress')) for w in widgets
                  if w.get('class', '').endswith('Meter')}
        # Meter m of the status block: the instances of the elements with a
        # meter, in the catalogue's order: thermal 0-1, fan 2, line voltage 3,
        # input level 4-5, gain reduction 6-7, output level 8-9.
        self.assertEqual(meters['ch1_in'], ('KXEWideLevelMeter', '_1_-1_-1_-1_4_'))
        self.assertEqual(meters['ch2_in'], ('KXEWideLevelMeter', '_1_-1_-1_-1_5_'))
        self.assertEqual(meters['ch2_gr'], ('KXEGainReductionMeter', '_1_-1_-1_-1_7_'))
        self.assertEqual(meters['ch2_out'], ('KXEWideLevelMeter', '_1_-1_-1_-1_9_'))
        self.assertEqual(sorted(c for c, a in meters.values() if not c.startswith('KXEW') and 'Gain' not in c),
                         ['KXEFanSpeedMeter', 'KXELineVoltMeter', 'KXEThermalMeter', 'KXEThermalMeter'])
        # The thermal meter of channel 2: its meter, its held peak and its
        # alert threshold, which give it its scale; the line voltage's
        # thresholds come before its peak.
        status = {prop(w, 'namedAddress').split('/')[0]: prop(w, 'namedAddress') for w in widgets
                  if w.get('class') in ('KXEThermalMeter', 'KXELineVoltMeter')}
        self.assertEqual(status['_1_-1_-1_-1_1_'], '_1_-1_-1_-1_1_/_1_6_1_0_4_/_0_13_1_0_1_')
        self.assertEqual(status['_1_-1_-1_-1_3_'], '_1_-1_-1_-1_3_/_0_14_0_0_1_/_0_14_0_0_2_/_1_9_0_0_4_')
        lamps = {prop(w, 'toolTip'): prop(w, 'namedAddress') for w in widgets if w.get('class') == 'KXELamp'}
        self.assertEqual(lamps['Clip Limiter 2 Clipping'], '_1_20_1_0_1_')
        self.assertEqual(lamps['Protection 1 Protecting'], '_1_10_0_0_1_')
        tips = [prop(w, 'toolTip') or '' for w in widgets]
        self.assertFalse([t for t in tips if 'Alert' in t and not t.startswith('Alert settings')],
                         'no alert setting leads the view')
        self.assertEqual([prop(w, 'offText') for w in widgets if w.get('class') == 'KXERadioButton'
                          and prop(w, 'toolTip').startswith('Input Redundant Mode:')], ['OFF', 'Backup', 'Override'])
        # Power blinks while the power sequence runs; the level link joins
        # both channels' levels.
        classes = {prop(w, 'toolTip'): (w.get('class'), prop(w, 'namedAddress')) for w in widgets}
        self.assertEqual(classes['Power Switch'], ('KXEBlinkButton', '_0_10_0_0_1_/_1_22_0_0_1_'))
        self.assertEqual(classes['Attenuation Link'], ('KXEAttLinkButton', '_0_12_0_0_1_/_0_11_0_0_2_/_0_11_1_0_2_'))
        # The window fills in the amplifier's name and last scene on its
        # own view only; both views open its property window.
        for path, named in (('Amp/Y.ui', True), ('AmpCh/Y_1.ui', False)):
            with self.subTest(view=path):
                found = {w.get('class') for w in self.form(path).iter('widget')}
                self.assertEqual({'KXEAmpName', 'KXESceneName'} <= found, named)
                self.assertIn('KXEDevicePropertyButton', found)
        # Power and impedance meters need their thresholds, which this
        # model's memories lack.
        self.assertFalse({'KXEPowerMeter', 'KXEImpedanceMeter'} & {c for c, _ in meters.values()})
        links = [prop(w, 'layoutFileName') for w in widgets if w.get('class') == 'KXELinkButton']
        self.assertEqual(links, ['1/1/GRx Alert'])
        alerts = self.form('GRx/GRx Alert.ui').find('widget')
        frames = [w for w in alerts.findall('widget') if w.get('class') == 'QGroupBox']
        self.assertEqual(min(rect(f)[1] for f in frames), 42, 'below the component editor\'s snapshot strip')
        bound = {prop(w, 'toolTip'): prop(w, 'namedAddress') for w in alerts.iter('widget')
                 if w.get('class') == 'KXEFader'}
        self.assertEqual(bound['Analog Input Voltage 2 Alert Max TH'], '_0_2_1_0_1_')
        self.assertEqual(bound['Line Voltage Detection Alert Detection Time'], '_0_15_0_0_1_')
        classes = {prop(w, 'toolTip'): w.get('class') for w in alerts.iter('widget') if prop(w, 'toolTip')}
        self.assertEqual(classes['Analog Input Voltage 2 Enable'], 'KXEButton', 'a switch is a button there too')
        self.assertEqual(classes['Output Signal Chain Tone Frequency Type'], 'KXEPullDownMenu')

    def test_a_speaker_output_meter_takes_its_scale_from_the_alert_threshold_its_switch_arms(self):
        self.generate()
        widgets = list(self.form('Amp/Z.ui').find('widget').iter('widget'))
        meters = {w.get('name'): (w.get('class'), prop(w, 'namedAddress')) for w in widgets
                  if w.get('class', '').endswith('Meter')}
        # Input level 0-1, output level 2-3, speaker output voltage 4-5; the
        # threshold and its switch are the first element's of the amplifier.
        self.assertEqual(meters['ch2_in'], ('KXEWideLevelMeter', '_1_-1_-1_-1_1_'))
        self.assertEqual(meters['ch2_out'], ('KXEWideLevelMeter', '_1_-1_-1_-1_3_'))
        voltage = sorted(a for c, a in meters.values() if c == 'KXEOutputLevelMeter')
        self.assertEqual(voltage, ['_1_-1_-1_-1_4_/_0_1_0_0_1_/_0_1_0_0_2_', '_1_-1_-1_-1_5_/_0_1_1_0_1_/_0_1_1_0_2_'])
        mutes = [prop(w, 'namedAddress') for w in widgets if prop(w, 'offText') == 'MUTE']
        self.assertEqual(mutes, ['_0_3_0_0_1_', '_0_3_1_0_1_'])

    def test_power_and_impedance_meters_take_the_thresholds_a_later_memory_holds(self):
        self.generate()
        widgets = list(self.form('Amp/W.ui').find('widget').iter('widget'))
        meters = sorted((w.get('class'), prop(w, 'namedAddress')) for w in widgets
                        if w.get('class') in ('KXEPowerMeter', 'KXEImpedanceMeter'))
        # Meters 10-11 and 12-13 of the status block, drawn against the
        # limiter memory's (key 2) maximum, then minimum, and their switch.
        self.assertEqual(meters, [('KXEImpedanceMeter', '_1_-1_-1_-1_12_/_2_8_0_0_1_/_2_8_0_0_2_/_2_8_0_0_3_'),
                                  ('KXEImpedanceMeter', '_1_-1_-1_-1_13_/_2_8_1_0_1_/_2_8_1_0_2_/_2_8_1_0_3_'),
                                  ('KXEPowerMeter', '_1_-1_-1_-1_10_/_2_6_0_0_1_/_2_6_0_0_2_'),
                                  ('KXEPowerMeter', '_1_-1_-1_-1_11_/_2_6_1_0_1_/_2_6_1_0_2_')])

    def test_a_simple_view_holds_its_controls_beside_their_frames_over_them(self):
        # The system view creator copies a simple view's own widgets into a
        # panel, never what they hold.
        self.generate()
        top = self.form('AmpSimple/Standard/Y.ui').find('widget')
        widgets = top.findall('widget')
        self.assertEqual([w.get('name') for w in widgets if w.get('class') == 'QGroupBox'],
                         ['frameName', 'frameCh1', 'frameCh2', 'frameDevice'])
        # A cell names its device by the label the editor fills in, and
        # each strip by its channel, not the model.
        self.assertEqual([w.get('class') for w in widgets if w.get('name') == 'ampName'], ['KXEAmpName'])
        self.assertEqual([prop(w, 'title') for w in widgets if w.get('name').startswith('frameCh')], ['CH 1', 'CH 2'])
        # A panel opens the device's windows for the amplifier its buttons'
        # address names.
        buttons = {w.get('class'): prop(w, 'namedAddress') for w in widgets if 'Device' in w.get('class')}
        self.assertEqual(buttons, {'KXEDeviceDetailButton': '_1_-1_-1_-1_4_',
                                   'KXEDevicePropertyButton': '_1_-1_-1_-1_4_'})
        self.assertEqual(len([w for w in top.iter('widget') if w.get('class') == 'KXEFader']), 2)
        self.assertEqual(len([w for w in widgets if w.get('class') == 'KXEWideLevelMeter']), 4)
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
        with open(os.path.join(self.tmp.name, 'Devices', 'UIType3'), 'w') as f:
            f.write('<UIType><PrmType id="Output/0/0/Mute/0" ch="1" address="1/3/0/0/1/0"/>'
                    '<PrmType id="Output/1/0/Mute/0" ch="2" address="1/3/1/0/1/0"/>'
                    '<PrmType id="Output/0/0/Attenuation/0" address="1/3/0/0/2/0"/>'
                    '<PrmType id="Lock/0/0/MuteType/0" address="17/1/4/0/0/2/0"/>'
                    '<PrmType id="Protection/0/0/Protecting/0" ch="1" address="2/1/10/0/0/1/0"/>'
                    '<PrmType id="Protection/1/0/Protecting/0" ch="2" address="2/1/10/1/0/1/0"/>'
                    '<PrmType id="ThermalMeter/0/0/_Meter/0" ch="1" address="2/1/-1/-1/-1/0"/>'
                    '<PrmType id="ThermalMeter/1/0/_Meter/0" ch="2" address="2/1/-1/-1/-1/1"/></UIType>')
        genforms.generate(os.path.join(self.tmp.name, 'Devices'), CATALOGUE, TEMPLATES, self.out)
        for path in ('Gp/3.ui', 'Gp/3_1.ui'):
            bound = {}
            for w in self.form(path).iter('widget'):
                if prop(w, 'templateNamedID'):
                    bound.setdefault(w.get('class'), set()).add(prop(w, 'templateNamedID'))
            with self.subTest(path=path):
                level = {'Output/0/0/Attenuation/0'}
                self.assertEqual(bound.pop('KXERelativeFader'), level)
                self.assertEqual(bound.pop('KXEValueGraph'), level)
                self.assertEqual(bound.pop('KXERelativeStepButton'), level)
                self.assertEqual(bound.pop('KXERelativeNumberBox'), level)
                # A parameter named per channel is one row that takes every
                # channel's entry.
                mute = {'Output/0/0/Mute/0,Output/1/0/Mute/0'}
                self.assertEqual(bound.pop('KXEGroupToggleButton'), mute)
                self.assertEqual(bound.pop('KXEValueText'), level | mute, 'the unit setup is no group view\'s')
                # A status control takes each channel's parameter of its element.
                self.assertEqual(bound.pop('KXEGroupAlert'), {'Protection/0/0/Protecting/0,Protection/1/0/Protecting/0'})
                self.assertEqual(bound.pop('KXEGroupThermalMeter'), {'ThermalMeter/0/0/_Meter/0,ThermalMeter/1/0/_Meter/0'})
                self.assertEqual(bound, {})
                self.assertIn('KXEGroupName', [w.get('class') for w in self.form(path).iter('widget')])
                # The meter type menu reaches the meters among its siblings
                # whose widget index is its own.
                for frame in self.form(path).iter('widget'):
                    menus = [w for w in frame.findall('widget') if w.get('class') == 'KXEMeterTypeMenu']
                    if menus:
                        break
                self.assertEqual(len(menus), 1)
                meters = [w for w in frame.findall('widget') if w.get('class') == 'KXEGroupThermalMeter']
                self.assertEqual(len(meters), 1, 'the menu stands beside the group meter')
                self.assertEqual(int(prop(menus[0], 'widgetIndex')), int(prop(meters[0], 'widgetIndex') or 0))
                self.assertFalse(prop(menus[0], 'templateNamedID'), 'the menu is bound to no address')

    def test_a_model_that_is_no_plain_name_is_refused(self):
        with self.assertRaises(SystemExit):
            self.generate(model='../X')


if __name__ == '__main__':
    unittest.main()
