/* The bytes of every embedded resource, assembled straight from the files under assets/
   (the include path holds the repository root). Symbols are hidden: only assets.cpp and
   fonts.cpp index them. A symbol that the list names twice is embedded once. */

.macro quillora_blob name, path
  .ifndef \name
    .section .rodata.quillora_assets, "a"
    .balign 16
    .globl \name
    .hidden \name
    .type \name, @object
\name:
    .incbin "\path"
    .globl \name\()_end
    .hidden \name\()_end
\name\()_end:
    .byte 0
  .endif
.endm

#define QUILLORA_SERVED(symbol, path) quillora_blob symbol, path
#define QUILLORA_FONT(symbol, label, path) quillora_blob symbol, path
#include "src/resources/assets_list.inc"

.section .note.GNU-stack, "", @progbits
