"""The device generator on small sources: what it writes, and the sources it
refuses because a description would name what no database serves."""

import os
import struct
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..'))
import gendevices  # noqa: E402

CATALOGUE = os.path.join(HERE, '..', '..', 'databases')
SCENE_A = '{5CE00000-0000-4000-8000-00000000000A}'
SCENE_B = '{5CE00000-0000-4000-8000-00000000000B}'
_folders = []  # removed when the run ends

GOOD = '''
template scenes
  Scns startup={5CE00000-0000-4000-8000-00000000000A}
  Scn id={5CE00000-0000-4000-8000-00000000000A} type=Fixed label=Startup no=1
  Scn id={5CE00000-0000-4000-8000-00000000000B} type= label=Other no=2
model M1 ch=4 chosen
  Dev version=V1.0 type=Slave ch={ch} ui_type=1 series=RLQ
  use scenes
  Mem id=2 storage=scn role=1 alert=0 linkmax=16 label="Amp Control" safe=1
    Cpt type=built_in db=RLQ cpt="UVO  {ch} Channel" label=Amp library=0 link=1 uid=1
  Mem id=16 storage=dev role=0 alert=0 linkmax=0 label="Amp Setup" safe=0
    Cpt type=built_in db=ChLabel cpt="Channel Name  {ch} Channel" label=Names library=0 link=0 uid=1
  Prm id=ampSetupChLabel at=16:1:ChName.Name type=str def= label=@channels
  MasterSelects at=2:1:Power.Standby
  MasterSelect val=0 type=Internal label=Internal fs=48000
file UIType1 root=UIType
  UIDesc
    PrmTypes
      use mute-id
      PrmType id=Ch at=ChLabel:16:1:ChName.Name
template mute-id
  PrmType id=Mute at=RLQ:2:1:SignalProcessing.Mute
file CptLock1 root=CptLock
  Cpt address=2/1
    Block id=1 label=Level
      Prm at=RLQ:1:SignalProcessing.ATT
'''

# A status component whose meters and channels a UI description names.
STATUS = '''
model M3 chosen
  Dev version=V1.0 type=Master ch=2 ui_type=2 series=GRx
  Mem id=2 storage=dev role=0 alert=1 linkmax=0 label="Amp Status" safe=0
    Cpt type=built_in db=GRx_Status cpt="GRx Status" label=Status library=0 link=0 uid=1
file UIType2 root=UIType
  UIDesc
    PrmTypes
{ui}      PrmType id=Protect2 at=GRx_Status:2:1:Protection.Protecting x=1 ch=2
      PrmType id=Out2 meter=GRx_Status:2:1:OutputLevelMeter:1 ch=2
      PrmType id=Temp1 meter=GRx_Status:2:1:ThermalMeter:0
'''

# One setting in two components: the limiter's mode leads the amplifier's.
MIRROR = '''
model M4 chosen
  Dev version=V1.0 type=Master ch=2 ui_type=3 series=GRx
  Mem id=1 storage=scn
    Cpt type=built_in db=GRx cpt=GRx uid=1
  Mem id=5 storage=scn
    Cpt type=built_in db=GR6x cpt=GR6x uid=1
  Mirror at=5:1:Mode.PowerAmpMode to={to}
'''


def generate(source):
    _folders.append(tempfile.TemporaryDirectory())
    folder = _folders[-1].name
    path = os.path.join(folder, 'devices.txt')
    with open(path, 'w', encoding='utf-8') as f:
        f.write(source)
    out = os.path.join(folder, 'Devices')
    return out, gendevices.generate(path, CATALOGUE, out)


