#!/usr/bin/python3
"""No file of a library includes a header of a library of its own layer
(other than itself) or of a layer above; and no file of a page includes a
header of the instrument framework or of a driver other than the instrument
interfaces: pages reach instruments through the model registry and those
interfaces, and every conversation with an instrument runs in a core.

Reads the layer map that the configure step writes (target;rank;layer;folder
per line), takes every header of a library's folder (not its sub-folders) as
that library's, and looks at every #include of every source and header.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')

# What a page may include of the instrument framework and the drivers.
INSTRUMENT_INTERFACES = {'Device.h', 'Collection.h', 'Criteria.h', 'Field.h', 'Struct_Channel.h'}


def is_instrument_library(target, layer):
    return target == 'instruments' or layer == 'drivers'


def main(layer_map, source_dir):
    libraries = []
    for line in open(layer_map, encoding='utf-8'):
        line = line.strip()
        if line:
            target, rank, layer, folder = line.split(';')
            libraries.append((target, int(rank), layer, folder))

    owner = {}
    problems = []
    for target, rank, layer, folder in libraries:
        path = os.path.join(source_dir, folder)
        for name in sorted(os.listdir(path)):
            if name.endswith('.h'):
                if name in owner:
                    problems.append('%s/%s: a header of this name is also in %s'
                                    % (folder, name, owner[name][3]))
                owner[name] = (target, rank, layer, folder)

    checked = 0
    for target, rank, layer, folder in libraries:
        path = os.path.join(source_dir, folder)
        for name in sorted(os.listdir(path)):
            if not name.endswith(('.h', '.cpp', '.c')):
                continue
            checked += 1
            with open(os.path.join(path, name), encoding='utf-8') as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m:
                        continue
                    header = os.path.basename(m.group(1))
                    if header not in owner:
                        continue
                    other, other_rank, other_layer, other_folder = owner[header]
                    if (layer == 'pages' and is_instrument_library(other, other_layer)
                            and header not in INSTRUMENT_INTERFACES):
                        problems.append('%s/%s:%d: page %s includes %s of %s; pages use the registry and '
                                        'the instrument interfaces, the work goes into a core'
                                        % (folder, name, number, target, header, other))
                        continue
                    if other == target or other_rank < rank:
                        continue
                    problems.append('%s/%s:%d: %s (layer %s) includes %s of %s (layer %s)'
                                    % (folder, name, number, target, layer, header, other, other_layer))

    for p in problems:
        print(p)
    print('%d files of %d libraries checked, %d problems' % (checked, len(libraries), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
