#!/usr/bin/env python3
"""Generates the display-text tables and list formatters of the databases.

    gentexts.py <display-texts.txt> <DisplayTexts.h> <DisplayTexts.cpp>

The source format is described in data/databases/README.md. The output holds
the frequency scale (the value and the rounding threshold of each step), the
frequency, Q and release texts by step, and one formatter per list. Every
database module links its own copy of what its tables use.
"""

import argparse
import shlex
import struct
import sys
from decimal import Decimal, ROUND_HALF_UP, getcontext
from fractions import Fraction

# The frequency scale: step k stands for 10^((k + 96) / 80) Hz.
FREQ_STEPS = 256
FREQ_STEPS_PER_DECADE = 80
FREQ_STEP_OFFSET = 96
# Steps 64 + 80j start a decade: 100 Hz, 1 kHz, 10 kHz.
FREQ_DECADE_START = 64
FREQ_TEXT_SIZE = 6
Q_STEPS = 113
Q_TEXT_SIZE = 7
Q_TEXT_WIDTH = 6
RELEASE_STEPS = 160
RELEASE_TEXT_SIZE = 5
RELEASE_SELECTORS = (2, 3, 4, 5)
SAMPLES_PER_BLOCK = 256

READS = {
    'byte': 'ListRead::firstByte',
    'raw16': 'ListRead::first16',
    'u8': 'ListRead::unsigned8',
    'u16': 'ListRead::unsigned16',
    's16': 'ListRead::signed16',
}
RESULTS = {'zero': 'ListResult::zero', 'length': 'ListResult::length'}
LCD_TEXT_SIGNATURE = ('std::uint32_t {}(char* out, std::uint16_t size, const void* value, std::uint16_t valueType, '
                      'std::int32_t selector)')


class SourceError(Exception):
    pass


def statements(path):
    """Yields (where, words); an indented line continues the statement above."""
    current, where = None, None
    with open(path, encoding='ascii') as f:
        for number, line in enumerate(f, 1):
            words = shlex.split(line, comments=True)
            if not words:
                continue
            if line[0] in ' \t':
                if current is None:
                    raise SourceError(f'{path}:{number}: continuation without a statement')
                current += words
                continue
            if current is not None:
                yield where, current
            current, where = words, f'{path}:{number}'
    if current is not None:
        yield where, current


class Texts:
    def __init__(self):
        self.mantissas = []
        self.q_texts = []
        self.release_blocks = None
        self.release_rates = {}
        self.release_exceptions = {}
        self.lists = []


def parse(path):
    texts = Texts()
    for where, words in statements(path):
        keyword, rest = words[0], words[1:]
        if keyword == 'frequency-mantissas':
            texts.mantissas = [round(Decimal(w) * 100) for w in rest]
        elif keyword == 'q-texts':
            texts.q_texts = rest
        elif keyword == 'release-blocks':
            first = rest[0]
            if not first.startswith('first='):
                raise SourceError(f'{where}: release-blocks starts with first=')
            groups = [tuple(int(v) for v in g.split('x')) for g in rest[1:]]
            texts.release_blocks = (int(first.split('=')[1]), groups)
        elif keyword == 'release-rate':
            texts.release_rates[int(rest[0])] = int(rest[1])
        elif keyword == 'release-exceptions':
            rows = texts.release_exceptions.setdefault(int(rest[0]), {})
            for entry in rest[1:]:
                step, text = entry.split('=', 1)
                rows[int(step)] = text
        elif keyword == 'list':
            name, read = rest[0], rest[1]
            if read not in READS:
                raise SourceError(f'{where}: unknown value reading {read}')
            result = 'zero'
            values = []
            for word in rest[2:]:
                if word.startswith('result='):
                    result = word.split('=', 1)[1]
                else:
                    values.append(word)
            if result not in RESULTS or not values:
                raise SourceError(f'{where}: a list needs texts and result=zero or length')
            texts.lists.append((name, read, values, result))
        else:
            raise SourceError(f'{where}: unknown statement "{keyword}"')
    check(texts, path)
    return texts


