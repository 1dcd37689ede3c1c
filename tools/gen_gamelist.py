#!/usr/bin/env python3
"""Turns the game-list table and the ROM-set facts into the game records and
their ROM lists (C++), laying each Neo-Geo set out by its files' roles and
checking every list: regions filled without overlap, every file inside its
region. Any fault stops the build with the set's name."""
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
    m = re.search(r'(?:^|[-_.])(p|s|m|v|c)(\d)(\d)?(?:\.|$)', base) or re.search(r'(p|s|m|v|c)[a-z]?(\d)(\d)?', base)
    if not m:
        return None, 0
    kind, first, second = m.group(1), int(m.group(2)), m.group(3)
    if kind == 'v':
        # Older names carry the bank in the first digit (v11, v21); newer
        # names number the ADPCM-A files alone (v1, v2, ...).
        return ('v2' if second is not None and first == 2 else 'v1'), int(second or first)
    return kind, first

def check_region(set_name, region, length, files):
    spans = []
    for name, offset, size, step in files:
        end = offset + (size - 1) * step + 1
        if offset < 0 or end > length:
            fail(f'{set_name}: {name} lies outside its region {region} (0x{length:x} bytes)')
        spans.append((offset, end, step, name))
    for a in spans:
        for b in spans:
            if a is b:
                continue
            if a[0] < b[1] and b[0] < a[1] and not (a[2] == b[2] == 2 and (a[0] - b[0]) % 2):
                fail(f'{set_name}: {a[3]} and {b[3]} overlap in {region}')

def round_up(n, unit):
    return (n + unit - 1) // unit * unit

def neogeo_rom_list(set_name, roms):
    groups = {'bios': [], 'p': [], 's': [], 'm': [], 'v1': [], 'v2': [], 'c': []}
    for r in roms:
        role, num = neogeo_role(r['name'])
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
    out = []
    # Program: the first file at 0, the rest from 1 MB on (the bank window).
    files, offset = [], 0
    for i, (_, r) in enumerate(groups['p']):
        if i == 1:
            offset = max(offset, 0x100000)
        files.append((r, offset))
        offset += r['size']
    length = max(0x100000, round_up(offset, 0x100000))
    check_region(set_name, 'REGION_CPU1', length, [(r['name'], o, r['size'], 1) for r, o in files])
    out.append(f'    ROM_REGION( 0x{length:x}, REGION_CPU1, 0 )')
    out += [f'    ROM_LOAD16_WORD_SWAP( {q(r["name"])}, 0x{o:06x}, 0x{r["size"]:x}, 0x{r["crc"]:08x} )' for r, o in files]
    # Fix layer: the game's ROM below the board's at 0x20000. The board's fix
    # and sound-BIOS ROMs carry the CRCs of the BIOS set's sfix.sfx and sm1.sm1,
    # so a set whose files are named so is found by CRC.
    out.append('    ROM_REGION( 0x40000, REGION_GFX1, 0 )')
    for _, r in groups['s'][:1]:
        check_region(set_name, 'REGION_GFX1', 0x20000, [(r['name'], 0, r['size'], 1)])
        out.append(f'    ROM_LOAD( {q(r["name"])}, 0x000000, 0x{r["size"]:x}, 0x{r["crc"]:08x} )')
    out.append('    ROM_LOAD( "ng-sfix.rom", 0x020000, 0x20000, 0x354029fc )')
    out.append('    ROM_REGION( 0x20000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE )')
    bios = groups['bios'][0][1] if groups['bios'] else {'name': 'neo-geo.rom', 'size': 0x20000, 'crc': 0}
    out.append(f'    ROM_LOAD16_WORD_SWAP( {q(bios["name"])}, 0x000000, 0x{bios["size"]:x}, 0x{bios["crc"]:08x} )')
    out.append('    ROM_REGION( 0x40000, REGION_CPU2, 0 )')
    out.append('    ROM_LOAD( "ng-sm1.rom", 0x000000, 0x20000, 0x97cf998b )')
    for _, r in groups['m'][:1]:
        check_region(set_name, 'REGION_CPU2', 0x40000, [(r['name'], 0, r['size'], 1)])
        out.append(f'    ROM_LOAD( {q(r["name"])}, 0x000000, 0x{r["size"]:x}, 0x{r["crc"]:08x} )')
    for role, region in (('v1', 'REGION_SOUND1'), ('v2', 'REGION_SOUND2')):
        if not groups[role]:
            continue
        files, offset = [], 0
        for _, r in groups[role]:
            files.append((r, offset))
            offset += r['size']
        length = round_up(offset, 0x100000) if role == 'v1' else offset
        check_region(set_name, region, length, [(r['name'], o, r['size'], 1) for r, o in files])
        out.append(f'    ROM_REGION( 0x{length:x}, {region}, ROMREGION_SOUNDONLY )')
        out += [f'    ROM_LOAD( {q(r["name"])}, 0x{o:06x}, 0x{r["size"]:x}, 0x{r["crc"]:08x} )' for r, o in files]
    # Sprites: pairs of byte-wide files on even and odd bytes.
    files, offset = [], 0
    cs = [r for _, r in groups['c']]
    if len(cs) % 2:
        fail(f'{set_name}: odd number of sprite files')
    for i in range(0, len(cs), 2):
        a, b = cs[i], cs[i + 1]
        if a['size'] != b['size']:
            fail(f'{set_name}: sprite pair {a["name"]}/{b["name"]} differ in size')
        files += [(a, offset), (b, offset + 1)]
        offset += 2 * a['size']
    check_region(set_name, 'REGION_GFX2', offset, [(r['name'], o, r['size'], 2) for r, o in files])
    out.append(f'    ROM_REGION( 0x{offset:x}, REGION_GFX2, 0 )')
    out += [f'    ROM_LOAD16_BYTE( {q(r["name"])}, 0x{o:06x}, 0x{r["size"]:x}, 0x{r["crc"]:08x} )' for r, o in files]
    return out

