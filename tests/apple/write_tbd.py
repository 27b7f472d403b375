#!/usr/bin/env python3
"""Writes the text-based link stubs (.tbd) that ld64.lld links hello against.

The stubs of Apple's frameworks, libobjc and libSystem are written from the project's own
stand-in headers: clang parses them (-ast-dump=json) and every function, extern variable and
Objective-C class they define becomes an export of the library whose header declares it. So a
call to anything the stand-ins do not declare fails the link. libc++'s stub lists the exports of
Debian's libc++ 19 and libc++abi 19, the ELF names with Mach-O's leading underscore.

  write_tbd.py --clang CLANG --target TRIPLE --nm NM --apple-sdk DIR --libc DIR --libcxx SO... --out DIR
"""
import argparse
import json
import os
import subprocess
import sys

TARGET = "x86_64-ios-simulator"
FRAMEWORKS = ["Foundation", "UIKit", "QuartzCore", "OpenGLES", "UserNotifications"]
INSTALL_NAMES = {name: f"/System/Library/Frameworks/{name}.framework/{name}" for name in FRAMEWORKS}
INSTALL_NAMES.update({
    "libobjc": "/usr/lib/libobjc.A.dylib",
    "libSystem": "/usr/lib/libSystem.B.dylib",
    "libc++": "/usr/lib/libc++.1.dylib",
})
# NSObject is declared with Foundation but is the runtime's own class: libobjc exports it.
RUNTIME_CLASSES = {"NSObject"}


def declarations(clang, target, language, source, include_dirs):
    """(file, kind, symbol) of each top-level function, extern variable and class defined."""
    command = [clang, "-target", target, "-x", language, "-fsyntax-only",
               "-nostdlibinc", "-nostdinc++", "-Xclang", "-ast-dump=json", "-"]
    if language.startswith("objective-c"):
        command[5:5] = ["-fobjc-arc", "-fblocks"]
    for directory in include_dirs:
        command[5:5] = ["-isystem", directory]
    dump = subprocess.run(command, input=source, capture_output=True, text=True)
    if dump.returncode != 0:
        sys.exit(f"write_tbd: clang cannot parse the stand-in headers:\n{dump.stderr}")
    found = []
    current = [None]

    def follow(node):
        # The dump names a location's file only where it changes from the one before.
        if isinstance(node, dict):
            for key, value in node.items():
                if key == "includedFrom":
                    continue
                if key == "file":
                    current[0] = value
                follow(value)
        elif isinstance(node, list):
            for item in node:
                follow(item)

    def visit(nodes):
        for node in nodes:
            kind = node.get("kind")
            before = current[0]
            follow(node.get("loc", {}))
            where = current[0] if current[0] is not None else before
            follow({k: v for k, v in node.items() if k not in ("loc", "inner")})
            if kind == "LinkageSpecDecl":
                visit(node.get("inner", []))
                continue
            name = node.get("name")
            if kind == "FunctionDecl" and node.get("storageClass") != "static" \
                    and not node.get("inline") and not node.get("isImplicit"):
                found.append((where, "symbol", node.get("mangledName", "_" + name)))
            elif kind == "VarDecl" and node.get("storageClass") != "static" and "init" not in node:
                found.append((where, "symbol", node.get("mangledName", "_" + name)))
            elif kind == "ObjCInterfaceDecl":
                loc, end = node.get("loc", {}), node.get("range", {}).get("end", {})
                if end.get("offset", 0) > loc.get("offset", 0):  # a definition, not @class
                    found.append((where, "class", name))
            follow(node.get("inner", []))
    visit(json.loads(dump.stdout).get("inner", []))
    return found


def library_of(path, apple_sdk, libc):
    path = os.path.realpath(path)
    if path.startswith(libc + os.sep):
        return "libSystem"
    if not path.startswith(apple_sdk + os.sep):
        return None
    first = os.path.relpath(path, apple_sdk).split(os.sep)
    if len(first) == 1:
        return "libSystem"  # crt_externs.h, AvailabilityMacros.h
    if first[0] == "objc":
        return "libobjc"
    if first[0] in FRAMEWORKS:
        return first[0]
    if first[0] == "CoreGraphics":
        return "CoreGraphics"
    return None


def exports_of_shared_library(nm, library):
    listing = subprocess.run([nm, "-D", "--defined-only", "--extern-only", "--format=just-symbols",
                              library], capture_output=True, text=True, check=True).stdout
    names = set()
    for line in listing.split():
        name = line.split("@")[0]
        if name and name not in ("_init", "_fini", "__bss_start", "_edata", "_end"):
            names.add("_" + name)
    return names


def write(out, library, symbols, classes):
    lines = ["--- !tapi-tbd", "tbd-version: 4", f"targets: [ {TARGET} ]",
             f"install-name: '{INSTALL_NAMES[library]}'", "current-version: 1",
             "compatibility-version: 1", "exports:", f"  - targets: [ {TARGET} ]"]
    if symbols:
        lines.append("    symbols: [ " + ", ".join(f"'{s}'" for s in sorted(symbols)) + " ]")
    if classes:
        lines.append("    objc-classes: [ " + ", ".join(sorted(classes)) + " ]")
    lines.append("...")
    with open(os.path.join(out, library + ".tbd"), "w") as stub:
        stub.write("\n".join(lines) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--clang", required=True)
    parser.add_argument("--target", required=True)
    parser.add_argument("--nm", required=True)
    parser.add_argument("--apple-sdk", required=True)
    parser.add_argument("--libc", required=True)
    parser.add_argument("--libcxx", nargs="+", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    apple_sdk, libc = os.path.realpath(args.apple_sdk), os.path.realpath(args.libc)
    os.makedirs(args.out, exist_ok=True)

    apple_headers = sorted(os.path.relpath(os.path.join(d, f), apple_sdk)
                           for d, _, files in os.walk(apple_sdk) for f in files if f.endswith(".h"))
    libc_headers = sorted(os.path.relpath(os.path.join(d, f), libc)
                          for d, _, files in os.walk(libc) for f in files if f.endswith(".h"))
    found = declarations(args.clang, args.target, "objective-c++",
                         "".join(f"#include <{h}>\n" for h in apple_headers), [libc, apple_sdk])
    found += declarations(args.clang, args.target, "c", "".join(f"#include <{h}>\n" for h in libc_headers), [libc])

    symbols = {name: set() for name in INSTALL_NAMES}
    classes = {name: set() for name in INSTALL_NAMES}
    for where, kind, name in found:
        library = library_of(where, apple_sdk, libc) if where else None
        if library is None or library == "CoreGraphics":
            continue  # the app links no CoreGraphics: its stand-in holds types alone
        if kind == "class":
            classes["libobjc" if name in RUNTIME_CLASSES else library].add(name)
        else:
            symbols[library].add(name)
    for library in args.libcxx:
        symbols["libc++"] |= exports_of_shared_library(args.nm, library)
    for library in INSTALL_NAMES:
        write(args.out, library, symbols[library], classes[library])
        print(f"{library}.tbd: {len(symbols[library])} symbols, {len(classes[library])} classes")


if __name__ == "__main__":
    main()
