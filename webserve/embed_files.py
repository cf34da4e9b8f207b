#!/usr/bin/env python3
"""Writes a C++ source that carries files in the program: each file's bytes
are assembled in with .incbin (fast to build however large), and a table
names them.

    embed_files.py OUTPUT.cpp NAME=PATH ...
"""
import sys


def asm_string(path):
    return path.replace("\\", "\\\\").replace('"', '\\"')


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    output, pairs = sys.argv[1], [a.split("=", 1) for a in sys.argv[2:]]
    lines = [
        "// Made by webserve/embed_files.py; not to be edited.",
        "#include <cstddef>",
        '#include "webserve/EmbeddedFiles.h"',
        "",
        "__asm__(",
        "#ifdef _WIN32",
        '    ".section .rdata,\\"dr\\"\\n"',
        "#else",
        '    ".section .rodata\\n"',
        "#endif",
    ]
    for i, (_, path) in enumerate(pairs):
        symbol = f"foliant_webserve_file_{i}"
        lines += [
            f'    ".balign 16\\n.globl {symbol}\\n{symbol}:\\n"',
            f'    ".incbin \\"{asm_string(asm_string(path))}\\"\\n"',
            f'    ".globl {symbol}_end\\n{symbol}_end:\\n"',
        ]
    lines += ['    ".text\\n");', ""]
    # The asm labels name the symbols exactly as the assembler above wrote
    # them: 32-bit Windows would otherwise look for them with an underscore.
    for i in range(len(pairs)):
        symbol = f"foliant_webserve_file_{i}"
        lines.append(f'extern "C" const unsigned char {symbol}[] __asm__("{symbol}");')
        lines.append(f'extern "C" const unsigned char {symbol}_end[] __asm__("{symbol}_end");')
    lines += ["", "namespace foliant::webserve {", "", "const TEmbeddedFile kEmbeddedFiles[] = {"]
    for i, (name, _) in enumerate(pairs):
        lines.append(f'    {{"{name}", foliant_webserve_file_{i}, '
                     f"static_cast<size_t>(foliant_webserve_file_{i}_end - foliant_webserve_file_{i})}},")
    if not pairs:
        lines.append("    {nullptr, nullptr, 0},  // none carried: an array may not be empty")
    count = "sizeof kEmbeddedFiles / sizeof kEmbeddedFiles[0]" if pairs else "0"
    lines += ["};", f"const size_t kEmbeddedFileCount = {count};", "",
              "}  // namespace foliant::webserve", ""]
    text = "\n".join(lines)
    try:
        with open(output, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