class Generator(unittest.TestCase):
    def test_writes_descriptions_with_resolved_addresses_and_presets(self):
        out, scrambled = generate(GOOD)
        root = ET.parse(os.path.join(out, 'M1')).getroot()
        self.assertEqual(root.find('Dev').get('model'), 'M1')
        self.assertEqual(root.find('Dev').get('ch'), '4')
        self.assertEqual([c.get('cpt') for c in root.iter('Cpt')], ['UVO  4 Channel', 'Channel Name  4 Channel'])
        prm = root.find('Prms/Prm')
        # ChName is element 1 of ChLabel, Name its parameter 1.
        self.assertEqual((prm.get('mem'), prm.get('address'), prm.get('label')), ('16', '1/1/0/0/1/0', 'CH1/CH2/CH3/CH4'))
        # Power is element 7 of the RLQ database, Standby its parameter 1.
        self.assertEqual(root.find('MasterSelects').get('id'), '2/1/7/0/0/1/0')
        self.assertEqual(root.find('Scns').get('num'), '2')
        # The memory, then the address; the editor reads the entries below UIDesc/PrmTypes.
        self.assertEqual([(t.get('id'), t.get('address'))
                          for t in ET.parse(os.path.join(out, 'UIType1')).getroot().findall('UIDesc/PrmTypes/PrmType')],
                         [('Mute', '2/1/5/0/0/3/0'), ('Ch', '16/1/1/0/0/1/0')])
        self.assertEqual(ET.parse(os.path.join(out, 'CptLock1')).getroot().find('Cpt/Block/Prm').get('address'),
                         '0/1/5/0/0/1/0')
        presets = os.path.join(out, 'Presets', 'M1', '2')
        self.assertEqual(sorted(scrambled), sorted(os.path.join(presets, s) for s in (SCENE_A, SCENE_B)))
        with open(os.path.join(presets, 'safe'), 'rb') as f:
            data = f.read()
        magic, version, kind, length, crc = struct.unpack('<4sHHII', data[:16])
        self.assertEqual((magic, version, kind, length, crc), (b'TMEM', 1, 3, 0, zlib.crc32(b'')))
        self.assertFalse(os.path.exists(os.path.join(out, 'Presets', 'M1', '16')))
        # A model without GPI outputs has no default output table.
        self.assertFalse(os.path.exists(os.path.join(out, 'M1_GPI-OUT.PLT')))

    def test_a_mirror_names_its_source_and_its_follower(self):
        out, _ = generate(MIRROR.format(to='1:1:Mode._PowerAmpMode'))
        mirror = ET.parse(os.path.join(out, 'M4')).getroot().find('Mirrors/Mirror')
        self.assertEqual(mirror.attrib, {'mem': '5', 'prm': '1/1/0/0/1/0', 'tomem': '1', 'toprm': '1/1/0/0/1/0'})
        cases = [
            ('another type', '1:1:Output.Mute', 'one type and range'),
            ('itself', '5:1:Mode.PowerAmpMode', 'one parameter twice'),
            ('no follower', '', 'takes'),
        ]
        for name, to, message in cases:
            with self.subTest(name):
                with self.assertRaises(gendevices.SourceError) as raised:
                    generate(MIRROR.format(to=to))
                self.assertIn(message, str(raised.exception))

    def test_a_ui_description_names_status_meters_and_channels(self):
        out, _ = generate(STATUS.format(ui=''))
        self.assertEqual([(t.get('id'), t.get('address'), t.get('ch'))
                          for t in ET.parse(os.path.join(out, 'UIType2')).getroot().iter('PrmType')],
                         [('Protect2', '2/1/10/1/0/1/0', '2'),
                          # Thermal 0 and 1, fan speed 2, line voltage 3, then
                          # two of each level meter: input, reduction, output.
                          ('Out2', '2/1/-1/-1/-1/9', '2'), ('Temp1', '2/1/-1/-1/-1/0', None)])

    def test_a_ui_meter_or_channel_that_no_component_has_is_refused(self):
        cases = [
            ('a meter past the instances', STATUS.format(ui='  PrmType id=x meter=GRx_Status:2:1:ThermalMeter:2\n'),
             'no meter "ThermalMeter" 2'),
            ('an element without meters', STATUS.format(ui='  PrmType id=x meter=GRx_Status:2:1:Protection:0\n'),
             'no meter "Protection"'),
            ('a channel past the instances',
             STATUS.format(ui='  PrmType id=x at=GRx_Status:2:1:Protection.Protecting x=2\n'), 'no instance x=2'),
            ('a meter that the components number apart',
             STATUS.replace('db=GRx_Status cpt="GRx Status"', 'db=RLQ_Status cpt="RLQ Status  4 Channel"')
             .format(ui='  PrmType id=x meter=RLQ_Status:2:1:InputLevelMeter:0\n').split('  PrmType id=Protect2')[0]
             + '  PrmType id=x meter=RLQ_Status:2:1:InputLevelMeter:0\n', 'number meter "InputLevelMeter" 0 differently'),
        ]
        for name, source, message in cases:
            with self.subTest(name):
                with self.assertRaises(gendevices.SourceError) as raised:
                    generate(source)
                self.assertIn(message, str(raised.exception))

    def test_writes_the_default_gpi_output_table_of_every_output_port(self):
        out, _ = generate('model M2 chosen\n  Dev version=V1.0 type=Master ch=0\n  GPI inputs=1 outputs=2\n')
        with open(os.path.join(out, 'M2_GPI-OUT.PLT'), 'rb') as f:
            data = f.read()

        def header(at):
            tag, fixed1, fixed100, count, size = struct.unpack('>24sIIII', data[at:at + 40])
            return tag.rstrip(b'\0'), fixed1, fixed100, count, size
        self.assertEqual(len(data), 40 + 72 + 40 + 2 * 112)
        self.assertEqual(header(0), (b'_PLT_PLTTBL_GPI-OUT', 1, 100, 1, len(data) - 40))
        self.assertEqual(header(40), (b'_PLT_INFTBL_', 1, 100, 1, 32))
        self.assertEqual(header(112), (b'_PLT_ITMTBL_', 1, 100, 2, 112))
        for port in range(2):
            item = data[152 + port * 112:152 + (port + 1) * 112]
            # The port's index, then kind 7 "Alert"; everything else 0.
            self.assertEqual(struct.unpack('>H', item[0:2])[0], port)
            self.assertEqual(struct.unpack('>H', item[26:28])[0], 7)
            self.assertEqual(item[2:26] + item[28:], bytes(108))

    def test_writes_a_firmware_package_for_every_model(self):
        _folders.append(tempfile.TemporaryDirectory())
        folder = _folders[-1].name
        source = os.path.join(folder, 'devices.txt')
        with open(source, 'w', encoding='utf-8') as f:
            f.write(GOOD + 'model M2\n  Dev version=V1.0 type=Master ch=0\n')
        out = os.path.join(folder, 'fw')
        gendevices.firmware_package(source, 'V1.3', out)
        descs = ET.parse(os.path.join(out, 'FirmUpdate')).getroot().findall('FirmUpdateDesc')
        self.assertEqual([d.get('dev') for d in descs], ['M1', 'M2'])
        prog, cpt = descs[1].find('Prog/File'), descs[1].find('Cpt/File')
        self.assertEqual((prog.get('src'), prog.get('name'), prog.get('dst')), ('Prog', 'M2.bin', 'g:\\PROG\\M2.bin'))
        self.assertEqual((cpt.get('src'), cpt.get('name'), cpt.get('dst')), ('Cpt', 'M2/dsp.bin', 'g:\\CPT\\'))
        with open(os.path.join(out, 'Prog', 'M2.bin'), 'rb') as f:
            image = f.read()
        # The image names its model and version; its program spans more than
        # one piece of the transfer.
        self.assertTrue(image.startswith(b'TARNEL-FIRMWARE 1\nmodel=M2\nversion=V1.3\n\n'))
        self.assertGreater(len(image), 4096)
        self.assertTrue(os.path.isfile(os.path.join(out, 'Cpt', 'M1', 'dsp.bin')))
        with self.assertRaisesRegex(gendevices.SourceError, 'not V<major>.<minor>'):
            gendevices.firmware_package(source, '1.3', out)

    def test_refuses_what_no_database_serves_or_no_reader_would_find(self):
        dev = 'model M1 ch=4\n  Dev type=Slave ch=4\n'
        mem = '  Mem id=1 storage=scn\n'
        cases = [
            ('unknown database', dev + mem + '  Cpt type=built_in db=Nope cpt=X uid=1\n', 'no database'),
            ('unknown component', dev + mem + '  Cpt type=built_in db=RLQ cpt="UVO  5 Channel" uid=1\n',
             'no component'),
            ('card from a component database', dev + mem + '  Cpt type=card db=RLQ cpt="UVO  4 Channel" uid=1\n',
             'needs Cards'),
            ('component from a card database',
             dev + mem + '  Cpt type=built_in db=NZ_Others cpt="VORNU Card  Others" uid=1\n', 'needs Components'),
            ('uid twice', dev + mem + '  Cpt type=built_in db=QN cpt=QN uid=1\n  Cpt type=built_in db=QN cpt=QN uid=1\n',
             'twice'),
            ('memory twice', dev + mem + mem, 'twice'),
            ('unknown element', dev + mem + '  Cpt type=built_in db=QN cpt=QN uid=1\n  Prm id=p at=1:1:Nope.Mute\n',
             'no element'),
            ('unknown parameter', dev + mem + '  Cpt type=built_in db=QN cpt=QN uid=1\n  Prm id=p at=1:1:Output.Nope\n',
             'no "Nope"'),
            ('address into a missing component', dev + mem + '  Prm id=p at=1:2:Output.Mute\n', 'no component 2'),
            ('component outside a memory', dev + '  Cpt type=built_in db=QN cpt=QN uid=1\n', 'outside'),
            ('unset variable', 'model M1\n  Dev ch={ch}\n', 'sets no "ch"'),
            ('no Dev', 'model M1\n' + mem, 'has no Dev'),
            ('a model name that is a path', 'model ../M1\n  Dev ch=1\n', 'not a plain name'),
            ('a memory id that is no number', dev + '  Mem id=../1 storage=dev\n', 'a number'),
            ('GPI outputs that are no number', dev + '  GPI inputs=0 outputs=x\n', 'GPI outputs is a number'),
            ('a scene id that is a path', dev + '  Scns startup=x\n  Scn id=../x\n', 'braced GUID'),
            ('a file name that is a path', dev + 'file ../UIType1 root=UIType\n', 'not a plain name'),
            ('a file in place of a model', dev + 'file M1 root=UIType\n', 'is a model'),
            ('version description of no model', dev + 'file X_VerDesc root=VersionFile type=Other\n', 'no model'),
            ('UI description of no ui type', GOOD + 'file UIType7 root=UIType\n', 'for no model'),
            ('UI address in a memory of another component', GOOD.replace('RLQ:2:1:', 'RLQ:16:1:'),
             'memory 16 of M1 has no "RLQ" component 1'),
            ('UI address without its memory', GOOD.replace('RLQ:2:1:', 'RLQ:1:'), 'at= takes'),
            ('UI address past the array', GOOD.replace('ChName.Name', 'ChName.Name:1'), 'no index 1'),
        ]
        for name, source, message in cases:
            with self.subTest(name):
                with self.assertRaises(gendevices.SourceError) as raised:
                    generate(source)
                self.assertIn(message, str(raised.exception))


if __name__ == '__main__':
    unittest.main()
