#!/usr/bin/env python3
"""Reads the Windows resources back from built programs with wrestool (icoutils) and checks them:
the icon group holds the images of the checked-in icon, the application manifest declares Windows
10 and 11 and leaves DPI awareness alone, and the version resource carries the project's version,
the program's description and file name and the licence's copyright line, in the Japanese
Unicode block.

Usage: check_resources.py VERSION LICENSE ICON MANIFEST (PROGRAM DESCRIPTION)...
Exit code 77 (skipped) without wrestool and icotool."""

import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
JAPANESE = 0x411
UNICODE = 1200
FIXED_INFO_SIGNATURE = 0xFEEF04BD
RESOURCE_TYPES = {"3": "icon", "14": "icon group", "16": "version", "24": "manifest"}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def wrestool(*arguments):
    return subprocess.run(["wrestool", *arguments], check=True, capture_output=True).stdout


def aligned(offset):
    return (offset + 3) & ~3


def version_node(data, offset):
    """One node of a VS_VERSIONINFO tree: (key, value, children), value as text or bytes."""
    length, value_length, text = struct.unpack_from("<HHH", data, offset)
    key_end = offset + 6
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[offset + 6:key_end].decode("utf-16-le")
    value_start = aligned(key_end + 2)
    value_size = value_length * 2 if text else value_length
    value = data[value_start:value_start + value_size]
    if text:
        value = value.decode("utf-16-le").rstrip("\0")
    children = []
    child = aligned(value_start + value_size)
    while child < offset + length:
        node = version_node(data, child)
        children.append(node[:3])
        child = aligned(node[3])
    return key, value, children, offset + length


def check_version(program, data, version, description, copyright):
    key, fixed, blocks, _ = version_node(data, 0)
    check(key == "VS_VERSION_INFO", f"{program}: the version resource is {key!r}")
    numbers = [int(part) for part in version.split(".")] + [0] * 4
    expected_ms = numbers[0] << 16 | numbers[1]
    expected_ls = numbers[2] << 16 | numbers[3]
    signature, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", fixed)
    check(signature == FIXED_INFO_SIGNATURE, f"{program}: no fixed file information")
    check((file_ms, file_ls) == (expected_ms, expected_ls),
          f"{program}: file version {file_ms >> 16}.{file_ms & 0xFFFF}.{file_ls >> 16}."
          f"{file_ls & 0xFFFF}, not {version}")
    check((product_ms, product_ls) == (expected_ms, expected_ls),
          f"{program}: product version differs from {version}")

    blocks = {key: children for key, _, children in blocks}
    tables = blocks.get("StringFileInfo", [])
    check([key for key, _, _ in tables] == [f"{JAPANESE:04X}04B0"],
          f"{program}: string tables {[key for key, _, _ in tables]}, not the Japanese Unicode one")
    strings = {key: value for key, value, _ in (tables[0][2] if tables else [])}
    expected = {
        "FileDescription": description,
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "KORIVAN",
        "InternalName": program,
        "OriginalFilename": f"{program}.exe",
        "LegalCopyright": copyright,
    }
    for name, value in expected.items():
        check(strings.get(name) == value, f"{program}: {name} is {strings.get(name)!r}, not {value!r}")

    translations = {key: value for key, value, _ in blocks.get("VarFileInfo", [])}
    check(translations.get("Translation") == struct.pack("<HH", JAPANESE, UNICODE),
          f"{program}: the translation is {translations.get('Translation')!r}, not 0x411, 1200")


def check_manifest(program, data):
    root = ElementTree.fromstring(data)
    names = [element.tag.split("}")[-1] for element in root.iter()]
    systems = [element.get("Id") for element in root.iter()
               if element.tag.endswith("}supportedOS")]
    check(systems == [WINDOWS_10_AND_11], f"{program}: the manifest supports {systems}")
    # Qt sets the DPI awareness itself; set by the manifest first, Qt's call fails.
    for setting in ("dpiAware", "dpiAwareness"):
        check(setting not in names, f"{program}: the manifest sets {setting}")


def icon_images(icon, folder):
    subprocess.run(["icotool", "--extract", f"--output={folder}", str(icon)], check=True,
                   capture_output=True)
    return {path.name.split("_", 1)[1]: path.read_bytes() for path in folder.iterdir()}


def main():
    if len(sys.argv) < 7 or len(sys.argv) % 2 == 0:
        print(__doc__, file=sys.stderr)
        return 2
    for tool in ("wrestool", "icotool"):
        if not shutil.which(tool):
            print(f"SKIP: {tool} is not installed (icoutils)")
            return 77
    version, license_file, icon, manifest = sys.argv[1:5]
    copyright = next(line for line in pathlib.Path(license_file).read_text().splitlines()
                     if line.startswith("Copyright "))
    with tempfile.TemporaryDirectory() as scratch:
        scratch = pathlib.Path(scratch)
        (scratch / "source").mkdir()
        expected_images = icon_images(pathlib.Path(icon), scratch / "source")
        programs = sys.argv[5:]
        for path, description in zip(programs[::2], programs[1::2]):
            program = pathlib.Path(path).stem
            listed = wrestool("--list", path).decode()
            types = sorted({RESOURCE_TYPES.get(field.split("=")[1], field)
                            for line in listed.splitlines() for field in line.split()
                            if field.startswith("--type=")})
            check(types == sorted(RESOURCE_TYPES.values()),
                  f"{program}: resources of the types {types}")
            check("--language=1041" in listed and "--language=1033" not in listed,
                  f"{program}: the resources are not all Japanese:\n{listed}")

            extracted = scratch / program
            extracted.mkdir()
            (extracted / "icon.ico").write_bytes(wrestool("--extract", "--type=14", path))
            (extracted / "images").mkdir()
            images = icon_images(extracted / "icon.ico", extracted / "images")
            check(images == expected_images,
                  f"{program}: the icon holds {sorted(images)}, not the images of {icon}")

            embedded = wrestool("--extract", "--raw", "--type=24", path)
            check(embedded == pathlib.Path(manifest).read_bytes(),
                  f"{program}: the embedded manifest is not {manifest}")
            check_manifest(program, embedded)

            check_version(program, wrestool("--extract", "--raw", "--type=16", path), version,
                          description, copyright)
            print(f"{program}: {types}")
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