BOARDS = {'forgottn': 'machine_driver_forgottn', 'cps1': 'machine_driver_cps1', 'sf2': 'machine_driver_sf2',
          'sf2accp2': 'machine_driver_sf2accp2', 'pang3': 'machine_driver_pang3', 'qsound': 'machine_driver_qsound',
          'cps2': 'machine_driver_cps2', 'neogeo': 'machine_driver_neogeo', 'raster': 'machine_driver_raster',
          'raster_busy': 'machine_driver_raster_busy'}
SOURCES = {'CPS1': 'src/drivers/cps1', 'CPS2': 'src/drivers/cps2', 'Neo-Geo': 'src/drivers/neogeo'}

def main(table, romdata, out_path):
    games = read_tsv(table)
    facts = {r[0]: r for r in read_tsv(romdata + '/games.tsv')[1:]}
    sets = {r[0]: r for r in read_tsv(romdata + '/sets.tsv')[1:]}
    roms = {}
    for r in read_tsv(romdata + '/roms.tsv')[1:]:
        if r[9] == 'bios_row' or r[8] == 'nodump':
            continue
        roms.setdefault(r[0], []).append({'name': r[3], 'size': int(r[4]), 'crc': int(r[5], 16), 'order': int(r[2])})
    names = [g[1] for g in games]
    if len(set(names)) != len(names):
        fail('a short name is given twice')
    lines = ['// Generated by tools/gen_gamelist.py from the game-list table and the ROM-set facts.',
             '#include "drivers/gamelist.h"', '', 'namespace {', '']
    listed_roms = set()
    for g in games:
        system, name, parent = g[0], g[1], g[2]
        f = facts.get(name)
        dat_set = f[3] if f and f[4] == 'exact name' else ''
        g.append(dat_set)
        if system == 'Neo-Geo' and dat_set in roms:
            body = neogeo_rom_list(name, sorted(roms[dat_set], key=lambda r: r['order']))
            if body is None:
                continue
            listed_roms.add(name)
            lines.append(f'ROM_START( {ident(name)} )')
            lines += body + ['ROM_END', '']
    for g in games:
        lines.append(f'extern const GameDriver game_{ident(g[1])};')
    lines += ['', '}  // namespace', '', 'namespace {', '']
    for system, name, parent, board, inputs, init, flags, dat_set in games:
        s = sets.get(dat_set)
        desc, year, maker = (s[2], s[3], s[4]) if s else (name, '', '')
        if parent in ('-', 'neogeo'):
            clone = '&empty_driver' if system != 'Neo-Geo' else '&driver_neogeo'
        else:
            if parent not in names:
                fail(f'{name}: clone of unknown {parent}')
            clone = f'&game_{ident(parent)}'
        rom = f'rom_{ident(name)}' if name in listed_roms else 'nullptr'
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
    main(*sys.argv[1:4])
