#!/usr/bin/env python3
"""Writes the country database fixtures of the lookup tests with the game's own tree
writer (content/geoip_tree.py). Run from anywhere: python3 tests/net/data/geoip/make_fixtures.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "content"))

from geoip_tree import COUNTRY_BEGIN, build_nodes, country_codes, country_database, structure_info, tree_bytes  # noqa: E402

CODES = country_codes(os.path.join(ROOT, "net", "geoip_tables.cpp"))


def index(code):
    return CODES.index(code)


# 203.0.113.0/24 in the Netherlands, 198.51.100.0/24 in Japan, 192.0.2.128/25 in Brazil,
# 10.0.0.0/8 reserved ("--"), everything else no country.
RANGES = [("203.0.113.0", 24, index("NL")), ("198.51.100.0", 24, index("JP")),
          ("192.0.2.128", 25, index("BR")), ("10.0.0.0", 8, 0)]


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def main():
    write("country3.dat", country_database(RANGES))
    # Organisation editions carry 4-byte pointers and their first leaf after the marker.
    write("org4.dat", country_database(RANGES, record_length=4, edition=5, segments=COUNTRY_BEGIN))
    # No structure information at all: read as the country edition.
    write("no_marker.dat", country_database(RANGES)[:-4])
    # The marker is looked for at the 20 positions from 3 bytes before the end: a city
    # marker starting 22 bytes before the end is found, one starting 23 bytes before is not.
    city = country_database(RANGES, edition=2, segments=COUNTRY_BEGIN)
    write("marker_at_limit.dat", city + bytes(15))
    write("marker_too_far.dat", city + bytes(16))
    write("edition106.dat", country_database(RANGES, edition=106))
    write("city.dat", country_database(RANGES, edition=2, segments=COUNTRY_BEGIN))
    # A leaf past the 253 table entries, and a node pointer past the end of the file.
    past = build_nodes([("203.0.113.0", 24, COUNTRY_BEGIN + 300), ("198.51.100.0", 24, 5000)], COUNTRY_BEGIN)
    write("past_tables.dat", tree_bytes(past) + structure_info(1))
    whole = country_database(RANGES)
    write("truncated.dat", whole[: len(whole) // 3])


if __name__ == "__main__":
    main()