def check(texts, path):
    if len(texts.mantissas) != FREQ_STEPS_PER_DECADE:
        raise SourceError(f'{path}: {len(texts.mantissas)} frequency mantissas, one decade has {FREQ_STEPS_PER_DECADE}')
    if any(not 100 <= m < 1000 for m in texts.mantissas) or texts.mantissas != sorted(texts.mantissas):
        raise SourceError(f'{path}: mantissas run from 1.00 to 9.99 in rising order')
    if len(texts.q_texts) != Q_STEPS or any(len(t) != Q_TEXT_WIDTH for t in texts.q_texts):
        raise SourceError(f'{path}: {Q_STEPS} Q texts of {Q_TEXT_WIDTH} characters are needed')
    if sorted(texts.release_rates) != list(RELEASE_SELECTORS):
        raise SourceError(f'{path}: release rates for selectors {RELEASE_SELECTORS} are needed')
    if texts.release_blocks is None or 1 + sum(count for _, count in texts.release_blocks[1]) != RELEASE_STEPS:
        raise SourceError(f'{path}: release-blocks must give {RELEASE_STEPS} steps')
    names = [entry[0] for entry in texts.lists]
    if len(set(names)) != len(names):
        raise SourceError(f'{path}: a list is given twice')


# ---- frequency scale ------------------------------------------------------------------------

def nearest_float(value):
    """The 32-bit float nearest to a Decimal."""
    double = float(value)
    single = struct.unpack('<f', struct.pack('<f', double))[0]
    # Rounding twice (Decimal -> double -> float) can only go wrong on a tie.
    below = struct.unpack('<f', struct.pack('<I', struct.unpack('<I', struct.pack('<f', single))[0] - 1))[0]
    above = struct.unpack('<f', struct.pack('<I', struct.unpack('<I', struct.pack('<f', single))[0] + 1))[0]
    if Decimal(single) - value in (Decimal(above) - value, value - Decimal(below)):
        raise SourceError(f'frequency {value} lies halfway between two floats')
    return single


def frequency_scale():
    getcontext().prec = 60
    hz, thresholds = [], []
    for k in range(FREQ_STEPS):
        exact = Decimal(10) ** (Decimal(k + FREQ_STEP_OFFSET) / FREQ_STEPS_PER_DECADE)
        single = nearest_float(exact)
        hz.append(single)
        # The threshold is the float value to six decimals, halves upward.
        thresholds.append(Decimal(single).quantize(Decimal('0.000001'), rounding=ROUND_HALF_UP))
    return hz, thresholds


def frequency_text(mantissas, step):
    decade, m = divmod(step - FREQ_DECADE_START, FREQ_STEPS_PER_DECADE)
    mantissa = mantissas[m]  # hundredths
    exponent = 2 + decade
    if exponent == 1:
        return f'{mantissa // 10}.{mantissa % 10}'
    if exponent == 2:
        return f'{mantissa}'
    if exponent == 3:
        return f'{mantissa // 100}.{mantissa % 100:02d}k'
    if exponent == 4:
        return f'{mantissa // 10}.{mantissa % 10}k'
    raise SourceError(f'step {step} lies outside the scale')


# ---- release times -------------------------------------------------------------------------

def release_blocks(first, groups):
    counts = [first]
    for increment, steps in groups:
        for _ in range(steps):
            counts.append(counts[-1] + increment)
    return counts


def release_rule(seconds):
    """Whole milliseconds rounded half up with "m" below one second; from one
    second three significant digits, cut."""
    if seconds < 1:
        millis = int(seconds * 1000 + Fraction(1, 2))
        return f'{millis}m'
    for decimals, limit in ((2, 10), (1, 100), (0, 1000)):
        if seconds < limit:
            cut = int(seconds * 10 ** decimals)
            whole, part = divmod(cut, 10 ** decimals)
            return f'{whole}.{part:0{decimals}d}' if decimals else f'{whole}'
    raise SourceError(f'release time {float(seconds)} s has no text')


def units_of_last_digit(text):
    """A release text as (count of units of its last digit, decimals, milliseconds)."""
    millis = text.endswith('m')
    digits = text.rstrip('m')
    decimals = len(digits.split('.')[1]) if '.' in digits else 0
    return int(digits.replace('.', '')), decimals, millis


def release_texts(texts):
    counts = release_blocks(*texts.release_blocks)
    tables = []
    for selector in RELEASE_SELECTORS:
        rate = texts.release_rates[selector]
        exceptions = texts.release_exceptions.get(rate, {})
        table = []
        for step, blocks in enumerate(counts):
            text = release_rule(Fraction(blocks * SAMPLES_PER_BLOCK, rate))
            if step in exceptions:
                ruled, given = units_of_last_digit(text), units_of_last_digit(exceptions[step])
                if abs(ruled[0] - given[0]) != 1 or ruled[1:] != given[1:]:
                    raise SourceError(f'release {rate} Hz step {step}: "{exceptions[step]}" is more than one unit '
                                      f'from the rule\'s "{text}"')
                text = exceptions[step]
            if len(text) >= RELEASE_TEXT_SIZE:
                raise SourceError(f'release text "{text}" is too long')
            table.append(text)
        if any(step >= RELEASE_STEPS for step in exceptions):
            raise SourceError(f'release {rate} Hz: exception outside the steps')
        tables.append(table)
    return tables


