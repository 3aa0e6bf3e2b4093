"""Writes the interface fonts of assets/fonts/ with the family and style names the screens use.

Bebas Neue comes from the Google Fonts TrueType build, JetBrains Mono from Debian, and Source
Serif 4 from Adobe's release: its static Text faces, a Medium Italic instance of the italic
variable font, and three heading families ("Source Serif 4 H1" to "H3") instanced from the
roman variable font at the optical size of each heading level.

Published files are copied unchanged; only the four instances are new fonts, named here.
"""
import argparse
import os
import shutil

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

# Heading levels of the preview: optical size = the heading's pixel size. The headings are
# only ever set semibold, so the instances are cut at weight 600.
HEADINGS = {"H1": 24.0, "H2": 19.5, "H3": 16.5}
HEADING_WEIGHT = 600

RIBBI = {"Regular", "Italic", "Bold", "Bold Italic"}


def set_names(font, family, style, postscript):
    """Family and style as both the legacy and the typographic names, where they differ."""
    name = font["name"]
    for record_id in (1, 2, 3, 4, 6, 16, 17, 21, 22):
        name.removeNames(nameID=record_id)
    if style in RIBBI:
        legacy_family, legacy_style = family, style
    else:
        italic = style.endswith("Italic")
        weight = style[: -len("Italic")].strip() if italic else style
        legacy_family, legacy_style = f"{family} {weight}", "Italic" if italic else "Regular"
        name.setName(family, 16, 3, 1, 0x409)
        name.setName(style, 17, 3, 1, 0x409)
    name.setName(legacy_family, 1, 3, 1, 0x409)
    name.setName(legacy_style, 2, 3, 1, 0x409)
    name.setName(f"{postscript};quillora", 3, 3, 1, 0x409)
    name.setName(f"{family} {style}" if style != "Regular" else family, 4, 3, 1, 0x409)
    name.setName(postscript, 6, 3, 1, 0x409)
    # Mac-platform duplicates would carry the old names: drop them.
    name.names = [n for n in name.names if n.platformID == 3]
    if "STAT" in font and "fvar" not in font:
        del font["STAT"]


def save(font, out_dir, file_name):
    path = os.path.join(out_dir, file_name)
    font.save(path)
    print(f"{file_name}: {os.path.getsize(path)} bytes")


def copy(source, out_dir, file_name):
    shutil.copyfile(source, os.path.join(out_dir, file_name))
    print(f"{file_name}: copied")


def instance(path, axes):
    font = TTFont(path)
    return instancer.instantiateVariableFont(font, axes, inplace=False)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-serif", required=True)
    parser.add_argument("--bebas", required=True)
    parser.add_argument("--jetbrains", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    copy(os.path.join(args.bebas, "400Regular", "BebasNeue_400Regular.ttf"), args.out,
         "BebasNeue-Regular.ttf")
    for style in ("Regular", "SemiBold"):
        copy(os.path.join(args.jetbrains, f"JetBrainsMono-{style}.ttf"), args.out,
             f"JetBrainsMono-{style}.ttf")
    ttf = os.path.join(args.source_serif, "TTF")
    statics = {"Regular": "Regular", "Italic": "It", "SemiBold": "Semibold", "Bold": "Bold"}
    for style, source in statics.items():
        copy(os.path.join(ttf, f"SourceSerif4-{source}.ttf"), args.out, f"SourceSerif4-{style}.ttf")

    variable = os.path.join(args.source_serif, "VAR")
    medium = instance(os.path.join(variable, "SourceSerif4Variable-Italic.ttf"),
                      {"wght": 500, "opsz": 20})
    medium["OS/2"].usWeightClass = 500
    set_names(medium, "Source Serif 4", "Medium Italic", "SourceSerif4-MediumItalic")
    save(medium, args.out, "SourceSerif4-MediumItalic.ttf")

    for level, size in HEADINGS.items():
        heading = instance(os.path.join(variable, "SourceSerif4Variable-Roman.ttf"),
                           {"wght": HEADING_WEIGHT, "opsz": size})
        heading["OS/2"].usWeightClass = HEADING_WEIGHT
        set_names(heading, f"Source Serif 4 {level}", "Regular", f"SourceSerif4{level}-Regular")
        save(heading, args.out, f"SourceSerif4{level}-Regular.ttf")


if __name__ == "__main__":
    main()
