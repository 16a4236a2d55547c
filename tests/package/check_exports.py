#!/usr/bin/env python3
"""The shared library exports its public interface and nothing else.

Usage: check_exports.py LIBIONHOP_SO INCLUDE_DIR [NM]

The public interface is what include/ionhop/ declares with IONHOP_API (free
functions and classes, with their members, type information and virtual
tables). Every symbol `nm -DC --defined-only` lists must belong to one of
those names, or be a weak or unique copy of the C++ standard library's
template code (which the compiler emits in every library that uses it);
every name so declared must be exported. Anything else (a model step, a
reader's helper, the option parser of the command line, the JSON library)
is a leak of the library's internals and fails the check.
"""

import re
import subprocess
import sys
from pathlib import Path

# nm's letters for the weak and the unique symbols a template instance gives.
WEAK_OR_UNIQUE = set("VWvwu")
SPECIAL = ("typeinfo name for ", "typeinfo for ", "vtable for ")


def declared_names(include_dir):
    """Names declared IONHOP_API: `IONHOP_API ... name(` and `class IONHOP_API name`."""
    names = set()
    for header in sorted(Path(include_dir).glob("*.h")):
        text = header.read_text()
        names.update(re.findall(r"\bclass\s+IONHOP_API\s+(\w+)", text))
        for line in re.findall(r"^IONHOP_API\b([^(;]*)\(", text, re.M):
            names.add(re.findall(r"(\w+)\s*$", line)[0])
    return names


def exported_symbols(library, nm):
    out = subprocess.run([nm, "-DC", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            yield parts[1], parts[2]


def bare(symbol):
    """The entity a symbol is of: a type information or a virtual table as its class."""
    for prefix in SPECIAL:
        if symbol.startswith(prefix):
            return symbol[len(prefix):]
    return symbol


def owner(symbol):
    """The ionhop:: name a symbol belongs to, or None when it is not in ionhop::."""
    m = re.match(r"ionhop::(\w+)", bare(symbol))
    return m.group(1) if m else None


def main():
    library, include_dir = sys.argv[1], sys.argv[2]
    nm = sys.argv[3] if len(sys.argv) > 3 else "nm"
    public = declared_names(include_dir)
    if not public:
        sys.exit(f"no IONHOP_API declaration found in {include_dir}")
    leaks, seen = [], set()
    for kind, symbol in exported_symbols(library, nm):
        name = owner(symbol)
        if name in public:
            seen.add(name)
        elif bare(symbol).startswith(("std::", "__gnu_cxx::")) and kind in WEAK_OR_UNIQUE:
            continue  # the standard library's template code, a weak copy
        else:
            leaks.append(f"{kind} {symbol}")
    missing = sorted(public - seen)
    for leak in leaks:
        print(f"exported but not public: {leak}")
    for name in missing:
        print(f"declared IONHOP_API but not exported: ionhop::{name}")
    if leaks or missing:
        sys.exit(1)
    print(f"{len(seen)} public names exported, nothing else")


if __name__ == "__main__":
    main()