# ---- output --------------------------------------------------------------------------------

def c_string(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def rows(items, per_line):
    lines = []
    for i in range(0, len(items), per_line):
        lines.append('    ' + ', '.join(items[i:i + per_line]) + ',')
    return lines


def header(texts):
    out = ['#pragma once',
           '// Generated by Database/gentexts.py from data/databases/display-texts.txt: edit that file.',
           '',
           '#include <cstdint>',
           '',
           f'constexpr int kxFreqStepCount = {FREQ_STEPS};',
           f'constexpr int kxQStepCount = {Q_STEPS};',
           f'constexpr int kxReleaseStepCount = {RELEASE_STEPS};',
           f'constexpr int kxReleaseFirstSelector = {RELEASE_SELECTORS[0]};',
           f'constexpr int kxReleaseSelectorCount = {len(RELEASE_SELECTORS)};',
           '',
           '// Step k of the frequency scale in hertz: 10^((k + 96) / 80) as the nearest float.',
           'extern const float kxFreqStepHz[kxFreqStepCount];',
           '// The lowest frequency (plus the 0.001 Hz margin) that rounds to step k: the',
           '// step\'s float value to six decimals, halves upward.',
           'extern const double kxFreqStepThreshold[kxFreqStepCount];',
           '// Texts by step, each ending in a terminator.',
           f'extern const char kxFreqStepText[kxFreqStepCount][{FREQ_TEXT_SIZE}];',
           f'extern const char kxQText[kxQStepCount][{Q_TEXT_SIZE}];',
           '// Release texts by selector (from kxReleaseFirstSelector) and step.',
           f'extern const char kxReleaseText[kxReleaseSelectorCount][kxReleaseStepCount][{RELEASE_TEXT_SIZE}];',
           '',
           '// The list formatters (LcdTextFn).']
    for name, _, _, _ in texts.lists:
        out.append(LCD_TEXT_SIGNATURE.format(name) + ';')
    return '\n'.join(out) + '\n'


def source(texts):
    hz, thresholds = frequency_scale()
    out = ['// Generated by Database/gentexts.py from data/databases/display-texts.txt: edit that file.',
           '#include "DisplayTexts.h"',
           '#include "FormatSupport.h"',
           '',
           'const float kxFreqStepHz[kxFreqStepCount] = {']
    out += rows([f'{value!r}f' for value in hz], 8)
    out.append('};')
    out.append('const double kxFreqStepThreshold[kxFreqStepCount] = {')
    out += rows([str(t) for t in thresholds], 8)
    out.append('};')
    out.append(f'const char kxFreqStepText[kxFreqStepCount][{FREQ_TEXT_SIZE}] = {{')
    out += rows([c_string(frequency_text(texts.mantissas, k)) for k in range(FREQ_STEPS)], 12)
    out.append('};')
    out.append(f'const char kxQText[kxQStepCount][{Q_TEXT_SIZE}] = {{')
    out += rows([c_string(t) for t in texts.q_texts], 10)
    out.append('};')
    out.append(f'const char kxReleaseText[kxReleaseSelectorCount][kxReleaseStepCount][{RELEASE_TEXT_SIZE}] = {{')
    for table in release_texts(texts):
        out.append('    {')
        out += ['    ' + line for line in rows([c_string(t) for t in table], 16)]
        out.append('    },')
    out.append('};')
    out.append('')
    out.append('namespace {')
    for index, (name, _, values, _) in enumerate(texts.lists):
        out.append(f'const char* const texts{index}[] = {{{", ".join(c_string(v) for v in values)}}};')
    out.append('} // namespace')
    for index, (name, read, values, result) in enumerate(texts.lists):
        out.append('')
        out.append(LCD_TEXT_SIGNATURE.format(name).replace(' selector)', ')'))
        out.append('{')
        out.append(f'    return listText(out, size, value, valueType, {READS[read]}, texts{index}, {len(values)}, '
                   f'{RESULTS[result]});')
        out.append('}')
    return '\n'.join(out) + '\n'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('texts')
    parser.add_argument('header')
    parser.add_argument('source')
    args = parser.parse_args()
    try:
        texts = parse(args.texts)
        header_text, source_text = header(texts), source(texts)
    except (SourceError, ValueError, KeyError, IndexError) as error:
        print(f'gentexts: {error}', file=sys.stderr)
        return 1
    with open(args.header, 'w', encoding='ascii') as f:
        f.write(header_text)
    with open(args.source, 'w', encoding='ascii') as f:
        f.write(source_text)
    return 0


if __name__ == '__main__':
    sys.exit(main())
