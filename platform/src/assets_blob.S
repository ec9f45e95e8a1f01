// The embedded files, linked in as raw bytes: an array literal of several
// megabytes would slow every compile.
#define BLOB(sym, path)                                                          \
    .section .rodata.pool_assets, "a";                                          \
    .balign 16;                                                                  \
    .globl sym##_begin;                                                          \
    .globl sym##_end;                                                            \
    sym##_begin:;                                                                \
    .incbin path;                                                                \
    sym##_end:;                                                                  \
    .byte 0

BLOB(pool_asset_font_main, "assets/fonts/inter-regular.otf")
BLOB(pool_asset_font_heading, "assets/fonts/exo2-regular.ttf")
BLOB(pool_asset_font_fallback, "assets/fonts/dejavu-sans-bold.ttf")
BLOB(pool_asset_font_cjk, "assets/fonts/noto-sans-sc-thin.otf")
BLOB(pool_asset_flags, "assets/flags.png")

#if defined(__linux__) && defined(__ELF__)
.section .note.GNU-stack, "", %progbits
#endif
