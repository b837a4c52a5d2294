#!/usr/bin/env python3
"""Collects into licenses/ the licence texts of everything the Windows zip ships besides KORIVAN
itself, each taken from its source, never written by hand:

- Qt 6.4.2 (Qt6Core.dll, Qt6Gui.dll, Qt6Widgets.dll and the two plugins): LGPL-3.0 and the
  GPL-3.0 it builds on, from the LICENSES folder of the qtbase source the prebuilt prefix was
  built from (Debian's qt6-base source package, its original tarball, as
  ../shared/toolchains/build-qt-mingw.sh builds it);
- the third-party code inside those files: Qt's own qt_attribution.json of each part, with the
  licence files it names, from the same source. Which parts the files hold is decided below, each
  one checked against a symbol of the shipped DLL (the prefix's DLLs keep their symbols);
- qtbase_ja.qm, built into korivan.exe: the copyright file of Debian's qt6-translations-l10n;
- the MinGW-w64 runtime: the copyright file of Debian's mingw-w64-x86-64-dev (winpthreads, whose
  libwinpthread-1.dll is shipped, and the start-up code linked into every program), and that of
  gcc-mingw-w64-x86-64-posix-runtime (libgcc_s_seh-1.dll and libstdc++-6.dll under the GCC
  Runtime Library Exception, whose text it holds).

licenses/README.txt, which says all this to the player, is written by hand; scripts/
build-windows.sh packs the folder, with the project's own LICENSE, into the zip.

Usage: collect-licenses.py [--qt-source DIR] [--qt-prefix DIR] [--output DIR]
  --qt-source  the unpacked qtbase-everywhere-src-6.4.2; without it, Debian's qt6-base source
               package is fetched with apt-get source (through a deb-src list of its own, beside
               the system's deb entries) into the temporary folder.
  --qt-prefix  the Qt for Windows prefix (default: QT_WINDOWS_PREFIX).
  --output     default: licenses/ of this repository.
Needs python3, dpkg, apt-get, x86_64-w64-mingw32-nm and the Debian packages named above."""

import argparse
import glob
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
QT_VERSION = "6.4.2"
QT_SOURCE_PACKAGE = "qt6-base"
NM = "x86_64-w64-mingw32-nm"

# The parts of qtbase's third-party code in the shipped Qt files, by their attribution Id: the
# file and a symbol (demangled, as a regular expression) that only that code defines or that is
# built from it.
SHIPPED = {
    "doubleconversion": ("bin/Qt6Core.dll", r"double_conversion::"),
    "pcre2": ("bin/Qt6Core.dll", r"\bpcre2_compile"),
    "pcre2-sljit": ("bin/Qt6Core.dll", r"\bsljit_"),
    "zlib": ("bin/Qt6Core.dll", r"\bz_inflate\b"),
    "blake2": ("bin/Qt6Core.dll", r"\bblake2b_"),
    "easing": ("bin/Qt6Core.dll", r"\beaseInQuad\("),
    "md4": ("bin/Qt6Core.dll", r"\bmd4_context\b"),
    "md5": ("bin/Qt6Core.dll", r"\bMD5Transform\("),
    "sha1": ("bin/Qt6Core.dll", r"\bsha1ProcessChunk\("),
    "rfc6234": ("bin/Qt6Core.dll", r"\bSHA256Input\b"),
    "sha3_keccak": ("bin/Qt6Core.dll", r"Keccak"),
    # brg_endian.h, the byte order of the Keccak code.
    "sha3_endian": ("bin/Qt6Core.dll", r"Keccak"),
    # cborparser.c and cborencoder.c are compiled inside the stream reader and writer.
    "tinycbor": ("bin/Qt6Core.dll", r"QCborStreamReader::"),
    "siphash": ("bin/Qt6Core.dll", r"\bsiphash\("),
    "unicode-character-database": ("bin/Qt6Core.dll", r"QUnicodeTables::properties"),
    "unicode-cldr": ("bin/Qt6Core.dll", r"QLocaleData::"),
    "freetype": ("bin/Qt6Gui.dll", r"\bFT_Init_FreeType\b"),
    "freetype-zlib": ("bin/Qt6Gui.dll", r"\bFT_Stream_OpenGzip\b"),
    "freetype-bdf": ("bin/Qt6Gui.dll", r"\bbdf_"),
    "freetype-pcf": ("bin/Qt6Gui.dll", r"\bpcf_"),
    "grayraster": ("bin/Qt6Gui.dll", r"\bqt_ft_grays_raster\b"),
    "harfbuzz-ng": ("bin/Qt6Gui.dll", r"\bhb_shape\b"),
    "libpng": ("bin/Qt6Gui.dll", r"\bpng_create_read_struct\b"),
    "md4c": ("bin/Qt6Gui.dll", r"\bmd_parse\b"),
    # The profile is a resource of the PDF writer.
    "icc-sRGB-color-profile": ("bin/Qt6Gui.dll", r"\bqInitResources_qpdf\("),
    "smooth-scaling-algorithm": ("bin/Qt6Gui.dll", r"QImageScale::"),
    "xserverhelper": ("bin/Qt6Gui.dll", r"\bmiRegionOp\("),
    # qfontsubset_agl.cpp is compiled inside qfontsubset.cpp.
    "aglfn": ("bin/Qt6Gui.dll", r"QFontSubset::glyphName"),
    "webgradients": ("bin/Qt6Gui.dll", r"QGradient::QGradient\(QGradient::Preset\)"),
}

