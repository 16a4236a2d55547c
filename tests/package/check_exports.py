#!/usr/bin/env python3
"""The shared library exports its public interface and nothing else.

Usage: check_exports.py LIBIONHOP_SO INCLUDE_DIR [NM]

The public interface is what include/ionhop/ declares with IONHOP_API (free
functions and classes, with their members, type information and virtual
tables). Every symbol `nm -DC --defined-only` lists must belong to one of
those names, or be a weak or unique copy of the C++ standard library's
template code (which the compiler emits in every library that uses it);
every name so declared must be exported, and every function and class a
public header declares out of line must be so declared. Anything else (a model step, a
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


# A line at the start of which a namespace-scope function is declared: a
# return type and a name before "(", not inline (defined in the header) and
# not a type, alias or preprocessor line.
UNMARKED_FUNCTION = re.compile(
    r"^(?!IONHOP_API\b|inline\b|constexpr\b|template\b|using\b|enum\b|struct\b|class\b|"
    r"namespace\b|static\b|typedef\b|extern\b|friend\b)[A-Za-z_][\w:<>,*& ]*[ &*](\w+)\(")
UNMARKED_CLASS = re.compile(r"^class (?!IONHOP_API\b)(\w+)[^;]*$")


def unmarked_declarations(include_dir):
    """Functions and classes of the public headers that lack IONHOP_API."""
    for header in sorted(Path(include_dir).glob("*.h")):
        for number, line in enumerate(header.read_text().splitlines(), 1):
            m = UNMARKED_FUNCTION.match(line) or UNMARKED_CLASS.match(line)
            if m:
                yield f"{header.name}:{number}: {m.group(1)}"


def exported_symbols(library, nm):
    out = subprocess.run([nm, "-DC", "--defined-only", library], check=True,
                         capture_output=True, text=True).stdout
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3:
            yield parts[1], parts[2]


# The return type nm puts before a function template instance's name
# ("void std::__detail::__to_chars_10_impl<unsigned int>(...)").
RETURN_TYPE = re.compile(r"^(?:(?:auto|void|bool|char|int|long|short|unsigned|signed|float|double|const)\b[\s*&]*)+")


def bare(symbol):
    """The entity a symbol is of: a type information or a virtual table as its
    class, a function template instance without its return type."""
    for prefix in SPECIAL:
        if symbol.startswith(prefix):
            return symbol[len(prefix):]
    return RETURN_TYPE.sub("", symbol)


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
    unmarked = list(unmarked_declarations(include_dir))
    for where in unmarked:
        print(f"declared in a public header without IONHOP_API (so not exported): {where}")
    for leak in leaks:
        print(f"exported but not public: {leak}")
    for name in missing:
        print(f"declared IONHOP_API but not exported: ionhop::{name}")
    if leaks or missing or unmarked:
        sys.exit(1)
    print(f"{len(seen)} public names exported, nothing else")


if __name__ == "__main__":
    main()
