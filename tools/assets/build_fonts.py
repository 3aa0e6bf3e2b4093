"""Copies the interface fonts into assets/fonts/, byte for byte.

Bebas Neue comes from the Google Fonts TrueType build, JetBrains Mono from Debian, and Source
Serif 4 from Adobe's release: static faces of its Text, Subhead and Display optical sizes.

No file is altered. Source Serif is licensed under the OFL with the Reserved Font Name
"Source", which a Modified Version may not carry, so the fonts ship exactly as Adobe built
them; the screens' heading families ("Source Serif 4 H1" to "H3") are aliases that the UI
layer's text system maps onto Adobe's own family names.
"""
import argparse
import os
import shutil

# Output name -> file name in the Source Serif package's TTF/ folder. The headings are set
# semibold at their own optical size: Display for level 1, Subhead for level 2, and the
# Text face (already listed) for level 3.
SOURCE_SERIF = {
    "SourceSerif4-Regular.ttf": "SourceSerif4-Regular.ttf",
    "SourceSerif4-Italic.ttf": "SourceSerif4-It.ttf",
    "SourceSerif4-SemiBold.ttf": "SourceSerif4-Semibold.ttf",
    "SourceSerif4-SemiBoldItalic.ttf": "SourceSerif4-SemiboldIt.ttf",
    "SourceSerif4-Bold.ttf": "SourceSerif4-Bold.ttf",
    "SourceSerif4Subhead-SemiBold.ttf": "SourceSerif4Subhead-Semibold.ttf",
    "SourceSerif4Display-SemiBold.ttf": "SourceSerif4Display-Semibold.ttf",
}


def copy(source, out_dir, file_name):
    shutil.copyfile(source, os.path.join(out_dir, file_name))
    print(f"{file_name}: copied")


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
    for file_name, source in SOURCE_SERIF.items():
        copy(os.path.join(ttf, source), args.out, file_name)


if __name__ == "__main__":
    main()