# Attributions decided by the start of their identifier (any letter case): every Vulkan one (its
# registry and its memory allocator) alike.
NOT_SHIPPED_FAMILIES = {
    "vulkan": "the prefix is built without Vulkan",
}

# Every other attribution of qtbase, and why none of the shipped files holds it.
NOT_SHIPPED = {
    "forkfd": "Unix only",
    "qeventdispatcher_cf": "macOS only",
    "cocoa-platform-plugin": "macOS only",
    "libjpeg": "only in the qjpeg image plugin, which the zip does not ship",
    "pixman": "ARM NEON only",
    "opengl-headers": "headers only; the prefix is built without OpenGL",
    "opengl-es2-headers": "headers only; the prefix is built without OpenGL",
    "libpsl": "Qt Network, not built",
    "psl": "Qt Network, not built",
    "libdbus-1-headers": "Qt D-Bus, not built",
    "xcb-xinput": "the X11 platform plugin only",
    "android-native-style": "Android only",
    "android-gradle-wrapper": "Android only",
    "vera_font": "WebAssembly only",
    "dejayvu": "WebAssembly only",
    "valgrind": "Qt Test, not shipped",
    "cycle": "Qt Test, not shipped",
    "linuxperf": "Qt Test, not shipped",
    "catch2": "Qt Test's own tests",
    "extra-cmake-modules": "the build system",
    "kwin": "the build system",
}

# Licence files that an attribution's licence file only points to, taken with it.
POINTED_TO = {
    "freetype": ["src/3rdparty/freetype/docs/FTL.TXT"],
    "grayraster": ["src/3rdparty/freetype/docs/FTL.TXT"],
}

# The Debian packages of the other shipped parts: output name, package, what it covers.
DEBIAN_COPYRIGHTS = [
    ("qttranslations.txt", "qt6-translations-l10n", "qtbase_ja.qm, built into korivan.exe"),
    ("mingw-w64.txt", "mingw-w64-x86-64-dev", "libwinpthread-1.dll and the start-up code"),
    ("gcc-runtime.txt", "gcc-mingw-w64-x86-64-posix-runtime",
     "libgcc_s_seh-1.dll and libstdc++-6.dll"),
]


def fail(message):
    sys.exit(f"collect-licenses.py: {message}")


