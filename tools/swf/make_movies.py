#!/usr/bin/env python3
"""Writes the player's movies into a folder: flvplayback.swf, the skins
clearoverall.swf, steel.swf and mojave.swf, and setvolume.swf. The output
depends on nothing but the sources: the same sources give the same bytes.

usage: make_movies.py OUTPUT_DIR
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from movies import clearoverall, flvplayback, mojave, setvolume, steel  # noqa: E402

MOVIES = {
    "flvplayback.swf": flvplayback.build,
    "clearoverall.swf": clearoverall.build,
    "steel.swf": steel.build,
    "mojave.swf": mojave.build,
    "setvolume.swf": setvolume.build,
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name, build in MOVIES.items():
        data = build()
        path = out / name
        if not path.exists() or path.read_bytes() != data:
            path.write_bytes(data)


if __name__ == "__main__":
    main()
