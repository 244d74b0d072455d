"""The one writer of country databases in the legacy binary format the game reads: a binary
tree over the 32 address bits, most significant first, whose leaves are COUNTRY_BEGIN plus
an index into the country tables, then the structure information at the end.

Used by make_geoip_content.py (the shipped database) and by the test fixtures' maker.
"""
import struct

COUNTRY_BEGIN = 16776960


def build_nodes(ranges, default_leaf):
    """ranges: (dotted network, prefix length, leaf value). Returns the node list, each a
    pair of pointers: ('node', n) or ('leaf', value)."""
    root = {}
    for network, length, leaf in ranges:
        address = struct.unpack(">I", bytes(int(p) for p in network.split(".")))[0]
        node = root
        for depth in range(length):
            bit = (address >> (31 - depth)) & 1
            if depth == length - 1:
                node[bit] = ("leaf", leaf)
            else:
                child = node.get(bit)
                if not isinstance(child, dict):
                    # A wider range already stood here: its leaf fills the other branch.
                    node[bit] = child = {0: child, 1: child} if child else {}
                node = child
    nodes = []

    def number(tree):
        index = len(nodes)
        nodes.append(None)
        pair = []
        for bit in (0, 1):
            child = tree.get(bit)
            if isinstance(child, dict):
                pair.append(("node", number(child)))
            elif child is None:
                pair.append(("leaf", default_leaf))
            else:
                pair.append(child)
        nodes[index] = pair
        return index

    number(root)
    return nodes


def tree_bytes(nodes, record_length=3):
    out = bytearray()
    for pair in nodes:
        for kind, value in pair:
            out += value.to_bytes(8, "little")[:record_length]
    return bytes(out)


def structure_info(edition, segments=None):
    """Three 0xFF bytes, the edition byte and, for the editions that carry it, the first
    leaf value in three little-endian bytes."""
    info = b"\xff\xff\xff" + bytes([edition])
    if segments is not None:
        info += segments.to_bytes(3, "little")
    return info


def country_database(ranges, record_length=3, edition=1, segments=None, default_leaf=COUNTRY_BEGIN):
    """A whole file: ranges give (dotted network, prefix length, country index)."""
    leaves = [(network, length, COUNTRY_BEGIN + index) for network, length, index in ranges]
    nodes = build_nodes(leaves, default_leaf)
    return tree_bytes(nodes, record_length) + structure_info(edition, segments)


def country_codes(tables_source):
    """The two-letter codes in table order, read from the game's own table source."""
    text = open(tables_source).read()
    start = text.index("CountryCodes = {")
    block = text[start:text.index("};", start)]
    return [part.split('"')[1] for part in block.split(",") if '"' in part]