def fetch_qt_source(work):
    """Debian's qt6-base source package, unpacked; the system's apt configuration is left alone."""
    apt = work / "apt"
    (apt / "lists" / "partial").mkdir(parents=True)
    (apt / "cache" / "archives" / "partial").mkdir(parents=True)
    (apt / "sources").mkdir()
    entries = []
    for path in glob.glob("/etc/apt/sources.list.d/*.sources"):
        text = pathlib.Path(path).read_text()
        entries.append(re.sub(r"^Types: deb$", "Types: deb-src", text, flags=re.MULTILINE))
    (apt / "sources" / "deb-src.sources").write_text("\n".join(entries))
    options = ["-o", f"Dir::Etc::SourceParts={apt / 'sources'}", "-o", "Dir::Etc::SourceList=/dev/null",
               "-o", f"Dir::State::Lists={apt / 'lists'}", "-o", f"Dir::Cache={apt / 'cache'}",
               "-o", "Debug::NoLocking=1"]
    subprocess.run(["apt-get", *options, "update", "-q"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["apt-get", *options, "source", "--download-only", "-q", QT_SOURCE_PACKAGE],
                   check=True, cwd=work, stdout=subprocess.DEVNULL)
    tarballs = list(work.glob(f"{QT_SOURCE_PACKAGE}_{QT_VERSION}*.orig.tar.xz"))
    if not tarballs:
        fail(f"apt-get source gave no {QT_SOURCE_PACKAGE} {QT_VERSION} tarball")
    subprocess.run(["tar", "-C", str(work), "-xJf", str(tarballs[0])], check=True)
    description = ", ".join(sorted(path.name for path in work.glob(f"{QT_SOURCE_PACKAGE}_*.dsc")))
    return work / f"qtbase-everywhere-src-{QT_VERSION}", f"{tarballs[0].name} ({description})"


def attributions(source):
    """Every qt_attribution.json entry of qtbase by its Id, with the folder it lies in."""
    found = {}
    for path in sorted(source.rglob("qt_attribution.json")):
        # Qt's files hold line breaks inside strings, which strict JSON refuses.
        entries = json.loads(path.read_text(encoding="utf-8"), strict=False)
        for entry in entries if isinstance(entries, list) else [entries]:
            found[entry["Id"]] = (entry, path.parent)
    return found


def symbols(prefix, dll, cache={}):
    if dll not in cache:
        cache[dll] = subprocess.run([NM, "--demangle", str(prefix / dll)], check=True,
                                    capture_output=True, text=True).stdout
    return cache[dll]


def as_list(value):
    if value is None:
        return []
    return value if isinstance(value, list) else [value]


def attribution_text(entry, folder, source):
    lines = [f"{entry['Name']}" + (f" {entry['Version']}" if entry.get("Version") else "")]
    for label, key in (("Used", "QtUsage"), ("Homepage", "Homepage"), ("License", "License")):
        if entry.get(key):
            lines.append(f"{label}: {entry[key]}")
    if entry.get("LicenseId"):
        lines[-1] += f" ({entry['LicenseId']})"
    lines.append(f"From: qtbase {folder.relative_to(source)}/qt_attribution.json")
    if entry.get("Copyright"):
        lines += ["", entry["Copyright"].strip()]
    files = [folder / name for name in
             as_list(entry.get("CopyrightFile")) + as_list(entry.get("LicenseFile"))
             + as_list(entry.get("LicenseFiles"))]
    files += [source / name for name in POINTED_TO.get(entry["Id"], [])]
    for path in files:
        path = path.resolve()
        lines += ["", f"---- qtbase {path.relative_to(source.resolve())} ----", "",
                  path.read_text(encoding="utf-8", errors="strict").rstrip()]
    return "\n".join(lines) + "\n"


def debian_version(package):
    return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package], check=True,
                          capture_output=True, text=True).stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--qt-source", type=pathlib.Path)
    parser.add_argument("--qt-prefix", type=pathlib.Path,
                        default=os.environ.get("QT_WINDOWS_PREFIX"))
    parser.add_argument("--output", type=pathlib.Path, default=ROOT / "licenses")
    arguments = parser.parse_args()
    if not arguments.qt_prefix or not (arguments.qt_prefix / "bin" / "Qt6Core.dll").is_file():
        fail("give the Qt for Windows prefix (--qt-prefix or QT_WINDOWS_PREFIX)")

    with tempfile.TemporaryDirectory() as work:
        source, origin = arguments.qt_source, "the given folder"
        if source is None:
            source, origin = fetch_qt_source(pathlib.Path(work))
        source = source.resolve()
        if not (source / "LICENSES" / "LGPL-3.0-only.txt").is_file():
            fail(f"{source} is not the qtbase source")
        print(f"Qt source: {source} ({origin})")

        found = attributions(source)
        not_shipped = dict(NOT_SHIPPED)
        for identifier in found:
            for family, reason in NOT_SHIPPED_FAMILIES.items():
                if identifier.lower().startswith(family) and identifier not in SHIPPED:
                    not_shipped[identifier] = reason
        unknown = sorted(set(found) - set(SHIPPED) - set(not_shipped))
        missing = sorted(set(SHIPPED) - set(found))
        if unknown or missing:
            fail(f"attributions to decide on: {unknown}; not in this source: {missing}")
        for identifier, (dll, pattern) in SHIPPED.items():
            if not re.search(pattern, symbols(arguments.qt_prefix, dll)):
                fail(f"{identifier}: {dll} has no symbol matching {pattern}")

        output = arguments.output
        third_party = output / "qt-third-party"
        if third_party.exists():
            shutil.rmtree(third_party)
        third_party.mkdir(parents=True)
        for name, origin_name in (("LGPL-3.0.txt", "LGPL-3.0-only.txt"),
                                  ("GPL-3.0.txt", "GPL-3.0-only.txt")):
            shutil.copyfile(source / "LICENSES" / origin_name, output / name)
            print(f"{name}: qtbase LICENSES/{origin_name}")
        for identifier in sorted(SHIPPED, key=str.lower):
            entry, folder = found[identifier]
            (third_party / f"{identifier}.txt").write_text(
                attribution_text(entry, folder, source), encoding="utf-8")
            print(f"qt-third-party/{identifier}.txt: {SHIPPED[identifier][0]}")
        for name, package, covers in DEBIAN_COPYRIGHTS:
            shutil.copyfile(f"/usr/share/doc/{package}/copyright", output / name)
            print(f"{name}: /usr/share/doc/{package}/copyright, {package} "
                  f"{debian_version(package)} ({covers})")
        for identifier, reason in sorted(not_shipped.items()):
            print(f"not shipped: {identifier} ({reason})")


if __name__ == "__main__":
    main()
