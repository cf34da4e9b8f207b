#!/usr/bin/env python3
"""Writes the named movies of the player into a folder, NAME.swf each, made
by the module movies/NAME.py (the build names them from the list in
cmake/PlayerMovies.cmake). The output depends on nothing but the sources:
the same sources give the same bytes.

usage: make_movies.py OUTPUT_DIR NAME...
"""
import importlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:]:
        if not name.isidentifier():
            sys.exit(f"make_movies.py: {name!r} names no movie")
        data = importlib.import_module(f"movies.{name}").build()
        path = out / f"{name}.swf"
        if not path.exists() or path.read_bytes() != data:
            path.write_bytes(data)


if __name__ == "__main__":
    main()
