// The stubs that stand for every function of libheif and libjxl the program
// calls (codec_symbols.h). Each jumps through a slot of its own. Until its
// library is loaded, the slot leads to a loader that keeps the call's
// argument registers, loads the library (codec_libraries.cpp) and jumps on,
// so a process that never reads or writes HEIF, AVIF or JPEG XL never maps
// those libraries and the dozen they bring.
#include "engine/formats/codec_symbols.h"

    .macro codec_stub name, loader
    .text
    .globl \name
    .type \name, @function
    .p2align 4
\name:
    jmp *scalora_slot_\name(%rip)
    .size \name, . - \name
scalora_lazy_\name:
    lea scalora_slot_\name(%rip), %r11
    jmp \loader
    .data
    .p2align 3
    .globl scalora_slot_\name
    .hidden scalora_slot_\name
scalora_slot_\name:
    .quad scalora_lazy_\name
    .endm

// On entry %r11 holds the slot of the function called; the stack is as the
// caller left it for the function.
    .macro codec_loader name, load
    .text
    .p2align 4
\name:
    push %r11
    push %rdi
    push %rsi
    push %rdx
    push %rcx
    push %r8
    push %r9
    push %rax
    sub $136, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    call \load
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    add $136, %rsp
    pop %rax
    pop %r9
    pop %r8
    pop %rcx
    pop %rdx
    pop %rsi
    pop %rdi
    pop %r11
    jmp *(%r11)
    .endm

    codec_loader scalora_codec_stub_loader, scalora_load_codecs_for_a_stub

#define CODEC_STUB(name) codec_stub name, scalora_codec_stub_loader;
SCALORA_HEIF_FUNCTIONS(CODEC_STUB)
SCALORA_JXL_FUNCTIONS(CODEC_STUB)

    .section .note.GNU-stack, "", @progbits
