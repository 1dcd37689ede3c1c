#!/usr/bin/env python3
"""Turns the game-list table, the per-game choices and the ROM-set facts into
the game records and their ROM lists (C++), laying each set out by its
board's loading rules from its files' order, sizes and names, and checking
every list: regions filled without overlap, every file inside its region,
region sizes the boards need, the lists the board descriptions give
reproduced, and a CPS configuration row of its own for every CPS1 game.
Any fault stops the build with the set's name.
  gen_gamelist.py <game table> <choices> <facts folder> <CPS configuration source> <output>"""
import csv, re, sys

def read_tsv(path):
    with open(path, newline='') as f:
        return [r for r in csv.reader(f, delimiter='\t') if r and not r[0].startswith('#')]

def fail(msg):
    sys.exit('gen_gamelist: ' + msg)

def q(s):
    return '"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'

def ident(name):
    return re.sub(r'[^0-9a-z_]', '_', name)

def neogeo_role(name):
    """The role of a Neo-Geo file from its name: p, s, m, v1, v2 or c."""
    base = name.lower()
    if 'bios' in base:
        return 'bios', 0
    if re.search(r'(?:^|[-_.])sma(?:\.|$)', base):
        return 'sma', 0
    m = re.search(r'(?:^|[-_.])(p|s|m|v|c)(\d)(\d)?(?:\.|$)', base) or re.search(r'(p|s|m|v|c)[a-z]?(\d)(\d)?', base)
    if not m:
        return None, 0
    kind, first, second = m.group(1), int(m.group(2)), m.group(3)
    if kind == 'v':
        # Older names carry the bank in the first digit (v11, v21); newer
        # names number the files alone (v1, v2, ...) and leave the bank open.
        if second is None:
            return 'v', first
        return ('v2' if first == 2 else 'v1'), int(second)
    return kind, first

def neogeo_banked_v_files(path):
    """The sound files a Neo-Geo listing names by bank: CRC -> (role, number)."""
    banked = {}
    for r in read_tsv(path)[1:]:
        role, num = neogeo_role(r[2])
        if role in ('v1', 'v2'):
            banked[int(r[4], 16)] = (role, num)
    return banked

# ---- ROM-list rows -------------------------------------------------------------------------
# A region is (type, length, flags, rows); a row is a file load
# ('load', name, offset, length, crc, kind), a continuation of the file before
# it ('cont', offset, length) or a copy ('copy', source, source offset, offset,
# length). A kind names the row's interleave: its macro, the bytes stored
# together and the distance from one group to the next.
KINDS = {'plain': ('ROM_LOAD', 1, 1), 'byte': ('ROM_LOAD16_BYTE', 1, 2), 'swap': ('ROM_LOAD16_WORD_SWAP', 2, 2),
         'gfx64': ('ROM_LOAD64_WORD', 2, 8), 'gfx8': ('ROMX_LOAD', 1, 8)}

def load(r, offset, kind):
    return ('load', r['name'], offset, r['size'], r['crc'], kind)

def chunks(rows):
    """Every placed chunk: (file, offset, length, kind), continuations with
    their file's interleave."""
    out, kind, name = [], None, None
    for row in rows:
        if row[0] == 'load':
            name, kind = row[1], row[5]
            out.append((name, row[2], row[3], kind))
        elif row[0] == 'cont':
            out.append((name, row[1], row[2], kind))
    return out

def check_region(set_name, region, length, rows):
    """Every chunk inside the region, no two chunks on the same byte."""
    spans = []
    for name, offset, size, kind in chunks(rows):
        _, group, stride = KINDS[kind]
        if size % group:
            fail(f'{set_name}: {name} is no whole number of {group}-byte groups')
        end = offset + (size // group - 1) * stride + group
        if offset < 0 or end > length:
            fail(f'{set_name}: {name} lies outside its region {region} (0x{length:x} bytes)')
        spans.append((offset, end, group, stride, name))
    for i, a in enumerate(spans):
        for b in spans[i + 1:]:
            if a[0] >= b[1] or b[0] >= a[1]:
                continue
            if a[3] == b[3]:
                # The same stride: they meet only where their lanes do.
                la, lb = a[0] % a[3], b[0] % b[3]
                if not any((la + i) % a[3] == (lb + j) % b[3] for i in range(a[2]) for j in range(b[2])):
                    continue
            fail(f'{set_name}: {a[4]} and {b[4]} overlap in {region}')

def render(regions):
    out = []
    for rtype, length, flags, rows in regions:
        out.append(f'    ROM_REGION( 0x{length:x}, {rtype}, {flags} )')
        for row in rows:
            if row[0] == 'load':
                _, name, offset, size, crc, kind = row
                macro = KINDS[kind][0]
                extra = ', ROM_SKIP(7)' if kind == 'gfx8' else ''
                out.append(f'    {macro}( {q(name)}, 0x{offset:06x}, 0x{size:x}, 0x{crc:08x}{extra} )')
            elif row[0] == 'cont':
                out.append(f'    ROM_CONTINUE( 0x{row[1]:06x}, 0x{row[2]:x} )')
            else:
                _, source, soffset, offset, size = row
                out.append(f'    ROM_COPY( {source}, 0x{soffset:06x}, 0x{offset:06x}, 0x{size:x} )')
    return out

def checked(set_name, regions):
    for rtype, length, _, rows in regions:
        check_region(set_name, rtype, length, rows)
    return regions

def round_up(n, unit):
    return (n + unit - 1) // unit * unit

# ---- Neo-Geo -------------------------------------------------------------------------------

def neogeo_rom_list(set_name, roms, banked, unbanked):
    """The list of a Neo-Geo set. A sound file whose name leaves its bank
    open takes the bank the other listing names it by (its CRC in banked):
    bank 2 is the delta-T samples. One that neither listing names by bank
    is taken for ADPCM-A, and the set is added to unbanked."""
    groups = {'bios': [], 'sma': [], 'p': [], 's': [], 'm': [], 'v1': [], 'v2': [], 'c': []}
    for r in roms:
        role, num = neogeo_role(r['name'])
        if role == 'v':
            if r['crc'] in banked:
                role, num = banked[r['crc']]
            else:
                role = 'v1'
                unbanked.add(set_name)
        if role not in groups:
            # A file of a role this layout does not know: the set is left
            # without a list of its own rather than loaded wrongly.
            print(f'gen_gamelist: {set_name}: no role for file {r["name"]}; no ROM list', file=sys.stderr)
            return None
        groups[role].append((num, r))
    for g in groups.values():
        g.sort(key=lambda x: x[0])
    if not groups['p'] or not groups['c']:
        fail(f'{set_name}: no program or sprite files')
    regions = []
    # Program: the first file at 0, the rest from 1 MB on (the bank window).
    # A protection chip's own ROM (kof99's) lies in the top quarter of the
    # first megabyte, and the program files then all go to the bank window.
    rows, offset = [], 0
    for _, r in groups['sma'][:1]:
        rows.append(load(r, 0x100000 - r['size'], 'swap'))
        offset = 0x100000
    for i, (_, r) in enumerate(groups['p']):
        if i == 1:
            offset = max(offset, 0x100000)
        rows.append(load(r, offset, 'swap'))
        offset += r['size']
    if offset > 0x900000:
        fail(f'{set_name}: a program larger than the first megabyte and the bank window')
    regions.append(('REGION_CPU1', max(0x100000, round_up(offset, 0x100000)), '0', rows))
    # Fix layer: the game's ROM below the board's at 0x20000. The board's fix
    # and sound-BIOS ROMs carry the CRCs of the BIOS set's sfix.sfx and sm1.sm1,
    # so a set whose files are named so is found by CRC.
    rows = [load(r, 0, 'plain') for _, r in groups['s'][:1]]
    rows.append(('load', 'ng-sfix.rom', 0x20000, 0x20000, 0x354029fc, 'plain'))
    if groups['s'] and groups['s'][0][1]['size'] > 0x20000:
        fail(f'{set_name}: fix-layer ROM larger than 0x20000 bytes')
    regions.append(('REGION_GFX1', 0x40000, '0', rows))
    bios = groups['bios'][0][1] if groups['bios'] else {'name': 'neo-geo.rom', 'size': 0x20000, 'crc': 0}
    regions.append(('REGION_USER1', 0x20000, 'ROMREGION_16BIT | ROMREGION_BE', [load(bios, 0, 'swap')]))
    # The game's Z80 ROM goes over the board's sound BIOS: only it is checked.
    m1 = [load(r, 0, 'plain') for _, r in groups['m'][:1]]
    check_region(set_name, 'REGION_CPU2', 0x40000, m1)
    cpu2 = ('REGION_CPU2', 0x40000, '0', [('load', 'ng-sm1.rom', 0, 0x20000, 0x97cf998b, 'plain')] + m1)
    for role, region in (('v1', 'REGION_SOUND1'), ('v2', 'REGION_SOUND2')):
        rows, offset = [], 0
        for _, r in groups[role]:
            rows.append(load(r, offset, 'plain'))
            offset += r['size']
        if rows:
            regions.append((region, offset, 'ROMREGION_SOUNDONLY', rows))
    # Sprites: pairs of byte-wide files on even and odd bytes.
    rows, offset = [], 0
    cs = [r for _, r in groups['c']]
    if len(cs) % 2:
        fail(f'{set_name}: odd number of sprite files')
    for i in range(0, len(cs), 2):
        a, b = cs[i], cs[i + 1]
        if a['size'] != b['size']:
            fail(f'{set_name}: sprite pair {a["name"]}/{b["name"]} differ in size')
        rows += [load(a, offset, 'byte'), load(b, offset + 1, 'byte')]
        offset += 2 * a['size']
    regions.append(('REGION_GFX2', offset, '0', rows))
    if groups['sma']:
        # Work space of the game's own initialisation, freed once it has run.
        regions.append(('REGION_USER2', 0x100000, 'ROMREGION_16BIT | ROMREGION_BE | ROMREGION_DISPOSE', []))
    checked(set_name, regions)
    return regions[:3] + [cpu2] + regions[3:]

# ---- CPS1 ----------------------------------------------------------------------------------
# The facts list a CPS1 set's files in the loader's order: the 68000 program,
# the graphics, the Z80 program, then the samples. The roles come from the
# sizes: samples from the end (OKIM6295 ROMs of 0x20000 bytes up to the chip's
# 0x40000-byte reach, or QSound ROMs larger than the Z80's), the Z80 program
# before them, and the largest graphics run before that which leaves a
# program of whole 16-bit words.

CPS1_WORKSPACE = {'slammast', 'slammasu', 'mbomberj'}   # REGION_USER1, filled by their initialisation

def cps1_program(files):
    """Rows of a 68000 program: pairs of equal byte-wide files below 0x80000
    bytes on even and odd bytes, any other file 16-bit and word-swapped; None
    when the files make no program of at most 2 MB."""
    rows, offset, i = [], 0, 0
    while i < len(files):
        r = files[i]
        if i + 1 < len(files) and r['size'] < 0x80000 and files[i + 1]['size'] == r['size']:
            rows += [load(r, offset, 'byte'), load(files[i + 1], offset + 1, 'byte')]
            offset += 2 * r['size']
            i += 2
        else:
            if r['size'] % 2:
                return None
            rows.append(load(r, offset, 'swap'))
            offset += r['size']
            i += 1
    return rows if 0 < offset <= 0x200000 else None

def cps1_graphics(files):
    """Rows and length of the graphics: banks of four 16-bit files (two lanes
    each, a first half and a second, when only two files of 2 MB or more make
    the bank), then groups of eight byte-wide files; None when the files make
    no such graphics of at most 8 MB."""
    rows, base, i = [], 0, 0
    while i < len(files) and files[i]['size'] >= 0x80000:
        size = files[i]['size']
        bank = files[i:i + 4]
        if len(bank) == 4 and all(r['size'] == size for r in bank):
            rows += [load(r, base + 2 * n, 'gfx64') for n, r in enumerate(bank)]
            base += 4 * size
            i += 4
            continue
        bank = files[i:i + 2]
        if size >= 0x200000 and len(bank) == 2 and bank[1]['size'] == size and (i + 2 == len(files) or files[i + 2]['size'] != size):
            for n, r in enumerate(bank):
                rows += [('load', r['name'], base + 2 * n, size // 2, r['crc'], 'gfx64'),
                         ('cont', base + 2 * n + 4, size // 2)]
            base += 2 * size
            i += 2
            continue
        return None
    while i < len(files):
        size = files[i]['size']
        group = files[i:i + 8]
        if size >= 0x80000 or len(group) < 8 or any(r['size'] != size for r in group):
            return None
        rows += [load(r, base + n, 'gfx8') for n, r in enumerate(group)]
        base += 8 * size
        i += 8
    return (rows, base) if 0 < base <= 0x800000 else None

def cps1_rom_list(set_name, game, board, roms):
    files = list(roms)
    samples = []
    if board == 'qsound':
        while files and files[-1]['size'] > 0x20000:
            samples.insert(0, files.pop())
    else:
        while len(files) > 1 and files[-1]['size'] == 0x20000 and sum(r['size'] for r in samples) < 0x40000:
            samples.insert(0, files.pop())
    if not files:
        fail(f'{set_name}: no Z80 program')
    z80 = files.pop()
    split = None
    for k in range(1, len(files)):
        program, graphics = cps1_program(files[:k]), cps1_graphics(files[k:])
        if program and graphics:
            split = program, graphics
            break
    if not split:
        fail(f'{set_name}: no split of its files into a 68000 program and graphics')
    program, (graphics, gfx_length) = split
    regions = [('REGION_CPU1', 0x200000, '0', program),
               ('REGION_GFX1', max(0x200000, round_up(gfx_length, 0x100000)), '0', graphics),
               ('REGION_GFX2', 0x8000, '0', [('copy', 'REGION_GFX1', 0, 0, 0x8000)])]
    # The Z80: its first 0x8000 bytes at 0, the rest in the banked area from 0x10000.
    rows = [('load', z80['name'], 0, min(z80['size'], 0x8000), z80['crc'], 'plain')]
    if z80['size'] > 0x8000:
        rows.append(('cont', 0x10000, z80['size'] - 0x8000))
    z80_length = 0x50000 if board == 'qsound' else 0x18000 if z80['size'] <= 0x10000 else 0x28000
    regions.append(('REGION_CPU2', z80_length, '0', rows))
    if game in CPS1_WORKSPACE:
        regions.append(('REGION_USER1', 0x8000, '0', []))
    if samples:
        rows, offset = [], 0
        for r in samples:
            rows.append(load(r, offset, 'plain'))
            offset += r['size']
        if offset > 0x400000:
            fail(f'{set_name}: more samples than the board reaches')
        regions.append(('REGION_SOUND1', offset, '0', rows))
    return checked(set_name, regions)

# ---- CPS2 ----------------------------------------------------------------------------------
# CPS2 files are named by their socket: 03-10 the 68000 program, 13-20 the
# graphics (odd numbers the first bank's four lanes, even the next bank's,
# 21-27 a third bank's), 01-02 the Z80 program, 11-12 the 16-bit QSound
# samples or q01-q08 byte-wide ones.
CPS2_ROLES = [(range(3, 11), 'program'), ((13, 15, 17, 19), 'gfx_a'), ((14, 16, 18, 20), 'gfx_b'),
              ((21, 23, 25, 27), 'gfx_c'), ((1, 2), 'z80'), ((11, 12), 'samples')]

def cps2_role(name):
    m = re.search(r'\.q(\d\d)$', name)
    if m:
        return 'samples8', int(m.group(1))
    m = re.search(r'\.(\d{1,2})[a-z]*$', name)
    n = int(m.group(1)) if m else None
    return next((role for numbers, role in CPS2_ROLES if n in numbers), None), n

def opcode_image_name(name):
    """The opcode-image file of a program file: an 'x' before the last dot."""
    dot = name.rindex('.')
    return name[:dot] + 'x' + name[dot:]

def cps2_rom_list(set_name, roms):
    by_role = {role: [] for _, role in CPS2_ROLES}
    by_role['samples8'] = []
    for r in roms:
        role, n = cps2_role(r['name'])
        if role is None:
            print(f'gen_gamelist: {set_name}: no role for file {r["name"]}; no ROM list', file=sys.stderr)
            return None
        by_role[role].append((n, r))
    for g in by_role.values():
        g.sort(key=lambda x: x[0])
    program, offset = [], 0
    for _, r in by_role['program']:
        program.append(load(r, offset, 'swap'))
        offset += r['size']
    if not program:
        fail(f'{set_name}: no program files')
    # The opcode image: the program's first 2 MB, the part the board decrypts,
    # one file beside each program file there. No dump of them is known.
    opcodes = [('load', opcode_image_name(row[1]), row[2], row[3], 0, 'swap') for row in program if row[2] < 0x200000]
    # The second bank starts at the 8 MB line, or where the first bank's
    # larger chips end; a third follows the second.
    graphics, base = [], 0
    for lanes in ('gfx_a', 'gfx_b', 'gfx_c'):
        files = [r for _, r in by_role[lanes]]
        if lanes == 'gfx_b':
            base = round_up(max(base, 1), 0x800000)
        if not files:
            continue
        if len(files) != 4 or any(r['size'] != files[0]['size'] for r in files):
            fail(f'{set_name}: graphics bank {lanes} is not four files of one size')
        graphics += [load(r, base + 2 * n, 'gfx64') for n, r in enumerate(files)]
        base += 4 * files[0]['size']
    if base > 0x2000000:
        fail(f'{set_name}: more graphics than the board reaches')
    z80 = [r for _, r in by_role['z80']]
    if not z80 or z80[0]['size'] > 0x28000 or len(z80) > 2:
        fail(f'{set_name}: no Z80 program of at most two files')
    rows = [('load', z80[0]['name'], 0, 0x8000, z80[0]['crc'], 'plain'), ('cont', 0x10000, z80[0]['size'] - 0x8000)]
    if len(z80) == 2:
        rows.append(load(z80[1], 0x8000 + z80[0]['size'], 'plain'))
    samples, offset = [], 0
    for kind, role in (('swap', 'samples'), ('plain', 'samples8')):
        for _, r in by_role[role]:
            samples.append(load(r, offset, kind))
            offset += r['size']
    return checked(set_name, [('REGION_CPU1', 0x400000, '0', program),
                              ('REGION_USER1', 0x400000, 'ROMREGION_16BIT | ROMREGION_BE', opcodes),
                              ('REGION_GFX1', round_up(base, 0x200000), '0', graphics),
                              ('REGION_CPU2', 0x50000, '0', rows),
                              ('REGION_SOUND1', max(0x400000, round_up(offset, 0x400000)), '0', samples)])

# ---- the lists the board descriptions give, which the layouts must reproduce -------------
# Per region: type, length and the (offset, length) of every chunk in order.
TELLING_ROWS = {
    'forgottn': [('REGION_CPU1', 0x200000, [(0, 0x20000), (1, 0x20000), (0x40000, 0x20000), (0x40001, 0x20000),
                                             (0x80000, 0x80000)]),
                 ('REGION_GFX1', 0x400000, [(o, 0x80000) for o in (0, 2, 4, 6, 0x200000, 0x200002, 0x200004,
                                                                    0x200006)]),
                 ('REGION_GFX2', 0x8000, []),
                 ('REGION_CPU2', 0x18000, [(0, 0x8000), (0x10000, 0x8000)]),
                 ('REGION_SOUND1', 0x40000, [(0, 0x20000), (0x20000, 0x20000)])],
    '19xx': [('REGION_CPU1', 0x400000, [(o, 0x80000) for o in range(0, 0x280000, 0x80000)]),
             ('REGION_USER1', 0x400000, [(o, 0x80000) for o in range(0, 0x200000, 0x80000)]),
             ('REGION_GFX1', 0x1000000, [(o, 0x80000) for o in (0, 2, 4, 6)] +
              [(0x800000 + o, 0x200000) for o in (0, 2, 4, 6)]),
             ('REGION_CPU2', 0x50000, [(0, 0x8000), (0x10000, 0x18000)]),
             ('REGION_SOUND1', 0x400000, [(0, 0x200000), (0x200000, 0x200000)])],
    'nam1975': [('REGION_CPU1', 0x100000, [(0, 0x80000)]),
                ('REGION_GFX1', 0x40000, [(0, 0x10000), (0x20000, 0x20000)]),
                ('REGION_USER1', 0x20000, [(0, 0x20000)]),
                ('REGION_CPU2', 0x40000, [(0, 0x20000), (0, 0x10000)]),
                ('REGION_SOUND1', 0x80000, [(0, 0x80000)]),
                ('REGION_SOUND2', 0x180000, [(0, 0x80000), (0x80000, 0x80000), (0x100000, 0x80000)]),
                ('REGION_GFX2', 0x300000, [(o, 0x80000) for o in (0, 1, 0x100000, 0x100001, 0x200000, 0x200001)])],
}

def check_telling_row(game, regions):
    got = [(rtype, length, [(c[1], c[2]) for c in chunks(rows)]) for rtype, length, _, rows in regions]
    if got != TELLING_ROWS[game]:
        fail(f'{game}: the list differs from the board description\'s:\n  {got}\n  {TELLING_ROWS[game]}')

BOARDS = {'forgottn': 'machine_driver_forgottn', 'cps1': 'machine_driver_cps1', 'sf2': 'machine_driver_sf2',
          'sf2accp2': 'machine_driver_sf2accp2', 'pang3': 'machine_driver_pang3', 'qsound': 'machine_driver_qsound',
          'cps2': 'machine_driver_cps2', 'neogeo': 'machine_driver_neogeo', 'raster': 'machine_driver_raster',
          'raster_busy': 'machine_driver_raster_busy'}
SOURCES = {'CPS1': 'src/drivers/cps1', 'CPS2': 'src/drivers/cps2', 'Neo-Geo': 'src/drivers/neogeo'}

def without_status_note(description):
    """A description of the facts without the bracketed note on the set's
    state that some end in ("[Bootleg]", "[Prototype]"): no part of the
    game's name."""
    return re.sub(r'\s*\[[^\]]*\]$', '', description)

def cps1_config_rows(path):
    """The game names of the CPS configuration table's rows."""
    with open(path) as f:
        return set(re.findall(r'^\s*\{"([0-9a-z]+)",', f.read(), re.M))

def main(table, choices, romdata, config, out_path):
    games = read_tsv(table)
    facts = {r[0]: r for r in read_tsv(romdata + '/games.tsv')[1:]}
    sets = {r[0]: r for r in read_tsv(romdata + '/sets.tsv')[1:]}
    own = {r[0]: r for r in read_tsv(choices)}
    banked = neogeo_banked_v_files(romdata + '/neogeo_second_roms.tsv')
    unbanked = set()
    roms = {}
    for r in read_tsv(romdata + '/roms.tsv')[1:]:
        if r[9] == 'bios_row' or r[8] == 'nodump':
            continue
        roms.setdefault(r[0], []).append({'name': r[3], 'size': int(r[4]), 'crc': int(r[5], 16), 'order': int(r[2])})
    names = [g[1] for g in games]
    if len(set(names)) != len(names):
        fail('a short name is given twice')
    for name in own:
        if name not in names:
            fail(f'{choices}: {name} is no game of the list')
    # Every CPS1 game has a configuration row of its own: a misspelt row
    # would otherwise leave the game on the CPS2 row.
    rows = cps1_config_rows(config)
    for g in games:
        if g[0] == 'CPS1' and g[1] not in rows:
            fail(f'{g[1]}: no row of its own in the CPS configuration table')
    lines = ['// Generated by tools/gen_gamelist.py from the game-list table and the ROM-set facts.',
             '#include "drivers/gamelist.h"', '', 'namespace {', '']
    listed_roms = set()
    for g in games:
        system, name, board = g[0], g[1], g[3]
        f = facts.get(name)
        choice = own.get(name)
        if choice and choice[1] != '-':
            dat_set = choice[1]
        elif f:
            dat_set = f[3] if f[4] == 'exact name' else ''
        else:
            # Unlisted records: the set of their own name, when the facts have one.
            dat_set = name if name in sets else ''
        g.append(dat_set)
        regions = None
        if dat_set in roms:
            ordered = sorted(roms[dat_set], key=lambda r: r['order'])
            regions = (neogeo_rom_list(name, ordered, banked, unbanked) if system == 'Neo-Geo' else
                       cps2_rom_list(name, ordered) if system == 'CPS2' else cps1_rom_list(name, name, board, ordered))
        if regions is None:
            # No files known for the set: a list that holds none (not a null
            # list, which would be a board without ROMs), so that the audit
            # finds no set and a start says that the files are not known.
            lines += [f'ROM_START( {ident(name)} )', 'ROM_END', '']
            continue
        if name in TELLING_ROWS:
            check_telling_row(name, regions)
        listed_roms.add(name)
        lines.append(f'ROM_START( {ident(name)} )')
        lines += render(regions) + ['ROM_END', '']
    if unbanked:
        # Their sound files are all taken for ADPCM-A: no delta-T region.
        print(f'gen_gamelist: {len(unbanked)} Neo-Geo lists whose V files neither listing names by bank: '
              f'{" ".join(sorted(unbanked))}', file=sys.stderr)
    missing = set(TELLING_ROWS) - listed_roms
    if missing:
        fail(f'no list for {sorted(missing)}')
    for g in games:
        lines.append(f'extern const GameDriver game_{ident(g[1])};')
    lines += ['', '}  // namespace', '', 'namespace {', '']
    for system, name, parent, board, inputs, init, flags, dat_set in games:
        s = sets.get(dat_set)
        desc, year, maker = (without_status_note(s[2]), s[3], s[4]) if s else (name, '', '')
        if name in own:
            c = own[name]
            desc, year, maker = (c[2] if c[2] != '-' else desc, c[3] if c[3] != '-' else year,
                                 c[4] if c[4] != '-' else maker)
        if parent in ('-', 'neogeo'):
            clone = '&empty_driver' if system != 'Neo-Geo' else '&driver_neogeo'
        else:
            if parent not in names:
                fail(f'{name}: clone of unknown {parent}')
            clone = f'&game_{ident(parent)}'
        rom = f'rom_{ident(name)}'
        ports = 'nullptr' if inputs == '-' else f'input_ports_{inputs}'
        lines.append(f'const GameDriver game_{ident(name)} = {{ .source_file = {q(SOURCES[system])}, .clone_of = {clone}, '
                     f'.name = {q(name)}, .description = {q(desc)}, .year = {q(year)}, .manufacturer = {q(maker)}, '
                     f'.drv = &{BOARDS[board]}, .input_ports = {ports}, .driver_init = {init}, .rom = {rom}, .flags = {flags} }};')
    lines += ['', '}  // namespace', '', 'const GameDriver *const drivers[] = {']
    lines += [f'    &game_{ident(g[1])},' for g in games if not int(g[6], 16) & 0x4000 and g[1] in facts]
    lines += ['    nullptr,', '};', '', 'const GameDriver *const game_records[] = {']
    lines += [f'    &game_{ident(g[1])},' for g in games]
    lines += ['    nullptr,', '};', '']
    with open(out_path, 'w') as f:
        f.write('\n'.join(lines))

if __name__ == '__main__':
    main(*sys.argv[1:6])
